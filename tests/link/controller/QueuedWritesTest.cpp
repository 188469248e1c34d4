// The controller on a window thread whose writes are queued (as the shell runs it): edits
// waiting for a slow processor go out before a mode store or a synchronisation that follows
// them, a store stores the edits before it and not a later one, and the mode commands' own
// pause stays on the wire.
#include "ControllerFixture.h"
#include "link/LinkTestSupport.h"
#include "model/Writer.h"

#include <bit>

namespace {

class QueuedWritesTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        processor_ = AddProcessor();
        ConnectAtStartup();
        SetUsbWritesQueued(true); // the test thread is the window thread
    }
    void TearDown() override
    {
        gate.Open();
        SetUsbWritesQueued(false);
        ControllerTest::TearDown();
    }
    // Holds the writer on the next report it writes, as a processor that has not answered
    // yet would; everything handed over meanwhile waits in the queue.
    void HoldNextWrite()
    {
        gate.Close();
        const size_t at = wire.Mark();
        wire.SetBeforeWrite([this, at](size_t count) {
            if (count == at) {
                gate.WaitOpen();
            }
        });
    }
    static Report Mic(float value)
    {
        Report r = MakeReport(0x09);
        r[3] = 1;
        r[4] = 0x14;
        r[5] = 1;
        PutFloatBE(&r[6], value);
        return r;
    }
    static std::vector<int> Bytes(const std::vector<Report>& reports)
    {
        return CommandBytes(reports);
    }

    Gate gate;
    std::shared_ptr<EmulatedProcessor> processor_;
};

TEST_F(QueuedWritesTest, AStoreStoresTheEditsBeforeItAndNotALaterOne)
{
    const size_t mark = wire.Mark();
    HoldNextWrite();
    WriteParamFloat(1, 0x14, 0.30f);
    ASSERT_TRUE(gate.WaitReached());
    WriteParamFloat(1, 0x14, 0.31f); // waits, and is replaced by ...
    WriteParamFloat(1, 0x14, 0.32f); // ... the newer one
    ui.answers = {UiAnswer::Yes};
    controller->Modes().StoreMode(1, false);
    WriteParamFloat(1, 0x14, 0.40f); // after the store: not stored
    EXPECT_EQ(wire.Mark(), mark) << "the window thread handed everything over, nothing is out";
    gate.Open();
    ASSERT_TRUE(DrainUsbWrites(5s));
    EXPECT_EQ(wire.SentSince(mark),
              (std::vector<Report>{Mic(0.30f), Mic(0.32f), Command({0x04, 1}), Mic(0.40f)}));
    // The processor applies the last write once it has taken it.
    ASSERT_TRUE(WaitUntil([&] {
        return processor_->State().working.params.Word(1, 0x14) == std::bit_cast<uint32_t>(0.40f);
    }));
    EXPECT_EQ(processor_->State().modes[1].params.Word(1, 0x14), std::bit_cast<uint32_t>(0.32f));
}

TEST_F(QueuedWritesTest, ASynchronisationStartsOnlyOnceTheQueueHasDrained)
{
    const size_t mark = wire.Mark();
    HoldNextWrite();
    WriteParamFloat(1, 0x14, 0.30f);
    ASSERT_TRUE(gate.WaitReached());
    WriteParamFloat(1, 0x21, 0.50f);
    g_bParamChanged = 0;
    controller->Modes().RecallMode(2); // 0x05 2, then the read on its own thread
    EXPECT_TRUE(controller->SyncDialogShown());
    gate.Open();
    ASSERT_TRUE(FinishSync());
    std::vector<Report> expected = {Mic(0.30f), MakeReport(0x09), Command({0x05, 2})};
    expected[1][3] = 1;
    expected[1][4] = 0x21;
    expected[1][5] = 1;
    PutFloatBE(&expected[1][6], 0.50f);
    for (const Report& r : ExpectedReadSync()) {
        expected.push_back(r);
    }
    EXPECT_EQ(wire.SentSince(mark), expected) << ::testing::PrintToString(
        Bytes(std::vector<Report>(wire.SentSince(mark).begin(), wire.SentSince(mark).begin() + 4)));
}

TEST_F(QueuedWritesTest, SelectAndStoreKeepItsPauseOnTheWireWithoutPausingTheWindow)
{
    SetUsbTimings({1000ms, 200ms});
    std::vector<std::chrono::steady_clock::time_point> times;
    std::mutex timesMutex;
    const size_t mark = wire.Mark();
    wire.SetBeforeWrite([&](size_t) {
        std::lock_guard lock(timesMutex);
        times.push_back(std::chrono::steady_clock::now());
    });
    ui.log.clear();
    controller->Modes().SelectAndStoreMode(2);
    EXPECT_FALSE(ui.Logged("pause 20")) << "the window thread does not pause for it";
    ASSERT_TRUE(DrainUsbWrites(5s));
    wire.SetBeforeWrite({});
    EXPECT_EQ(wire.SentSince(mark), (std::vector<Report>{Command({0x03, 2}), Command({0x04, 2})}));
    std::lock_guard lock(timesMutex);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GE(times[1] - times[0], 20ms);
}

} // namespace
