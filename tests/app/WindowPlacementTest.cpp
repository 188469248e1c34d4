// Where the main frame and the tool windows go on a screen: inside the available area with
// their frame, never below their minimum.
#include "app/WindowPlacement.h"

#include <QMargins>
#include <QRect>

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {
// A 1024 x 600 screen with a 32-pixel panel at the bottom, a title bar of 24 and borders of 2.
const QRect kSmall(0, 0, 1024, 568);
const QMargins kFrame(2, 24, 2, 2);
const QSize kMinimum(972, 330);
} // namespace

TEST(WindowPlacement, FitWindow_MovesAndShrinksIntoTheAvailableAreaWithItsFrame)
{
    struct Case
    {
        const char* what;
        QRect client;
        QRect available;
        QRect expected;
    };
    const Case cases[] = {
        {"already inside stays", {10, 100, 1000, 400}, kSmall, {10, 100, 1000, 400}},
        {"below the minimum grows", {100, 100, 800, 200}, kSmall, {50, 100, 972, 330}},
        {"too tall for the screen", {2, 24, 1020, 800}, kSmall, {2, 24, 1020, 542}},
        {"too wide and too tall", {0, 0, 1280, 800}, kSmall, {2, 24, 1020, 542}},
        {"hangs off the right and bottom", {900, 500, 980, 400}, kSmall, {42, 166, 980, 400}},
        {"title bar above the screen", {50, 5, 980, 400}, kSmall, {42, 24, 980, 400}},
        {"on a screen that is gone", {3000, 2000, 1000, 500}, kSmall, {22, 66, 1000, 500}},
        {"on the second of two screens",
         {2000, 100, 1000, 600},
         {1920, 0, 1920, 1050},
         {2000, 100, 1000, 600}},
        {"left of the second screen",
         {1800, 100, 1000, 600},
         {1920, 0, 1920, 1050},
         {1922, 100, 1000, 600}},
        // Smaller than the minimum on a screen too small: the minimum, title bar kept visible.
        {"screen below the minimum", {0, 0, 1280, 800}, {0, 0, 800, 300}, {2, 24, 972, 330}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitWindow(c.client, kFrame, c.available, kMinimum), c.expected);
    }
}

TEST(WindowPlacement, CentredWindow_TakesThePreferredSizeWhereItFits)
{
    struct Case
    {
        const char* what;
        QRect available;
        QRect expected;
    };
    const Case cases[] = {
        {"large screen: preferred size, centred", {0, 0, 1920, 1050}, {320, 136, 1280, 800}},
        {"1280 x 800 less a panel", {0, 0, 1280, 770}, {2, 24, 1276, 744}},
        {"1024 x 600 less a panel", kSmall, {2, 24, 1020, 542}},
        {"second screen", {1920, 0, 1366, 736}, {1963, 24, 1280, 710}},
        {"no screen known", {}, {0, 0, 1280, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect r = CentredWindow(QSize(1280, 800), kFrame, c.available, kMinimum);
        EXPECT_EQ(r, c.expected);
        if (!c.available.isEmpty()) {
            EXPECT_TRUE(c.available.contains(r.marginsAdded(kFrame)));
        }
    }
}
