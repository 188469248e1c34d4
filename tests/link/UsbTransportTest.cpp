/*
 * Drives the USB transport end to end against emulated processors on a virtual HID bus. SetUp
 * installs the bus as the backend and TearDown removes it, along with the timings, the wire
 * observer and the link state, so each case starts from a fresh link. The cases cover enumeration
 * and the choice of interface to open, reporting a node the system refuses, write pacing while a
 * processor stays silent, the answering check, read-thread failure and close, and replaying a
 * captured wire trace. The fixture records every report in both directions through the wire
 * observer under a mutex, because the read thread and writer threads call it concurrently.
 * StuckReadBackend and the bus subclasses replace parts of the backend to force three situations:
 * a read that outlives its link, identifiers unknown before opening, and a failed
 * device-notification registration.
 */
#include "link/UsbTransport.h"

#include "link/LinkState.h"
#include "link/LinkTestSupport.h"
#include "link/Protocol.h"
#include "link/WireTrace.h"
#include "link/emulator/EmulatedProcessor.h"
#include "link/emulator/VirtualHidBus.h"
#include "model/CmdVersion.h"
#include "model/DeviceMemory.h"
#include "model/Writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The bus whose notification registration fails.
class RefusingBus : public VirtualHidBus
{
public:
    // Fills the error text and returns false. ConnectUsbDevice then fails and shows one warning
    // box carrying this text, as FailedNotificationRegistrationShowsTheBox checks.
    bool RegisterNotification(std::string* error) override
    {
        *error = "no device monitor";
        return false;
    }
};

// Zero emulated latency makes answers come back without added delay, so timing assertions measure
// only the transport's own pacing and close waits.
EmulatorOptions Immediate()
{
    EmulatorOptions o;
    o.latency = std::chrono::milliseconds(0);
    return o;
}

// One processor whose read does not end when the link closes, but only when the test lets it
// (a driver slow to give the read back): it then fails.
class StuckReadBackend : public HidBackend
{
public:
    // Lists a single interface with its identifiers marked known and equal to those AddProcessor
    // gives emulated processors, so the transport selects and opens it.
    std::vector<HidInterfaceInfo> Enumerate() override
    {
        HidInterfaceInfo info;
        info.path = "/dev/hidraw-stuck";
        info.idsKnown = true;
        info.vendorId = 0x2010;
        info.productId = 0x1031;
        return {info};
    }
    std::unique_ptr<HidDevice> Open(const std::string&, std::string*) override
    {
        return std::make_unique<Device>(*this);
    }
    // Reports no access problem and defers to Open, which ignores the path and always returns a
    // new Device, so opening never fails here.
    std::unique_ptr<HidDevice> OpenChecked(const std::string& path, std::string* error,
                                           bool* accessDenied) override
    {
        *accessDenied = false;
        return Open(path, error);
    }
    // Lets the test know the read thread has entered the blocking Read before it closes the link;
    // the result is whatever WaitUntil returns.
    bool WaitReading()
    {
        return WaitUntil([this] { return reading_.load(); });
    }
    // Sets released_ under the same mutex the blocked Read waits on before notifying, so the
    // wakeup cannot slip in between the predicate check and the wait.
    void Release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }
    // The device is gone once the read thread that held it has ended.
    bool WaitDeviceGone()
    {
        return WaitUntil([this] { return gone_.load(); });
    }

private:
    class Device : public HidDevice
    {
    public:
        explicit Device(StuckReadBackend& owner) : owner_(owner) {}
        // gone_ is atomic because it is set on the thread that destroys the device and read by the
        // test thread.
        ~Device() override { owner_.gone_ = true; }
        uint16_t VendorId() const override { return 0x2010; }
        uint16_t ProductId() const override { return 0x1031; }
        // Every write claims the full report size, so writes on this link never fail.
        int Write(const Report&) override { return static_cast<int>(kReportSize); }
        // Marks the read as started, then blocks until Release regardless of Close, and only then
        // returns Error, the result that ends the read thread.
        HidReadResult Read(Report&) override
        {
            owner_.reading_ = true;
            std::unique_lock lock(owner_.mutex_);
            owner_.cv_.wait(lock, [this] { return owner_.released_; });
            return HidReadResult::Error;
        }
        void Close() override {} // the read goes on regardless

    private:
        StuckReadBackend& owner_;
    };

    // mutex_ and cv_ guard released_; reading_ and gone_ are atomics that the test thread polls
    // without the lock.
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    std::atomic<bool> reading_{false};
    std::atomic<bool> gone_{false};
};

// Every case runs through the transport against emulated processors on a virtual bus, the
// same code path as with the hardware.
class UsbTransportTest : public ::testing::Test
{
protected:
    // The first timing is the wait before a write that follows an unanswered request, and the
    // second is how long a close waits for the read thread. The silent-processor and close cases
    // below measure against these two values.
    void SetUp() override
    {
        ResetLinkState();
        SetUsbBackend(&bus_);
        SetUsbTimings({200ms, 100ms});
        SetUsbWireObserver([this](char direction, const Report& report) {
            std::lock_guard lock(wireMutex_);
            wire_.emplace_back(direction, report);
        });
    }
    // Closes first, while the backend is still installed, so a running read thread ends against
    // the bus it opened; then restores every default and the start-up device memory for the next
    // case.
    void TearDown() override
    {
        CloseUsbDevice(false);
        SetUsbBackend(nullptr);
        SetUsbTimings({});
        SetUsbWireObserver({});
        ResetLinkState();
        ResetDeviceMemoryToStartup();
    }
    // Flags default to 1, the only value the transport accepts (see
    // InterfaceWhoseFlagsAreNotExactlyOneIsSkipped). The processor is returned shared so the test
    // can silence it or count its requests.
    std::shared_ptr<EmulatedProcessor> AddProcessor(const std::string& path = "/dev/hidraw-dsp",
                                                    uint32_t flags = 1)
    {
        std::string error;
        auto processor = EmulatedProcessor::Create(Immediate(), &error);
        EXPECT_TRUE(bus_.AddInterface({path, flags, 0x2010, 0x1031, processor, ""}));
        return processor;
    }
    // Another HID device: it takes writes and never reports.
    void AddOther(const std::string& path)
    {
        // No processor sits behind it, so it takes writes but never answers; its identifiers
        // differ from the processor's, so the transport opens it only to reject it.
        EXPECT_TRUE(bus_.AddInterface({path, 1, 0x046D, 0xC52B, nullptr, ""}));
    }
    // Connects and waits until the read thread has parsed a first answer, so that it sits in
    // its blocking read.
    void ConnectWithReadThreadRunning()
    {
        // Waiting for g_nCmdVersion to change proves a report was read and parsed, so the read
        // thread has looped back into its next blocking read before the caller goes on.
        ASSERT_EQ(ConnectUsbDevice(), 1);
        ASSERT_EQ(SendCommand({kCmdCmdVersion, -1}), 61);
        ASSERT_TRUE(WaitUntil([] { return g_nCmdVersion == 0x15; }));
    }

    // Every report the transport sent ('>') or received ('<'), in order.
    std::vector<std::pair<char, Report>> Wire()
    {
        // Returns a copy taken under the lock, because the observer appends from the read thread
        // and writer threads while the test reads.
        std::lock_guard lock(wireMutex_);
        return wire_;
    }
    std::vector<Report> Sent()
    {
        std::vector<Report> out;
        for (const auto& [direction, report] : Wire()) {
            if (direction == '>') {
                out.push_back(report);
            }
        }
        return out;
    }
    // Counts exact matches among the captured traces, unlike Contains, so a test can check how
    // often an attempt was made.
    size_t TraceCount(const std::string& text)
    {
        size_t n = 0;
        for (const std::string& t : traces_.Texts()) {
            n += t == text ? 1 : 0;
        }
        return n;
    }

    std::mutex wireMutex_;
    std::vector<std::pair<char, Report>> wire_;
    VirtualHidBus bus_;
    ScopedLinkUi ui_;
    TraceCapture traces_;
};

std::chrono::milliseconds Since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

} // namespace

// Both interfaces are traced while enumerating, but only the one with the processor's identifiers
// is kept. A second connect on an open link returns 0. After close, setters return false and raw
// writes return 0, and the processor's count of 0x09 requests stays at 1.
TEST_F(UsbTransportTest, ConnectOpensTheProcessorAndBecomesTheReportSink)
{
    AddOther("/dev/hidraw0");
    auto processor = AddProcessor("/dev/hidraw1");
    ASSERT_EQ(ConnectUsbDevice(), 1);
    EXPECT_EQ(g_bConnected, 1);
    EXPECT_EQ(UsbDevicePath(), "/dev/hidraw1");
    EXPECT_EQ(ConnectUsbDevice(), 0) << "already connected";
    EXPECT_TRUE(traces_.Contains("设备路径:\r\n/dev/hidraw0"));
    EXPECT_TRUE(traces_.Contains("连接目标设备成功!"));

    EXPECT_TRUE(WriteParamFloat(5, 0x0F, 1.0f)) << "setters write through the transport";
    EXPECT_TRUE(WaitUntil([&] { return g_bParamChanged == 1; })) << "answer 0x09 was parsed";
    EXPECT_EQ(processor->RequestCount(0x09), 1u);

    CloseUsbDevice(false);
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_EQ(UsbDevicePath(), "");
    EXPECT_FALSE(WriteParamFloat(5, 0x0F, 1.0f)) << "setters only store while closed";
    EXPECT_EQ(WriteUsbData(MakeReport(0x80)), 0);
    EXPECT_EQ(processor->RequestCount(0x09), 1u);
}

// A read thread still running after its link was closed (and another opened) stops the new
// link neither when its read finally fails nor afterwards.
TEST_F(UsbTransportTest, AReadThreadOutlivingItsLinkLeavesTheNextLinkAlone)
{
    StuckReadBackend stuck;
    SetUsbBackend(&stuck);
    // A 10 ms close wait makes CloseUsbDevice give up on the stuck read thread quickly instead of
    // waiting for it.
    SetUsbTimings({200ms, 10ms});
    ASSERT_EQ(ConnectUsbDevice(), 1);
    ASSERT_TRUE(stuck.WaitReading());
    CloseUsbDevice(false); // waits briefly, then lets the thread go

    AddProcessor();
    SetUsbBackend(&bus_);
    SetUsbTimings({200ms, 100ms});
    ASSERT_EQ(ConnectUsbDevice(), 1);
    // The old thread's read now fails while the new link is open. The checks below show that this
    // failure neither sets g_bReadThreadEnd nor closes the new link, and the new link still
    // answers.
    stuck.Release(); // the old read fails now, with the new link open
    ASSERT_TRUE(stuck.WaitDeviceGone());
    EXPECT_EQ(g_bReadThreadEnd.load(), 0);
    EXPECT_EQ(g_bConnected.load(), 1);
    EXPECT_EQ(SendCommand({kCmdCmdVersion, -1}), 61);
    EXPECT_TRUE(WaitUntil([] { return g_nCmdVersion == 0x15; }));
}

// Four requests go out back to back. Waiting on the MCU version, the last one sent, gives the
// earlier answers time to be parsed before model and version are checked.
TEST_F(UsbTransportTest, IdentificationAnswersLandInTheLinkState)
{
    AddProcessor();
    ASSERT_EQ(ConnectUsbDevice(), 1);
    SendCommand({kCmdModel, -1});
    SendCommand({kCmdCmdVersion, -1});
    SendCommand({kCmdMcuVersion, -1});
    SendCommand({kCmdReadModeName, 0x0F, 0x40, 0x28, -1});
    EXPECT_TRUE(WaitUntil([] { return g_szMcuVer.Get() == u"2013-05-20"; }));
    EXPECT_EQ(g_szModel.Get(), u"KW4620M");
    EXPECT_EQ(g_nCmdVersion, 0x15);
}

// Only a non-processor interface exists, so enumeration runs past its end, which is traced as the
// enumeration error, and the connect fails with the not-found trace.
TEST_F(UsbTransportTest, NoProcessorMeansNoConnection)
{
    AddOther("/dev/hidraw0");
    EXPECT_EQ(ConnectUsbDevice(), 0);
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_TRUE(traces_.Contains("枚举usb设备出错,usb设备接口可能枚举完成了"));
    EXPECT_TRUE(traces_.Contains("连接目标设备失败，没有找到目标设备"));
}

// The search stops at the first matching interface, so the second processor never receives the
// model request.
TEST_F(UsbTransportTest, TwoMatchingInterfacesTheLowerIndexWins)
{
    auto first = AddProcessor("/dev/hidraw-a");
    auto second = AddProcessor("/dev/hidraw-b");
    ASSERT_EQ(ConnectUsbDevice(), 1);
    EXPECT_EQ(UsbDevicePath(), "/dev/hidraw-a");
    SendCommand({kCmdModel, -1});
    EXPECT_TRUE(WaitUntil([] { return g_szModel.Get() == u"KW4620M"; }));
    EXPECT_EQ(first->RequestCount(kCmdModel), 1u);
    EXPECT_EQ(second->RequestCount(kCmdModel), 0u);
}

// Flags 0 and 3 are both skipped before any open: only one open attempt is traced, while all three
// interfaces are traced as enumerated.
TEST_F(UsbTransportTest, InterfaceWhoseFlagsAreNotExactlyOneIsSkipped)
{
    AddProcessor("/dev/hidraw-inactive", 0);
    AddProcessor("/dev/hidraw-removed", 3);
    AddProcessor("/dev/hidraw-active", 1);
    ASSERT_EQ(ConnectUsbDevice(), 1);
    EXPECT_EQ(UsbDevicePath(), "/dev/hidraw-active");
    EXPECT_EQ(TraceCount("尝试打开通信端口...."), 1u) << "skipped interfaces are not opened";
    EXPECT_EQ(TraceCount("枚举usb设备成功"), 3u);
}

// Thirty-two other devices fill indices 0 to 31, so the processor at index 32 is never reached.
// The loop ends by its limit rather than by running out of interfaces, hence no enumeration-error
// trace.
TEST_F(UsbTransportTest, OnlyTheFirst32InterfacesAreExamined)
{
    for (int i = 0; i < 32; ++i) {
        AddOther("/dev/hidraw" + std::to_string(i));
    }
    AddProcessor("/dev/hidraw32");
    EXPECT_EQ(ConnectUsbDevice(), 0);
    EXPECT_EQ(TraceCount("尝试打开通信端口...."), 32u);
    EXPECT_FALSE(traces_.Contains("枚举usb设备出错,usb设备接口可能枚举完成了"));
    EXPECT_TRUE(traces_.Contains("连接目标设备失败，没有找到目标设备"));
}

// Index 31 is the last slot examined, so a processor there is still found.
TEST_F(UsbTransportTest, ProcessorAtIndex31IsFound)
{
    for (int i = 0; i < 31; ++i) {
        AddOther("/dev/hidraw" + std::to_string(i));
    }
    AddProcessor("/dev/hidraw31");
    EXPECT_EQ(ConnectUsbDevice(), 1);
    EXPECT_EQ(UsbDevicePath(), "/dev/hidraw31");
}

// An open failure with a plain error text is traced, and the transport moves on to the next
// interface rather than giving up.
TEST_F(UsbTransportTest, InaccessibleNodeFailsCleanlyWithTrace)
{
    std::string error;
    ASSERT_TRUE(bus_.AddInterface({"/dev/hidraw-locked", 1, 0x2010, 0x1031,
                                   EmulatedProcessor::Create(Immediate(), &error),
                                   "/dev/hidraw-locked: Permission denied"}));
    AddProcessor("/dev/hidraw-ok");
    ASSERT_EQ(ConnectUsbDevice(), 1);
    EXPECT_EQ(UsbDevicePath(), "/dev/hidraw-ok");
    EXPECT_TRUE(traces_.Contains("无法打开通信端口。不能读取设备信息!(设备连接可能不正确?)\n"));
    EXPECT_TRUE(traces_.Contains("/dev/hidraw-locked: Permission denied"));
}

// Nodes the system refuses to open: only one that the system lists with the processor's
// identifiers is reported as the processor lacking permission.
TEST_F(UsbTransportTest, ProcessorNodeWithoutPermissionIsReportedByPath)
{
    struct Case
    {
        const char* name;
        uint16_t vendor;
        uint16_t product;
        bool denied;      // the system refuses access (EACCES)
        std::string text; // any other open failure
        bool reported;
    };
    // Only the first case has both the processor's vendor and product and a refusal. A refusal of
    // any other device, or another kind of failure on the processor's node, leaves
    // UsbAccessDeniedPath empty.
    const Case cases[] = {
        {"processor, no permission", 0x2010, 0x1031, true, "", true},
        {"other device, no permission", 0x046D, 0xC52B, true, "", false},
        {"same vendor, other product", 0x2010, 0x1032, true, "", false},
        {"other vendor, same product", 0x2011, 0x1031, true, "", false},
        {"processor, other failure", 0x2010, 0x1031, false, "/dev/hidraw-x: I/O error", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bus per case keeps interfaces from earlier cases out. bus_ is reinstalled at the
        // end of each iteration, before the local bus goes out of scope.
        VirtualHidBus bus;
        SetUsbBackend(&bus);
        std::string error;
        VirtualInterface iface{
            "/dev/hidraw7", 1, c.vendor, c.product, EmulatedProcessor::Create(Immediate(), &error),
            c.text};
        iface.accessDenied = c.denied;
        ASSERT_TRUE(bus.AddInterface(iface));
        EXPECT_EQ(ConnectUsbDevice(), 0);
        EXPECT_EQ(g_bConnected, 0);
        EXPECT_EQ(UsbAccessDeniedPath(), c.reported ? "/dev/hidraw7" : "");
        SetUsbBackend(&bus_);
    }
}

// A backend that cannot list identifiers without opening: a refused node may be any device.
class BusWithoutListedIds : public VirtualHidBus
{
public:
    // Copies the base listing and clears idsKnown on each entry, so the transport cannot read the
    // processor's identifiers from the listing.
    std::vector<HidInterfaceInfo> Enumerate() override
    {
        std::vector<HidInterfaceInfo> list = VirtualHidBus::Enumerate();
        for (HidInterfaceInfo& info : list) {
            info.idsKnown = false;
        }
        return list;
    }
};

// The refused node does carry the processor's identifiers, but because the listing did not say so,
// the refusal is not reported by path.
TEST_F(UsbTransportTest, RefusedNodeOfUnknownIdentityIsNotCalledTheProcessor)
{
    BusWithoutListedIds bus;
    SetUsbBackend(&bus);
    std::string error;
    VirtualInterface iface{
        "/dev/hidraw2", 1, 0x2010, 0x1031, EmulatedProcessor::Create(Immediate(), &error), ""};
    iface.accessDenied = true;
    ASSERT_TRUE(bus.AddInterface(iface));
    EXPECT_EQ(ConnectUsbDevice(), 0);
    EXPECT_EQ(UsbAccessDeniedPath(), "");
    SetUsbBackend(&bus_);
}

TEST_F(UsbTransportTest, AccessProblemIsForgottenAtTheNextAttempt)
{
    std::string error;
    VirtualInterface locked{
        "/dev/hidraw3", 1, 0x2010, 0x1031, EmulatedProcessor::Create(Immediate(), &error), ""};
    locked.accessDenied = true;
    ASSERT_TRUE(bus_.AddInterface(locked));
    EXPECT_EQ(ConnectUsbDevice(), 0);
    EXPECT_EQ(UsbAccessDeniedPath(), "/dev/hidraw3");
    EXPECT_TRUE(traces_.Contains("/dev/hidraw3: Permission denied"));
    // The user fixed it (rule installed, processor replugged).
    ASSERT_TRUE(bus_.Unplug("/dev/hidraw3"));
    // This attempt also fails, yet it clears the stored path, because each attempt starts with no
    // recorded access problem.
    EXPECT_EQ(ConnectUsbDevice(), 0);
    EXPECT_EQ(UsbAccessDeniedPath(), "");
    AddProcessor("/dev/hidraw4");
    EXPECT_EQ(ConnectUsbDevice(), 1);
    EXPECT_EQ(UsbDevicePath(), "/dev/hidraw4");
}

// The bus holds a working processor, so the failure comes only from the notification registration.
// Exactly one box appears, with the backend's error text after a fixed prefix, a Warning icon and
// the caption Error.
TEST_F(UsbTransportTest, FailedNotificationRegistrationShowsTheBox)
{
    RefusingBus refusing;
    std::string error;
    refusing.AddInterface(
        {"/dev/hidraw-dsp", 1, 0x2010, 0x1031, EmulatedProcessor::Create(Immediate(), &error), ""});
    SetUsbBackend(&refusing);
    EXPECT_EQ(ConnectUsbDevice(), 0);
    SetUsbBackend(&bus_);
    const auto boxes = ui_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Can't register device notification: no device monitor");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].icon, LinkBoxIcon::Warning);
    EXPECT_TRUE(traces_.Contains("注册Guid错误，可能不能捕捉设备的连接或移除\n"));
}

// With 3000 ms pacing and a silent processor, the first write still returns well inside 1500 ms,
// because no earlier request is waiting for an answer.
TEST_F(UsbTransportTest, FirstWriteGoesOutAtOnce)
{
    SetUsbTimings({3000ms, 100ms});
    AddProcessor()->SetSilent(true);
    ASSERT_EQ(ConnectUsbDevice(), 1);
    const auto start = Clock::now();
    EXPECT_EQ(SendCommand({kCmdModel, -1}), 61);
    EXPECT_LT(Since(start), 1500ms);
}

// Each request is answered before the next one goes out, so none waits; a single 3000 ms wait
// would already break the 1500 ms limit.
TEST_F(UsbTransportTest, AnsweredWritesDoNotWait)
{
    SetUsbTimings({3000ms, 100ms});
    AddProcessor();
    ASSERT_EQ(ConnectUsbDevice(), 1);
    const auto start = Clock::now();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(SendCommand({kCmdModel, -1}), 61);
    }
    EXPECT_LT(Since(start), 1500ms);
}

// The first request gets no answer, so the second write waits out the 150 ms pacing time (checked
// with 10 ms slack) and is then sent anyway.
TEST_F(UsbTransportTest, SilentProcessorWriteWaitsForPacingTimeout)
{
    SetUsbTimings({150ms, 100ms});
    auto processor = AddProcessor();
    processor->SetSilent(true);
    ASSERT_EQ(ConnectUsbDevice(), 1);
    EXPECT_EQ(SendCommand({kCmdModel, -1}), 61);
    const auto start = Clock::now();
    EXPECT_EQ(SendCommand({kCmdCmdVersion, -1}), 61);
    EXPECT_GE(Since(start), 140ms);
    EXPECT_TRUE(WaitUntil([&] { return processor->TotalRequests() == 2; }))
        << "the write goes out after the wait";
}

TEST_F(UsbTransportTest, AnAnsweringProcessorIsNeverToldAsNotAnswering)
{
    AddProcessor();
    SetUsbTimings({20ms, 100ms});
    ASSERT_EQ(ConnectUsbDevice(), 1);
    // The answer of an emulated processor may be read before the write call has returned.
    for (int i = 0; i < 100; ++i) {
        const size_t before = Wire().size();
        ASSERT_EQ(SendCommand({kCmdCmdVersion, -1}), 61);
        // Waiting for two more wire entries, the request and its answer, makes sure the answer has
        // arrived before the sleep.
        ASSERT_TRUE(WaitUntil([&] { return Wire().size() >= before + 2; })) << "no answer";
        std::this_thread::sleep_for(25ms); // longer than the pacing time
        // The answer is already in, so 25 ms past the 20 ms pacing must not count as unanswered,
        // even when the answer was recorded before the write returned.
        ASSERT_TRUE(UsbProcessorAnswering()) << "after request " << i;
    }
}

TEST_F(UsbTransportTest, AnUnansweredRequestIsToldAfterThePacingTimeUntilAReportComes)
{
    auto processor = AddProcessor();
    SetUsbTimings({50ms, 100ms});
    ASSERT_EQ(ConnectUsbDevice(), 1);
    EXPECT_TRUE(UsbProcessorAnswering());
    processor->SetSilent(true);
    // The status request goes unanswered, and the answering flag turns false only once the 50 ms
    // pacing time has passed.
    ASSERT_EQ(SendCommand({kCmdStatus, -1}), 61);
    EXPECT_TRUE(UsbProcessorAnswering()) << "not before the pacing time";
    ASSERT_TRUE(WaitUntil([] { return !UsbProcessorAnswering(); }));
    // A command whose answer carries nothing does not count.
    processor->SetSilent(false);
    ASSERT_EQ(SendCommand({kCmdCmdVersion, -1}), 61);
    ASSERT_TRUE(WaitUntil([] { return UsbProcessorAnswering(); }));
    processor->SetSilent(true);
    // Store-mode is sent to a silent processor, yet 80 ms later, beyond the pacing time, the
    // processor still counts as answering.
    ASSERT_EQ(SendCommand({kCmdStoreMode, 1, -1}), 61);
    std::this_thread::sleep_for(80ms);
    EXPECT_TRUE(UsbProcessorAnswering()) << "a store is not a request";
    // Closing clears any pending request, so the flag reads true on a closed link.
    CloseUsbDevice(false);
    EXPECT_TRUE(UsbProcessorAnswering()) << "nothing is asked of a closed link";
}

TEST_F(UsbTransportTest, ReadErrorStopsTheReadThreadAndRefusesWrites)
{
    // A 5000 ms pacing would hold the second writer after the unanswered first request; failing
    // reads must release it well inside 2500 ms.
    SetUsbTimings({5000ms, 100ms});
    auto processor = AddProcessor("/dev/hidraw-dsp");
    processor->SetSilent(true);
    ASSERT_EQ(ConnectUsbDevice(), 1);
    EXPECT_EQ(SendCommand({kCmdModel, -1}), 61);
    // A writer waiting for the answer is released when the read thread dies.
    std::thread writer([] { SendCommand({kCmdCmdVersion, -1}); });
    std::this_thread::sleep_for(20ms);
    const auto start = Clock::now();
    // Making this node's reads fail ends the read thread, which must wake the waiting writer.
    ASSERT_TRUE(bus_.FailReadsAfter("/dev/hidraw-dsp", 0));
    writer.join();
    EXPECT_LT(Since(start), 2500ms);
    ASSERT_TRUE(WaitUntil([] { return g_bReadThreadEnd == 1; }));
    // The link stays flagged as connected and metering is switched off; only an explicit close
    // clears g_bConnected.
    EXPECT_EQ(g_bConnected, 1) << "the link stays marked open until closed";
    EXPECT_EQ(g_bMeterEnable, 0);
    EXPECT_TRUE(traces_.Contains("Read Usb Error will return !\n"));

    const uint64_t before = processor->TotalRequests();
    const auto refusedStart = Clock::now();
    // Once the thread has ended, a write returns 0 at once and reaches no processor, so the
    // request count is unchanged.
    EXPECT_EQ(SendCommand({kCmdMcuVersion, -1}), 0);
    EXPECT_LT(Since(refusedStart), 2500ms) << "refused at once, not after the pacing wait";
    EXPECT_TRUE(traces_.Contains("g_bReadThreadEnd == TRUE ,WriteUsbData return \n"));
    EXPECT_EQ(processor->TotalRequests(), before);

    // The close with farewell finds no thread left to wait for, so no timeout is traced.
    CloseUsbDevice(true);
    EXPECT_FALSE(traces_.Contains("wait read thread exited time out !\n"))
        << "the read thread had already gone";
    EXPECT_EQ(g_bConnected, 0);
}

// After a read error and a close, connecting again opens a working link whose first write is
// accepted and answered.
TEST_F(UsbTransportTest, ReconnectAfterAReadErrorWorksAgain)
{
    AddProcessor("/dev/hidraw-dsp");
    ASSERT_EQ(ConnectUsbDevice(), 1);
    ASSERT_TRUE(bus_.FailReadsAfter("/dev/hidraw-dsp", 0));
    ASSERT_TRUE(WaitUntil([] { return g_bReadThreadEnd == 1; }));
    CloseUsbDevice(false);
    ASSERT_EQ(ConnectUsbDevice(), 1);
    EXPECT_EQ(SendCommand({kCmdModel, -1}), 61) << "the new link accepts writes at once";
    EXPECT_TRUE(WaitUntil([] { return g_szModel.Get() == u"KW4620M"; }));
}

// The read thread sits in a blocking read with nothing arriving, so the close waits the full 100
// ms (checked with 5 ms slack) and traces the timeout.
TEST_F(UsbTransportTest, CloseWithNoReportArrivingEndsAfterTheWait)
{
    AddProcessor();
    ConnectWithReadThreadRunning();
    const auto start = Clock::now();
    CloseUsbDevice(false);
    EXPECT_GE(Since(start), 95ms);
    EXPECT_TRUE(traces_.Contains("wait read thread exited time out !\n"));
    EXPECT_EQ(g_bConnected, 0);
}

TEST_F(UsbTransportTest, ReportArrivingDuringCloseEndsTheWaitEarly)
{
    // A 3000 ms close wait, with an unprompted report arriving 30 ms into the close, shows that
    // the close ends as soon as the thread's read returns, not after the full wait.
    SetUsbTimings({200ms, 3000ms});
    auto processor = AddProcessor();
    ConnectWithReadThreadRunning();
    std::thread late([&] {
        std::this_thread::sleep_for(30ms);
        processor->PanelChange(5, 0x0F); // unprompted change report 0x14
    });
    const auto start = Clock::now();
    CloseUsbDevice(false);
    late.join();
    EXPECT_LT(Since(start), 1500ms);
    EXPECT_FALSE(traces_.Contains("wait read thread exited time out !\n"));
    EXPECT_EQ(g_bParamChanged, 1) << "the report that ended the wait was still parsed";
}

TEST_F(UsbTransportTest, FarewellIsTheLastReportSent)
{
    auto processor = AddProcessor();
    ASSERT_EQ(ConnectUsbDevice(), 1);
    SendCommand({kCmdStatus, -1});
    // A nonzero status byte shows the status answer was parsed before the close.
    ASSERT_TRUE(WaitUntil([] { return g_StatusBlock.Get(14) != 0 || g_StatusBlock.Get(0) != 0; }));
    CloseUsbDevice(true);
    const auto sent = Sent();
    // Only the status request and the farewell were sent, with the farewell last; closing also
    // zeroes all 15 status bytes.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back(), InputReport(kCmdFarewell));
    EXPECT_TRUE(WaitUntil([&] { return processor->RequestCount(kCmdFarewell) == 1; }));
    EXPECT_EQ(g_StatusBlock.Snapshot(), (std::array<uint8_t, 15>{}))
        << "closing clears the status block";
}

TEST_F(UsbTransportTest, WireObserverSeesBothDirections)
{
    AddProcessor();
    ASSERT_EQ(ConnectUsbDevice(), 1);
    SendCommand({kCmdModel, -1});
    ASSERT_TRUE(WaitUntil([&] { return Wire().size() == 2; }));
    const auto wire = Wire();
    EXPECT_EQ(wire[0].first, '>');
    EXPECT_EQ(wire[0].second, InputReport(kCmdModel));
    EXPECT_EQ(wire[1].first, '<');
    // The answer carries the request's command in byte 1.
    EXPECT_EQ(wire[1].second[1], kCmdModel);
}

// Three threads send 40 parameter writes each, and the processor must count all 120. Every sent
// report must keep command 0x09, block 5 and parameter 14 in bytes 1, 3 and 4, which reports mixed
// from different threads would not.
TEST_F(UsbTransportTest, ConcurrentWritersEachSendWholeReports)
{
    auto processor = AddProcessor();
    ASSERT_EQ(ConnectUsbDevice(), 1);
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w) {
        writers.emplace_back([w] {
            for (int i = 0; i < 40; ++i) {
                // Writes of block 5 parameter 14 with a recognisable value per writer.
                EXPECT_TRUE(WriteParamFloat(5, 14, static_cast<float>(w * 100 + i)));
            }
        });
    }
    for (auto& t : writers) {
        t.join();
    }
    EXPECT_TRUE(WaitUntil([&] { return processor->RequestCount(0x09) == 120; }));
    for (const Report& r : Sent()) {
        EXPECT_EQ(r[1], 0x09);
        EXPECT_EQ(r[3], 5);
        EXPECT_EQ(r[4], 14);
    }
    EXPECT_FALSE(traces_.Contains("usb数据写入出错"));
}

// Records an identification session to a trace file and snapshots the resulting link state. It
// then resets the state and feeds only the received lines back through ParseInputReport, expecting
// the same values as the live session.
TEST_F(UsbTransportTest, CapturedWireTraceReplaysIntoTheSameLinkState)
{
    const std::string path =
        testing::TempDir() + "link_replay_" + std::to_string(getpid()) + ".trace";
    WireTraceWriter writer;
    ASSERT_TRUE(writer.Open(path, nullptr));
    // Replaces the fixture's observer, so Wire() stays empty in this case and only the file
    // records the session.
    SetUsbWireObserver(writer.Observer());
    AddProcessor();
    ASSERT_EQ(ConnectUsbDevice(), 1);
    const std::vector<std::vector<int>> identification = {
        {kCmdModel, -1},
        {kCmdCmdVersion, -1},
        {kCmdCurrentMode, -1},
        {kCmdReadModeName, 0x0F, 0x00, 0x28, -1},
        {kCmdReadModeName, 0x0F, 0xC0, 0x28, -1},
        {kCmdDspVersion, -1},
        {kCmdReadMachineSettings, -1},
        {kCmdReadRemoteTable, -1},
        {kCmdReadBlock, 0x03, 0xC5, 0x20, -1}, // Block965
        {kCmdMcuVersion, -1},                  // last, so its effect shows all have arrived
    };
    for (const auto& command : identification) {
        ASSERT_EQ(SendCommand(command), 61);
    }
    ASSERT_TRUE(WaitUntil([] { return g_szMcuVer.Get() == u"2013-05-20"; }));
    CloseUsbDevice(false);
    SetUsbWireObserver({});
    writer.Close();

    const auto model = g_szModel.Get();
    const auto dsp = g_szDspVer.Get();
    const auto name1 = g_szModeName[0].Get();
    const auto name4 = g_szModeName[3].Get();
    const auto settings = g_MachineSettings.Snapshot();
    const auto remote = g_RemoteTable.Snapshot();
    const auto levels = Block965.Snapshot();
    EXPECT_EQ(model, u"KW4620M");

    // Block965 is zeroed explicitly along with resetting the link state, so any match below must
    // come from the replay.
    ResetLinkState();
    Block965.Fill(0);
    std::ifstream in(path);
    std::string line;
    size_t sent = 0;
    size_t received = 0;
    // Every line must parse; sent lines are only counted, while received ones go to
    // ParseInputReport. Each side must match the ten identification commands.
    while (std::getline(in, line)) {
        const auto entry = ParseWireTraceLine(line);
        ASSERT_TRUE(entry.has_value()) << line;
        if (entry->direction == '<') {
            ParseInputReport(entry->report);
            ++received;
        } else {
            ++sent;
        }
    }
    // The file is removed before the checks, so a failing expectation does not leave it in the
    // temporary directory.
    std::remove(path.c_str());
    EXPECT_EQ(sent, identification.size());
    EXPECT_EQ(received, identification.size());
    EXPECT_EQ(g_szModel.Get(), model);
    EXPECT_EQ(g_nCmdVersion, 0x15);
    EXPECT_EQ(g_szDspVer.Get(), dsp);
    EXPECT_EQ(g_szMcuVer.Get(), u"2013-05-20");
    EXPECT_EQ(g_szModeName[0].Get(), name1);
    EXPECT_EQ(g_szModeName[3].Get(), name4);
    EXPECT_EQ(g_MachineSettings.Snapshot(), settings);
    EXPECT_EQ(g_RemoteTable.Snapshot(), remote);
    EXPECT_EQ(Block965.Snapshot(), levels);
}
