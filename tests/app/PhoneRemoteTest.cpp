// The room remote inside the program, on an emulated processor through the real transport:
// the ribbon button opens the window with the address and a pairing code, a phone's edit
// reaches the processor and the ribbon redraws, and an edit on the PC reaches the phone.
#include "app/PhoneRemote.h"

#include "app/CKW4620v13View.h"
#include "app/CMainFrame.h"
#include "app/CPhoneRemoteDlg.h"
#include "app/CRibbonBar.h"
#include "app/ControllerSession.h"
#include "app/ShellOnProcessor.h"
#include "history/EditHistory.h"
#include "link/LinkState.h"
#include "remote/HttpTestClient.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <bit>
#include <future>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace {

constexpr int kMicSliderId = 32829; // the ribbon's mic volume on the input category

class PhoneRemoteOnProcessor : public ShellOnProcessor
{
protected:
    PhoneRemoteOnProcessor() { start_.language = 1; }

    // Nothing the phone does asks anything on the PC.
    void TearDown() override
    {
        EXPECT_TRUE(boxes_.empty()) << boxes_.front().text;
        ShellOnProcessor::TearDown();
    }

    // An HTTP request from another thread while the window thread keeps taking events (the
    // server's work runs there).
    HttpReply Request(const std::string& method, const std::string& target,
                      const std::string& body = "")
    {
        const uint16_t port = View().Remote().Port();
        const std::string token = View().Remote().Token();
        auto answer = std::async(std::launch::async, [=] {
            return Http(port, Authorised({method, target, body, {}, true}, token));
        });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return answer.wait_for(0ms) == std::future_status::ready; }, 10000));
        return answer.get();
    }
};

TEST_F(PhoneRemoteOnProcessor, TheRibbonButtonSwitchesItOnAndShowsTheCode)
{
    EXPECT_FALSE(View().Remote().IsOn()) << "off until asked for";
    auto* button = frame_->Ribbon()->FindCommand(ribbon_id::kPhoneRemote);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(qobject_cast<QToolButton*>(button)->text(), "Phone remote");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(View().Remote().IsOn());
    EXPECT_FALSE(View().Remote().OnNetwork()) << "this computer only unless chosen";
    CPhoneRemoteDlg* dlg = View().PhoneRemoteDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle(), "Phone remote");
    const QString pairing = dlg->ShownPairingAddress();
    EXPECT_TRUE(pairing.startsWith(View().Remote().PageAddress() + "#pair="))
        << pairing.toStdString();
    EXPECT_FALSE(dlg->CodeImage().isNull());
    EXPECT_EQ(dlg->findChild<QLabel*>("phoneAddress")->text(), View().Remote().PageAddress());

    // The code on the screen pairs a phone once; the window then shows a new one.
    const std::string code = pairing.mid(pairing.indexOf("#pair=") + 6).toStdString();
    const uint16_t port = View().Remote().Port();
    auto paired = std::async(std::launch::async, [=] {
        return Http(port, {"POST", "/api/v1/pair", "{\"code\":\"" + code + "\"}", {}, true});
    });
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return paired.wait_for(0ms) == std::future_status::ready; }, 10000));
    EXPECT_EQ(paired.get().status, 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->ShownPairingAddress() != pairing; }, 3000));

    // Switching the language relabels the window from its table.
    View().SwitchLanguage();
    EXPECT_EQ(dlg->windowTitle(), "手机遥控");
    EXPECT_EQ(dlg->findChild<QCheckBox*>()->text(), "开启手机遥控");

    // Its box switches it off again.
    auto* on = dlg->findChild<QCheckBox*>();
    ASSERT_TRUE(on->isChecked());
    on->click();
    EXPECT_FALSE(View().Remote().IsOn());
}

TEST_F(PhoneRemoteOnProcessor, APhonesEditReachesTheProcessorAndTheRibbon)
{
    QTest::mouseClick(frame_->Ribbon()->FindCommand(ribbon_id::kPhoneRemote), Qt::LeftButton);
    ASSERT_TRUE(View().Remote().IsOn());
    const HttpReply put = Request("PUT", "/api/v1/settings", R"({"mic.volume": 37})");
    ASSERT_EQ(put.status, 200) << put.body;
    const uint32_t expected = std::bit_cast<uint32_t>(0.37f);
    EXPECT_TRUE(ProcessorHas(1, 0x21, 0, expected));
    QSlider* mic = RibbonSlider(kMicSliderId);
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->value(), 37) << "the ribbon redraws";
    // The phone's edit is a step of the window's history.
    EditHistory& history = *frame_->Session().History();
    ASSERT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.UndoTitle().en, "Mic volume");

    // And the other way: a move on the ribbon reaches the phone's live stream.
    WsTestClient phone(View().Remote().Port(),
                       {{"Authorization", "Bearer " + View().Remote().Token()}});
    ASSERT_TRUE(phone.Open());
    mic->setSliderDown(true);
    mic->setSliderPosition(21);
    mic->setSliderDown(false);
    auto seen = std::async(std::launch::async, [&phone] {
        for (int i = 0; i < 50; ++i) {
            const std::optional<std::string> m = phone.Next(5s);
            if (!m) {
                return false;
            }
            if (m->find("\"mic.volume\":21") != std::string::npos) {
                return true;
            }
        }
        return false;
    });
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return seen.wait_for(0ms) == std::future_status::ready; }, 15000));
    EXPECT_TRUE(seen.get());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            auto* list = View().PhoneRemoteDlg()->findChild<QListWidget*>();
            return list->count() == 1 && list->item(0)->text().startsWith("127.0.0.1");
        },
        3000))
        << "the window lists the connected phone";
}

TEST_F(PhoneRemoteOnProcessor, APhonesRecallAsksNothingOnThePc)
{
    QTest::mouseClick(frame_->Ribbon()->FindCommand(ribbon_id::kPhoneRemote), Qt::LeftButton);
    // A changed setting would make the ribbon's recall ask first; the phone's does not.
    ASSERT_EQ(Request("PUT", "/api/v1/settings", R"({"music.volume": 12})").status, 200);
    g_bParamChanged = 1;
    const uint64_t recalls = processor_->RequestCount(0x05);
    ASSERT_EQ(Request("POST", "/api/v1/mode", R"({"action": "recall", "mode": 2})").status, 200);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return processor_->RequestCount(0x05) == recalls + 1; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return session_->Settled(); }, 10000));
    EXPECT_EQ(g_nCurMode.load(), 1);
}

} // namespace
