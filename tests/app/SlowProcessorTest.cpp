// The whole window on an emulated processor that answers late or not at all, through the real
// transport: the window never waits for it, the status line tells when it stops answering and
// when it is back, the newest values reach it once it answers, and closing lets the last
// reports and the farewell go out without freezing the window.
#include "app/AppText.h"
#include "app/CInfoDlg.h"
#include "app/CKW4620v13View.h"
#include "app/CMainFrame.h"
#include "app/ControllerSession.h"
#include "app/ShellOnProcessor.h"
#include "link/LinkState.h"
#include "link/Protocol.h"
#include "link/UsbTransport.h"
#include "model/ParamIds.h"
#include "model/ParamStore.h"

#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {
constexpr int kMusicSliderId = 32831; // the ribbon's music volume on the input category

uint32_t PercentBits(int percent)
{
    return std::bit_cast<uint32_t>(static_cast<float>(percent / 100.0));
}

class SlowProcessor : public ShellOnProcessor
{
protected:
    SlowProcessor()
    {
        start_.language = 1;
        // Each write waits up to 2 s for the processor's answer.
        start_.usb.pacing = 2000ms;
        answer_ = UiAnswer::No;
    }

    QSlider* MusicSlider() const { return RibbonSlider(kMusicSliderId); }
    // The last command written, -1 before any.
    int LastSent()
    {
        const std::vector<uint8_t> sent = SentCommands();
        return sent.empty() ? -1 : sent.back();
    }
    QString Status() const
    {
        frame_->UpdateStatus();
        return frame_->Pane120()->text();
    }
};

TEST_F(SlowProcessor, SilentProcessor_QFiveTimesShowsTheVolumeAtOnceAndTheNewestGoesOutLater)
{
    QSlider* music = MusicSlider();
    ASSERT_NE(music, nullptr);
    const int start = music->value();
    processor_->SetSilent(true);
    const uint64_t writesBefore = processor_->RequestCount(0x09);
    int shown = start;
    for (int press = 1; press <= 5; ++press) {
        QTest::keyClick(frame_.get(), Qt::Key_Q);
        // Shown as the key is handled, with nothing answered.
        EXPECT_GT(music->value(), shown) << "press " << press;
        shown = music->value();
        EXPECT_EQ(ParamStore.GetInt(PRM_MUSIC_VOL), shown);
    }
    // Each write waits up to 2 s for the processor: a window waiting with it would not have
    // got past the second key yet.
    EXPECT_LE(processor_->RequestCount(0x09) - writesBefore, 1u);

    processor_->SetSilent(false);
    ASSERT_TRUE(ProcessorHas(4, 11, 0, PercentBits(shown), 8000));
    ASSERT_TRUE(QTest::qWaitFor([] { return UsbWritesIdle(); }, 8000));
    EXPECT_LT(processor_->RequestCount(0x09) - writesBefore, 5u)
        << "the positions the processor was too slow for were replaced by the newest";
    EXPECT_TRUE(boxes_.empty()) << boxes_.front().text;
}

TEST_F(SlowProcessor, SilentProcessor_TheStatusLineTellsUntilItAnswersAgain)
{
    SetUsbTimings({300ms, 200ms});
    EXPECT_EQ(Status(), QString("USB:Connected"));
    processor_->SetSilent(true);
    // The status poll asks every 300 ms; 300 ms after an unanswered one the line says so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == "Processor not answering"; }, 5000));
    EXPECT_TRUE(session_->IsConnected());
    SetAppLanguage(0);
    EXPECT_EQ(Status(), QString("设备无响应"));
    SetAppLanguage(1);

    processor_->SetSilent(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == "USB:Connected"; }, 5000));
    SetAppLanguage(0);
    EXPECT_EQ(Status(), QString("USB：已连接"));
    SetAppLanguage(1);
}

TEST_F(SlowProcessor, ClosingBehindASilentProcessor_TheWindowLivesTheNoticeShowsTheFarewellIsLast)
{
    SetUsbTimings({1500ms, 200ms});
    processor_->SetSilent(true);
    QSlider* music = MusicSlider();
    ASSERT_NE(music, nullptr);
    QTest::keyClick(frame_.get(), Qt::Key_Q);
    QTest::keyClick(frame_.get(), Qt::Key_W);
    ASSERT_FALSE(UsbWritesIdle());

    EXPECT_FALSE(frame_->close()) << "it closes once the last reports are out";
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(g_bConnected.load(), 1);
    EXPECT_FALSE(frame_->close()) << "a second close changes nothing";
    CInfoDlg* info = frame_->View()->InfoDlg();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return info->isVisible() && info->Text() == "Sending the settings to the processor……";
        },
        3000))
        << "after half a second the notice tells why the window stays";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame_->isVisible(); }, 10000));
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_FALSE(info->isVisible());
    const std::vector<uint8_t> sent = SentCommands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), kCmdFarewell);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kCmdFarewell), 1);
    // Both keys' writes went out before it.
    EXPECT_GE(processor_->RequestCount(0x09), 2u);
    // The only box was the question about the changed setting (answered No).
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text.rfind("parameter value is changed", 0), 0u) << boxes_[0].text;
}

TEST_F(SlowProcessor, ClosingWhileAStatusPollIsUnansweredDoesNotWaitOnTheWindow)
{
    SetUsbTimings({1500ms, 200ms});
    processor_->SetSilent(true);
    const uint64_t polls = processor_->RequestCount(kCmdStatus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processor_->RequestCount(kCmdStatus) > polls; }));
    ASSERT_TRUE(QTest::qWaitFor([] { return UsbWritesIdle(); }));
    // Nothing waits to be written, but the farewell would wait for the poll's answer.
    EXPECT_FALSE(frame_->close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame_->isVisible(); }, 10000));
    EXPECT_EQ(LastSent(), kCmdFarewell);
}

TEST_F(SlowProcessor, ClosingWithAnAnsweringProcessorStillClosesAtOnce)
{
    QTest::keyClick(frame_.get(), Qt::Key_Q);
    ASSERT_TRUE(QTest::qWaitFor([] { return UsbWritesIdle(); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([] { return UsbProcessorAnswering(); }, 3000));
    EXPECT_TRUE(frame_->close());
    EXPECT_EQ(g_bConnected.load(), 0);
    EXPECT_EQ(LastSent(), kCmdFarewell);
}

} // namespace
