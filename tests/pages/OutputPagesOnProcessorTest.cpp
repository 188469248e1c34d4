// The delay and compressor pages in the main window, connected through the real transport to
// an emulated processor on the virtual bus: what the user does on the page arrives in the
// processor's parameters.
#include "app/CKW4620v13View.h"
#include "app/CMainFrame.h"
#include "app/HistoryRecorder.h"
#include "app/ShellOnProcessor.h"
#include "controls/CXBmpSlider.h"
#include "dsp/DelayControl.h"
#include "dsp/Dynamics.h"
#include "dsp/SoundField.h"
#include "history/EditHistory.h"
#include "pages/CCompDlg.h"
#include "pages/CDelayDlg.h"
#include "pages/CSSVCDlg.h"
#include "pages/CSSVolumePanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using namespace std::chrono_literals;

namespace {
// Drives pages inside the main window's view, which the fixture connects to the emulated
// processor.
class OutputPagesOnProcessor : public ShellOnProcessor
{
protected:
    // Switches the view to the page and returns it, or null if the current page is not a Page.
    template <class Page> Page* Show(PageKind kind)
    {
        View().ShowPage(kind);
        return dynamic_cast<Page*>(View().CurrentPage());
    }
};

TEST_F(OutputPagesOnProcessor, DelayEditsReachTheProcessor)
{
    auto* page = Show<CDelayDlg>(PageKind::Delay);
    ASSERT_NE(page, nullptr);
    QLineEdit* edit = page->DelayEdit(DELAY_CH_REAR_R);
    // Each value is typed and committed with Return, as a user would, then checked as word 0 of
    // parameter (6, 22) on the processor.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("0.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(ProcessorHas(6, 22, 0, 72u));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("100"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(ProcessorHas(6, 22, 0, 4800u));

    // Choosing Center's channel writes parameter (7, 21) as 1.0 in word 0 and 0.0 in word 1.
    QTest::mouseClick(page->ChannelRadio(DELAY_CH_CENTER), Qt::LeftButton);
    EXPECT_TRUE(ProcessorHas(7, 21, 0, std::bit_cast<uint32_t>(1.0f)));
    EXPECT_TRUE(ProcessorHas(7, 21, 1, std::bit_cast<uint32_t>(0.0f)));
    // The split's first stage became flat: b0 (third word) 1.0.
    EXPECT_TRUE(ProcessorHas(7, 10, 2, std::bit_cast<uint32_t>(1.0f)));
}

TEST_F(OutputPagesOnProcessor, CompressorEditsReachTheProcessor)
{
    auto* page = Show<CCompDlg>(PageKind::Comp);
    ASSERT_NE(page, nullptr);
    QCheckBox* main = page->SwitchBox(COMP_GROUP_MAIN);
    const bool wasOn = main->isChecked();
    // The click at x 8 hits the check box's indicator. Parameter (5, 20) then holds 1 when the box
    // was checked before the click, and 0 otherwise.
    QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(8, main->height() / 2));
    EXPECT_TRUE(ProcessorHas(5, 20, 0, wasOn ? 1u : 0u));

    CXBmpSlider* attack = page->Slider(COMP_GROUP_SUB, COMP_SLIDER_ATTACK);
    // SetPos places the slider at 36 without a key press; Right steps it to 37, and the processor
    // gets 1 - e^(-1 / (37 × 48)) as float bits in word 5 of (8, 27).
    attack->SetPos(36);
    attack->setFocus();
    QTest::keyClick(attack, Qt::Key_Right);
    const uint32_t word =
        std::bit_cast<uint32_t>(static_cast<float>(1.0 - std::exp(-1.0 / (37.0 * 48.0))));
    EXPECT_TRUE(ProcessorHas(8, 27, 5, word));
}

// A speaker dragged on the room plan and "Reset all" are two steps of the edit history; undoing
// both brings the processor's room plan, speaker levels and Sub level back.
TEST_F(OutputPagesOnProcessor, SoundFieldEditsAreStepsThatUndoOnTheProcessor)
{
    auto* page = Show<CSSVCDlg>(PageKind::SoundField);
    ASSERT_NE(page, nullptr);
    EditHistory& history = *frame_->Session().History();
    // Snapshots taken before any edit, the processor's memory and the Sub level word, to compare
    // against after both undos.
    const auto memory = [&] { return processor_->State().working.memory; };
    const auto subLevel = [&] { return Word(8, 33, 0); };
    const auto startMemory = memory();
    const uint32_t startLevel = subLevel();

    const SoundFieldView v = page->Panel()->View();
    // The drag starts on the Sub's stored position, passes a midpoint, reaches the target and
    // releases once; the whole drag is recorded as a single step.
    const SoundFieldPixel from = PixelFromMetres(v, CurrentSoundFieldGeometry().points[SF_SUB]);
    const SoundFieldPixel to = PixelFromMetres(v, {1.0f, 1.5f});
    const auto mouse = [&](QEvent::Type type, SoundFieldPixel at, Qt::MouseButton button,
                           Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at.x, at.y), page->Panel()->mapToGlobal(QPointF(at.x, at.y)),
                      button, buttons, Qt::NoModifier);
        QApplication::sendEvent(page->Panel(), &e);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {(from.x + to.x) / 2, (from.y + to.y) / 2}, Qt::NoButton,
          Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // The short wait lets queued work run before the history is read.
    QTest::qWait(10);
    ASSERT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.UndoTitle().en, "Sub speaker position");
    EXPECT_TRUE(QTest::qWaitFor([&] { return subLevel() != startLevel; }, 3000));

    QTest::mouseClick(page->ResetButton(), Qt::LeftButton);
    QTest::qWait(10);
    // OnIdle is called before counting, and Reset then shows as the second step.
    frame_->Recorder()->OnIdle();
    ASSERT_EQ(history.UndoCount(), 2u);

    // Two undos, newest first, take back Reset and then the drag; memory, the Sub level and the
    // page's Sub box all return to their start.
    ASSERT_TRUE(frame_->View()->Undo());
    ASSERT_TRUE(frame_->View()->Undo());
    EXPECT_TRUE(QTest::qWaitFor([&] { return memory() == startMemory; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return subLevel() == startLevel; }, 3000));
    EXPECT_EQ(page->YEdit(SF_SUB)->text(), "-1.0m") << "the page redraws";
}

// "Delays from positions" writes every delay; one click is one step, and its undo writes every
// delay back.
TEST_F(OutputPagesOnProcessor, DelaysFromPositionsIsOneStep)
{
    auto* page = Show<CSSVCDlg>(PageKind::SoundField);
    ASSERT_NE(page, nullptr);
    EditHistory& history = *frame_->Session().History();
    // The whole working setting is kept, so the test can see the click change something on the
    // processor.
    const ProcessorSetting start = processor_->State().working;
    QTest::mouseClick(page->DelaysButton(), Qt::LeftButton);
    QTest::qWait(10);
    frame_->Recorder()->OnIdle();
    ASSERT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.UndoTitle().en, "Delays");
    ASSERT_TRUE(QTest::qWaitFor([&] { return processor_->State().working != start; }, 3000));
    ASSERT_TRUE(frame_->View()->Undo());
    // After the single undo nothing is left to undo, and Main L's delay word is back to its start
    // value.
    EXPECT_FALSE(history.CanUndo());
    const DelaySideCells mainL = DelayCellsOf(DELAY_MAIN_L);
    EXPECT_TRUE(ProcessorHas(mainL.block, mainL.delayParam, 0,
                             start.params.Word(mainL.block, mainL.delayParam)));
}
} // namespace
