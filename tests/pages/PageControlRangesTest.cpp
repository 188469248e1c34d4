// Every page and tool window control that holds a range is bound to its setting, and its range
// is the setting's descriptor's (in the control's positions): no page keeps a range of its own.
#include "controls/CXBmpSlider.h"
#include "controls/SettingBinding.h"
#include "model/Outputs.h"
#include "pageapi/PageRegistry.h"
#include "pages/CSpinButton.h"
#include "pages/PagesFixture.h"
#include "settings/SettingCatalogue.h"

#include <QAbstractSlider>
#include <QScrollBar>
#include <QSpinBox>

#include <memory>
#include <optional>
#include <string>

namespace {

using PageControlRanges = PagesFixture;

// The range a control holds; none for a control without one (or a list's scroll bar).
std::optional<ControlRange> RangeOf(const QWidget* w)
{
    if (const auto* s = qobject_cast<const CXBmpSlider*>(w)) {
        return ControlRange{s->GetRangeMin(), s->GetRangeMax()};
    }
    if (const auto* s = qobject_cast<const CSpinButton*>(w)) {
        return ControlRange{s->Lower(), s->Upper()};
    }
    // A scroll bar is a QAbstractSlider, so it has to be excluded before the generic slider check
    // below. Otherwise it would count as a ranged control and fail as unbound.
    if (qobject_cast<const QScrollBar*>(w)) {
        return std::nullopt;
    }
    if (const auto* s = qobject_cast<const QAbstractSlider*>(w)) {
        return ControlRange{s->minimum(), s->maximum()};
    }
    if (const auto* s = qobject_cast<const QSpinBox*>(w)) {
        return ControlRange{s->minimum(), s->maximum()};
    }
    return std::nullopt;
}

std::string Describe(const QWidget* w)
{
    return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() +
           " control " + w->property("controlId").toString().toStdString();
}

// Checks every ranged control under `root`; returns how many there were.
int WalkControls(QWidget* root, const std::string& where)
{
    int walked = 0;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const std::optional<ControlRange> actual = RangeOf(w);
        // Controls without a range are neither checked nor counted.
        if (!actual) {
            continue;
        }
        ++walked;
        // Every failure below is tagged with the control's class, object name and controlId
        // property.
        SCOPED_TRACE(where + ": " + Describe(w));
        const SettingMarks marks = SettingMarksOf(w);
        if (marks.name.empty()) {
            ADD_FAILURE() << "a ranged control bound to no setting";
            // Going on after a failure keeps one unbound control from hiding faults in the rest.
            continue;
        }
        SCOPED_TRACE(marks.name);
        const Setting* s = FindSetting(marks.name);
        if (s == nullptr) {
            ADD_FAILURE() << "no such setting";
            continue;
        }
        // The descriptor's range, converted to the control's positions through the binding's map.
        const ControlRange want = SettingControlRange(*s, marks.map);
        // With Same the control must hold exactly the setting's range. Otherwise it must lie
        // inside it and be ordered: for a setting of 0..100, 10..90 passes, while 10..110 or
        // 90..10 fails.
        if (marks.how == BoundRange::Same) {
            EXPECT_EQ(actual->minimum, want.minimum);
            EXPECT_EQ(actual->maximum, want.maximum);
        } else {
            EXPECT_GE(actual->minimum, want.minimum);
            EXPECT_LE(actual->maximum, want.maximum);
            EXPECT_LE(actual->minimum, actual->maximum);
        }
    }
    return walked;
}

TEST_F(PageControlRanges, EveryPageControlWithARangeIsItsSettings)
{
    for (int k = 0; k < kPageKindCount; ++k) {
        const PageKind kind = static_cast<PageKind>(k);
        const PageFactory& factory = PageRegistry::Instance().Page(kind);
        ASSERT_TRUE(factory) << "page " << k << " is not registered";
        std::unique_ptr<CPageBase> page(factory(shell_, nullptr));
        // The page is refreshed, shown and settled so its controls have their ranges set before
        // the walk.
        page->Refresh();
        page->show();
        Settle();
        const std::string where(kPageNames[static_cast<size_t>(k)]);
        // A page with no ranged control at all fails.
        EXPECT_GT(WalkControls(page.get(), where), 0) << where;
        if (kind == PageKind::Output) {
            // Each output binds its own mix and SRS 3D settings.
            for (const OutputCells& o : AllOutputs()) {
                // Each output group binds different settings, so the page is walked once per
                // group. No count is required here.
                page->SetOutputGroup(o.pageKind);
                Settle();
                WalkControls(page.get(), where + " " + o.name);
            }
        }
    }
}

TEST_F(PageControlRanges, EveryToolWindowControlWithARangeIsItsSettings)
{
    for (int k = 0; k < kToolKindCount; ++k) {
        const ToolFactory& factory = PageRegistry::Instance().Tool(static_cast<ToolKind>(k));
        ASSERT_TRUE(factory) << "tool window " << k << " is not registered";
        std::unique_ptr<CToolWindowBase> tool(factory(shell_, nullptr));
        tool->Refresh();
        tool->show();
        Settle();
        // Unlike pages, a tool window may have no ranged control.
        WalkControls(tool.get(), "tool window " + std::to_string(k));
    }
}

} // namespace
