// Answers the processor did not give are never taken for values read: a read asks again for
// what did not arrive, and what still does not arrive is told and keeps the setting from being
// saved or stored unasked. Identification answers lost are asked for again before the
// processor is judged.
#include "ControllerFixture.h"
#include "i18n/Language.h"
#include "link/AnswerLedger.h"
#include "link/controller/Synchronizer.h"
#include "model/ReadBack.h"
#include "model/SettingSnapshot.h"

#include <bit>

namespace {

// A setting far from the program's defaults: every parameter the read asks for and every
// byte of the memory blocks differ, so a value whose answer was lost shows.
ProcessorState UnusualState()
{
    ProcessorState state = ProcessorState::Factory();
    int k = 0;
    for (const ReadRequest& q : ReadRequestList()) {
        std::array<uint32_t, kDspMaxWords> words{};
        for (size_t i = 0; i < q.count && i < words.size(); ++i) {
            words[i] = std::bit_cast<uint32_t>(0.25f + 0.01f * static_cast<float>(k++));
        }
        state.working.params.Write(q.block, q.param,
                                   std::span<const uint32_t>(words.data(), q.count));
    }
    for (size_t i = 0; i < state.working.memory.size(); ++i) {
        state.working.memory[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    return state;
}

void ForgetTheSetting()
{
    ResetLinkState();
    ParamStore.ResetToDefaults();
    ResetDeviceMemoryToStartup();
}

class LostAnswersTest : public ControllerTest
{
protected:
    std::shared_ptr<EmulatedProcessor> AddUnusualProcessor()
    {
        auto p = std::make_shared<EmulatedProcessor>(ProcessorOptions(), UnusualState());
        bus.AddInterface({kProcessorPath, 1, 0x2010, 0x1031, p, ""});
        return p;
    }
    SyncResult Read()
    {
        SyncWaiter waiter;
        return SynchronizeData(SyncDirection::Read, SyncTimings::Zero(), waiter, {});
    }
};

// Every third answer lost (the repeated requests' answers too): the read still ends with
// exactly what a read without losses shows, and says it is complete.
TEST_F(LostAnswersTest, AReadWithEveryThirdAnswerLostIsRepairedToTheSameSetting)
{
    auto processor = AddUnusualProcessor();
    ASSERT_EQ(ConnectUsbDevice(), 1);
    const SyncResult clean = Read();
    ASSERT_TRUE(clean.complete);
    EXPECT_EQ(clean.repeated, 0);
    const SettingSnapshot expected = CaptureSetting();
    ASSERT_NE(expected, (ForgetTheSetting(), CaptureSetting()));

    processor->DropEveryNthAnswer(3);
    const SyncResult lossy = Read();
    EXPECT_EQ(lossy.verdict, IdentifyVerdict::Accepted);
    EXPECT_GT(lossy.repeated, 50);
    EXPECT_EQ(lossy.unread, 0);
    EXPECT_TRUE(lossy.complete);
    EXPECT_EQ(g_nUnreadValues.load(), 0);
    EXPECT_TRUE(CaptureSetting() == expected);
}

// The processor stops answering during the read: what it did not answer is asked for again,
// then counted, and the read is not complete.
TEST_F(LostAnswersTest, AnswersThatNeverComeAreCountedAndTheReadIsIncomplete)
{
    auto processor = AddUnusualProcessor();
    ASSERT_EQ(ConnectUsbDevice(), 1);
    // From the first of the three blocks after the device image on, nothing is answered:
    // those blocks, the machine settings and the key table stay unread.
    wire.SetBeforeReport([processor](const Report& r) {
        if (r[1] == kCmdReadBlock && (r[2] << 8 | r[3]) == Block945.Address()) {
            processor->DropEveryNthAnswer(1);
        }
    });
    const size_t mark = wire.Mark();
    const SyncResult r = Read();
    EXPECT_EQ(r.verdict, IdentifyVerdict::Accepted);
    EXPECT_EQ(r.unread, 5);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(g_nUnreadValues.load(), 5);
    // Asked again, but a processor that answers none of the first three is not asked for
    // the rest; a round that brings nothing back ends the asking.
    EXPECT_EQ(r.repeated, 3);
    const std::vector<Report> sent = wire.SentSince(mark);
    ASSERT_GE(sent.size(), 3u);
    const std::vector<Report> lastThree(sent.end() - 3, sent.end());
    EXPECT_EQ(CommandBytes(lastThree),
              (std::vector<int>{kCmdReadBlock, kCmdReadBlock, kCmdReadBlock}));
}

// Both answers of the model request lost: without asking again the defaults would be judged
// and a good processor refused as the wrong model.
TEST_F(LostAnswersTest, LostIdentificationAnswersAreAskedForAgainBeforeJudging)
{
    auto processor = AddProcessor();
    std::atomic<int> models{0};
    wire.SetBeforeReport([processor, &models](const Report& r) {
        const bool lose = r[1] == kCmdModel && models.fetch_add(1) < 2;
        processor->SetSilent(lose);
    });
    ConnectAtStartup();
    EXPECT_EQ(ui.CountStartingWith("ask "), 0);
    EXPECT_TRUE(controller->IsConnected());
    EXPECT_EQ(controller->LastSyncResult().verdict, IdentifyVerdict::Accepted);
    EXPECT_EQ(models.load(), 3);
    std::vector<int> identification;
    for (const Report& r : wire.Sent()) {
        if (r[1] == kCmdModel || r[1] == kCmdCmdVersion || r[1] == kCmdMcuVersion) {
            identification.push_back(r[1]);
        }
    }
    EXPECT_EQ(identification,
              (std::vector<int>{kCmdModel, kCmdCmdVersion, kCmdMcuVersion, kCmdModel,
                                kCmdCmdVersion, kCmdMcuVersion, kCmdModel}));
}

// The window: an incomplete read is told with its count, saving and storing ask first (No
// saves and stores nothing), and a complete read later ends the question.
TEST_F(LostAnswersTest, AnIncompleteReadIsToldAndSavingOrStoringAsksFirst)
{
    auto processor = AddProcessor();
    wire.SetBeforeReport([processor](const Report& r) {
        if (r[1] == kCmdReadMachineSettings) {
            processor->DropEveryNthAnswer(1);
        }
    });
    SetLanguage(kLanguageEnglish);
    struct Restore
    {
        ~Restore() { SetLanguage(kLanguageChinese); }
    } restore;
    ConnectAtStartup();
    EXPECT_TRUE(ui.Logged("ask 2 values could not be read: the setting shown is not in step "
                          "with the processor. | Incomplete read"));
    const std::string asked = "ask 2 values could not be read: the setting is not in step with "
                              "the processor. Save it anyway? | Incomplete read";
    ui.log.clear();
    wire.SetBeforeReport({});
    processor->DropEveryNthAnswer(0);
    EXPECT_EQ(controller->LastSyncResult().unread, 2);
    EXPECT_EQ(g_nUnreadValues.load(), 2);

    ui.answers = {UiAnswer::No};
    controller->Modes().SaveModeFile();
    EXPECT_TRUE(ui.Logged(asked));
    EXPECT_EQ(ui.CountStartingWith("save dialog"), 0);

    const size_t mark = wire.Mark();
    ui.answers = {UiAnswer::No};
    controller->Modes().StoreMode(1, false);
    EXPECT_EQ(ui.CountStartingWith("ask "), 2);
    for (const Report& r : wire.SentSince(mark)) {
        EXPECT_NE(r[1], kCmdStoreMode);
    }

    // Read again with every answer arriving: in step, nothing asked before saving.
    controller->StartSynchronisation(SyncDirection::Read);
    ASSERT_TRUE(FinishSync());
    EXPECT_EQ(g_nUnreadValues.load(), 0);
    ui.log.clear();
    controller->Modes().SaveModeFile();
    EXPECT_EQ(ui.CountStartingWith("ask "), 0);
    EXPECT_EQ(ui.CountStartingWith("save dialog"), 1);
}

} // namespace
