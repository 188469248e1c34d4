// The room drawing's texts: no label runs into another, none leaves the drawing, and no
// picture is drawn over one.
#include "dsp/SoundField.h"
#include "pages/CSSVolumePanel.h"

#include <QRectF>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::string Text(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

struct Case
{
    QSize size;
    int room;
    float listenerX;
    float listenerY;
    int language;
};

// The speakers where a new room plan puts them; the listener is placed by each case.
void PlaceSpeakers(CSSVolumePanel& panel)
{
    const float xs[] = {-1.0f, 0.0f, 1.0f, -1.0f, 0.0f, 1.0f, -0.5f, 0.5f};
    const float ys[] = {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 8; ++i) {
        panel.SetPointPosition(i + 1, xs[i], ys[i]);
    }
}

// Listeners right under a speaker's label (the centre's, a top speaker's, a rear speaker's),
// rooms whose corner labels meet, and a drawing smaller than the page gives it.
TEST(SoundFieldDrawing, LabelsNeverOverlapEachOtherOrAPicture)
{
    const Case cases[] = {
        {{940, 590}, 4, 0.0f, 0.0f, 0},   {{940, 590}, 4, 0.0f, 0.7f, 1},
        {{940, 590}, 4, 0.0f, 0.7f, 0},   {{940, 590}, 4, 0.5f, -0.25f, 1},
        {{940, 590}, 4, -1.0f, -1.3f, 0}, {{940, 590}, 8, 0.0f, 0.8f, 1},
        {{700, 460}, 4, 1.0f, 0.75f, 1},  {{700, 460}, 6, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " room " << c.room << " at "
                                        << c.listenerX << "," << c.listenerY);
        CSSVolumePanel panel;
        panel.resize(c.size);
        panel.SetLanguage(c.language);
        panel.SetRoomSize(c.room, c.room);
        PlaceSpeakers(panel);
        panel.SetPointPosition(SF_LISTENER, c.listenerX, c.listenerY);
        (void)panel.grab();
        const std::vector<QRectF>& boxes = panel.LabelBoxes();
        if (c.size.width() == 940 && c.room == 4) {
            // Every grid label (two edges and three lines each way) and every speaker's.
            EXPECT_EQ(boxes.size(), 10u + 8u);
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(QRectF(panel.rect()).contains(boxes[i])) << Text(boxes[i]);
            for (int point = 0; point < kSoundFieldPointCount; ++point) {
                EXPECT_FALSE(panel.PictureBox(point).intersects(boxes[i]))
                    << "point " << point << " over " << Text(boxes[i]);
            }
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(boxes[i].intersects(boxes[j]))
                    << Text(boxes[i]) << " and " << Text(boxes[j]);
            }
        }
    }
}
} // namespace
