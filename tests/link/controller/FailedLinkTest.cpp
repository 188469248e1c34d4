// A read thread that dies leaves a link that sends nothing: the controller tells the user,
// closes and reopens the device and reads it again, without a replug, a few times at most.
#include "ControllerFixture.h"
#include "model/Writer.h"

#include <bit>

namespace {

constexpr const char* kReopened = "balloon 信息 | 与设备的连接出错，已重新打开，同步中…… | 4000";

class FailedLinkTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        processor_ = AddProcessor();
        ConnectAtStartup();
        ASSERT_TRUE(loop.TimerRunning(kPollTimerId));
    }
    // The read thread's next read fails; it is seen to have ended.
    void KillTheReadThread()
    {
        ASSERT_TRUE(bus.FailReadsAfter(kProcessorPath, 0));
        ASSERT_TRUE(loop.RunUntil([] { return g_bReadThreadEnd.load() == 1; }, 5s));
        EXPECT_EQ(controller->Health(), LinkHealth::Failed);
    }

    std::shared_ptr<EmulatedProcessor> processor_;
};

TEST_F(FailedLinkTest, ADeadReadThreadIsToldAndTheLinkReopenedAndReadAgain)
{
    KillTheReadThread();
    const size_t mark = wire.Mark();
    loop.Advance(kPollInterval);
    EXPECT_TRUE(ui.Logged(kReopened));
    ASSERT_TRUE(FinishSync());
    EXPECT_EQ(controller->Health(), LinkHealth::Connected);
    EXPECT_EQ(controller->LastSyncResult().verdict, IdentifyVerdict::Accepted);
    EXPECT_TRUE(controller->LastSyncResult().complete);
    const std::vector<Report> after = wire.SentSince(mark);
    EXPECT_EQ(after, ExpectedReadSync()) << ::testing::PrintToString(CommandBytes(after));

    // Edits reach the processor again.
    ASSERT_TRUE(WriteParamFloat(1, 0x14, 0.5f, 1));
    EXPECT_TRUE(loop.RunUntil(
        [&] {
            return processor_->State().working.params.Word(1, 0x14) ==
                   std::bit_cast<uint32_t>(0.5f);
        },
        5s));
}

// The reopened link dies again during its identification: that is no verdict on the
// processor (no refusal as a wrong model), the link is reopened once more.
TEST_F(FailedLinkTest, ALinkDyingDuringTheIdentificationIsReopenedNotRefused)
{
    KillTheReadThread();
    ASSERT_TRUE(bus.FailReadsAfter(kProcessorPath, 2));
    loop.Advance(kPollInterval);
    ASSERT_TRUE(FinishSync());
    ASSERT_TRUE(FinishSync());
    EXPECT_EQ(ui.CountStartingWith(kReopened), 2);
    EXPECT_EQ(ui.CountStartingWith("ask "), 0) << ui.log.back();
    EXPECT_EQ(controller->Health(), LinkHealth::Connected);
    EXPECT_TRUE(controller->LastSyncResult().complete);
}

} // namespace
