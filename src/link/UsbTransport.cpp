#include "link/UsbTransport.h"

#include "link/LinkState.h"
#include "link/LinkTrace.h"
#include "link/LinkUi.h"
#include "link/Protocol.h"
#include "link/ReportWriter.h"
#include "link/SyncEvent.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

std::atomic<int> g_bConnected{0};
std::atomic<int> g_bReadThreadEnd{0};

namespace {

constexpr size_t kMaxDevicePath = 259;

// Reports handed over on this thread are queued (true) or waited for (false).
thread_local bool t_writesQueued = false;

using SteadyClock = std::chrono::steady_clock;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}

// Commands the processor always answers: it has not answered while one of them waits for
// longer than the pacing time. The mode commands, the restart and the farewell are left out
// (the processor may be busy with them, or gone).
bool ExpectsAnswer(uint8_t command)
{
    switch (command) {
    case kCmdCurrentMode:
    case 0x09: // parameter write
    case 0x0A: // parameter read
    case 0x85: // memory write
    case 0x91: // machine-settings write
    case 0x63: // remote key table write
    case 0xDA: // mode-name write
    case kCmdStatus:
    case kCmdReadRemoteTable:
    case kCmdDspVersion:
    case kCmdCmdVersion:
    case kCmdModel:
    case kCmdMcuVersion:
    case kCmdReadBlock:
    case kCmdReadMachineSettings:
    case kCmdReadModeName:
        return true;
    default:
        return false;
    }
}

// The read thread of link number `link` (see Transport::link).
void ReadLoop(uint64_t link);

// While connected, every setter of the model writes through the transport.
class UsbReportSink : public ReportSink
{
public:
    bool Send(const Report& report) override
    {
        return WriteUsbData(report) == static_cast<int>(kReportSize);
    }
};

// Owns the read thread; a thread still running at exit is let go rather than aborting.
class ReadThread
{
public:
    ~ReadThread()
    {
        if (thread_.joinable()) {
            thread_.detach();
        }
    }
    // Each thread gets an end event of its own, shared with it: a thread let go by Finish may
    // end after the next link's thread started, or while the program exits.
    void Start(uint64_t link)
    {
        done_ = std::make_shared<SyncEvent>(false, false);
        thread_ = std::thread([done = done_, link] {
            ReadLoop(link);
            done->Set();
        });
    }
    // Joins when the thread ends within the timeout; otherwise (it is held up by a box or a
    // message handler) lets it finish on its own.
    bool Finish(std::chrono::milliseconds timeout)
    {
        if (!thread_.joinable()) {
            return true;
        }
        if (done_->Wait(timeout)) {
            thread_.join();
            return true;
        }
        thread_.detach();
        return false;
    }

private:
    std::thread thread_;
    std::shared_ptr<SyncEvent> done_;
};

struct Transport
{
    std::atomic<HidBackend*> backend{nullptr};
    std::atomic<int64_t> pacingMs{1800};
    std::atomic<int64_t> closeWaitMs{1000};

    std::mutex lifecycleMutex; // connect and close
    // Counts connects and closes: a read thread that outlives the close of its link (a read
    // that ignored the close for longer than the close waits) sees that its link is gone and
    // leaves the next link's state alone.
    std::atomic<uint64_t> link{0};
    std::mutex deviceMutex; // the device pointer and path
    std::shared_ptr<HidDevice> device;
    std::string devicePath;
    std::string deniedPath; // under deviceMutex

    SyncEvent replyEvent{true, true};
    SyncEvent readExitEvent{true, false};
    std::mutex writeLock;
    ReadThread readThread;
    UsbReportSink sink;
    std::shared_ptr<ReportWriter> writer; // under deviceMutex; one per open link
    // When the oldest request still unanswered was written (0: none waits).
    std::atomic<int64_t> unansweredSinceNs{0};

    std::mutex observerMutex;
    UsbWireObserver observer;

    std::shared_ptr<HidDevice> Device()
    {
        std::lock_guard lock(deviceMutex);
        return device;
    }
    std::shared_ptr<ReportWriter> Writer()
    {
        std::lock_guard lock(deviceMutex);
        return writer;
    }

    void Observe(char direction, const Report& report)
    {
        std::lock_guard lock(observerMutex);
        if (observer) {
            observer(direction, report);
        }
    }
};

Transport& T()
{
    static Transport transport;
    return transport;
}

// One interface: its path, open, identifiers. The device when it is the processor.
std::unique_ptr<HidDevice> OpenInterface(HidBackend& backend, const HidInterfaceInfo& info,
                                         std::string* path, bool* accessDenied)
{
    *accessDenied = false;
    if (info.path.empty()) {
        LinkTrace("查找设备路径时出错!");
        return nullptr;
    }
    LinkTraceF("设备路径:\r\n%s", info.path.c_str());
    LinkTrace("尝试打开通信端口....");
    std::string error;
    std::unique_ptr<HidDevice> device = backend.OpenChecked(info.path, &error, accessDenied);
    if (!device) {
        LinkTrace("无法打开通信端口。不能读取设备信息!(设备连接可能不正确?)\n");
        if (!error.empty()) {
            LinkTrace(error);
        }
        return nullptr;
    }
    LinkTrace("打开通信端口成功!\n");
    LinkTrace("正在读取设备的标识...\n");
    uint16_t vendor = 0;
    uint16_t product = 0;
    if (!device->GetAttributes(&vendor, &product)) {
        LinkTrace("查询设备信息出错!\n");
        device->Close();
        return nullptr;
    }
    if (vendor != kMatchVendorId || product != kMatchProductId) {
        device->Close();
        return nullptr;
    }
    *path = info.path.substr(0, kMaxDevicePath);
    return device;
}

bool LinkUsable()
{
    return g_bConnected == 1 && g_bReadThreadEnd == 0;
}

// Refuses a write to a closed or dead link as the transport always has, with its trace.
bool AcceptsWrites()
{
    if (g_bConnected == 0) {
        return false;
    }
    if (g_bReadThreadEnd == 1) {
        LinkTrace("g_bReadThreadEnd == TRUE ,WriteUsbData return \n");
        return false;
    }
    return true;
}

// The writer's turn: the previous report was answered or the pacing time ran out. A closed
// or dead link does not wait: its writes are refused anyway.
void AwaitTurn()
{
    Transport& t = T();
    if (!LinkUsable()) {
        return;
    }
    t.replyEvent.Wait(std::chrono::milliseconds(t.pacingMs.load()));
}

// One report to the device now, under the write lock.
int WriteNow(const Report& buffer)
{
    Transport& t = T();
    if (!AcceptsWrites()) {
        return 0;
    }
    int count = 0;
    {
        std::lock_guard lock(t.writeLock);
        if (std::shared_ptr<HidDevice> device = t.Device()) {
            t.Observe('>', buffer);
            if (ExpectsAnswer(buffer[1])) {
                // Noted before the write: the answer may be read before the write returns.
                int64_t none = 0;
                t.unansweredSinceNs.compare_exchange_strong(none, NowNs());
            }
            count = device->Write(buffer);
        }
    }
    if (count != static_cast<int>(kReportSize)) {
        LinkTrace("usb数据写入出错");
    }
    return count;
}

} // namespace

void SetUsbBackend(HidBackend* backend)
{
    T().backend.store(backend);
}

HidBackend* CurrentUsbBackend()
{
    return T().backend.load();
}

void SetUsbTimings(const UsbTimings& timings)
{
    T().pacingMs.store(timings.pacing.count());
    T().closeWaitMs.store(timings.closeWait.count());
}

UsbTimings CurrentUsbTimings()
{
    return UsbTimings{std::chrono::milliseconds(T().pacingMs.load()),
                      std::chrono::milliseconds(T().closeWaitMs.load())};
}

int ConnectUsbDevice()
{
    Transport& t = T();
    std::lock_guard life(t.lifecycleMutex);
    if (g_bConnected == 1) {
        return 0;
    }
    t.replyEvent.Set();
    t.readExitEvent.Reset();

    {
        std::lock_guard lock(t.deviceMutex);
        t.deniedPath.clear();
    }
    HidBackend* backend = t.backend.load();
    if (backend == nullptr) {
        LinkTrace("获取Hid设备信息失败");
        return 0;
    }
    // Asked at every attempt; a backend keeps one registration for the whole run.
    std::string error;
    if (!backend->RegisterNotification(&error)) {
        LinkMessageBox("Can't register device notification: " + error, "Error",
                       LinkBoxIcon::Warning);
        LinkTrace("注册Guid错误，可能不能捕捉设备的连接或移除\n");
        return 0;
    }
    const std::vector<HidInterfaceInfo> interfaces = backend->Enumerate();

    LinkTrace("开始枚举usb设备");
    std::unique_ptr<HidDevice> found;
    std::string path;
    for (int index = 0; index < kMaxInterfaceIndex; ++index) {
        if (static_cast<size_t>(index) >= interfaces.size()) {
            LinkTrace("枚举usb设备出错,usb设备接口可能枚举完成了");
            break;
        }
        LinkTrace("枚举usb设备成功");
        const HidInterfaceInfo& info = interfaces[static_cast<size_t>(index)];
        if (info.flags != 1) {
            continue;
        }
        bool accessDenied = false;
        found = OpenInterface(*backend, info, &path, &accessDenied);
        if (found) {
            LinkTrace("连接目标设备成功!");
            break;
        }
        // Only a node the system names as the processor counts: other HID devices' nodes are
        // usually closed to ordinary users too.
        if (accessDenied && info.idsKnown && info.vendorId == kMatchVendorId &&
            info.productId == kMatchProductId) {
            std::lock_guard lock(t.deviceMutex);
            if (t.deniedPath.empty()) {
                t.deniedPath = info.path;
            }
        }
    }
    if (!found) {
        LinkTrace("连接目标设备失败，没有找到目标设备");
        return 0;
    }
    {
        std::lock_guard lock(t.deviceMutex);
        t.device = std::move(found);
        t.devicePath = path;
        t.writer = std::make_shared<ReportWriter>(ReportWriterPort{AwaitTurn, WriteNow});
    }
    t.unansweredSinceNs = 0;
    // Cleared here too, so that a write right after connecting is not refused because of
    // an earlier link's dead read thread.
    g_bReadThreadEnd = 0;
    g_bConnected = 1;
    AttachReportSink(&t.sink);
    t.readThread.Start(++t.link);
    return 1;
}

void CloseUsbDevice(bool sendFarewell)
{
    Transport& t = T();
    std::lock_guard life(t.lifecycleMutex);
    if (g_bConnected == 0) {
        return;
    }
    g_StatusBlock.Fill(0);
    const std::shared_ptr<ReportWriter> writer = t.Writer();
    if (sendFarewell && writer) {
        // Behind everything handed over before; nothing is taken after it.
        const int farewell[] = {kCmdFarewell, -1};
        writer->SendLast(BuildCommandReport(farewell));
    }
    g_bConnected = 0;
    ++t.link;
    // A writer waiting for its turn goes on at once and finds the link closed.
    t.replyEvent.Set();
    if (writer) {
        writer->Stop();
    }
    const std::chrono::milliseconds closeWait(t.closeWaitMs.load());
    if (!t.readExitEvent.Wait(closeWait)) {
        LinkTrace("wait read thread exited time out !\n");
    }
    if (AttachedReportSink() == &t.sink) {
        AttachReportSink(nullptr);
    }
    std::shared_ptr<HidDevice> device;
    {
        std::lock_guard lock(t.deviceMutex);
        device = std::move(t.device);
        t.device.reset();
        t.devicePath.clear();
        t.writer.reset();
    }
    if (device) {
        device->Close(); // ends a waiting read at once
    }
    t.readThread.Finish(closeWait);
}

int WriteUsbData(const uint8_t* data, size_t length)
{
    if (!AcceptsWrites()) {
        return 0;
    }
    Report buffer{};
    if (data != nullptr) {
        std::memcpy(buffer.data(), data, std::min(length, kReportSize));
    }
    const std::shared_ptr<ReportWriter> writer = T().Writer();
    if (!writer) {
        return 0;
    }
    if (writer->OnWriterThread()) {
        AwaitTurn();
        return WriteNow(buffer);
    }
    if (t_writesQueued) {
        return writer->Post(buffer) ? static_cast<int>(kReportSize) : 0;
    }
    return writer->Send(buffer);
}

int WriteUsbData(const Report& report)
{
    return WriteUsbData(report.data(), report.size());
}

void ReadUsbThreadProc()
{
    ReadLoop(T().link.load());
}

namespace {
void ReadLoop(uint64_t link)
{
    Transport& t = T();
    // Closing this link counts once; another link opened after it counts again.
    const auto superseded = [&t, link] { return t.link.load() > link + 1; };
    g_bReadThreadEnd = 0;
    LinkTrace("start thread: ReadUsbThreadProc \n");
    t.readExitEvent.Reset();
    const std::shared_ptr<HidDevice> device = t.Device();
    while (g_bConnected == 1 && t.link.load() == link) {
        Report buffer{};
        const HidReadResult result = device ? device->Read(buffer) : HidReadResult::Error;
        if (superseded()) {
            return; // another link is open by now: nothing of this one may touch it
        }
        if (result == HidReadResult::Closed && g_bConnected == 0) {
            break; // closed by CloseUsbDevice
        }
        if (result != HidReadResult::Report) {
            LinkTrace("Read Usb Error will return !\n");
            g_bMeterEnable = 0;
            g_bReadThreadEnd = 1;
            break;
        }
        t.Observe('<', buffer);
        // The processor answers. Cleared before the parser releases the next writer, whose
        // request is then noted as unanswered and not wiped out by this answer.
        t.unansweredSinceNs = 0;
        ParseInputReport(buffer);
    }
    t.replyEvent.Set(); // no writer stays blocked on a thread that has gone
    t.readExitEvent.Set();
}
} // namespace

void SignalUsbReply()
{
    T().replyEvent.Set();
}

std::string UsbDevicePath()
{
    Transport& t = T();
    std::lock_guard lock(t.deviceMutex);
    return t.devicePath;
}

std::string UsbAccessDeniedPath()
{
    Transport& t = T();
    std::lock_guard lock(t.deviceMutex);
    return t.deniedPath;
}

void SetUsbWireObserver(UsbWireObserver observer)
{
    Transport& t = T();
    std::lock_guard lock(t.observerMutex);
    t.observer = std::move(observer);
}

void SetUsbWritesQueued(bool queued)
{
    t_writesQueued = queued;
}

bool UsbWritesQueued()
{
    return t_writesQueued;
}

void PauseUsbWrites(std::chrono::milliseconds span)
{
    const std::shared_ptr<ReportWriter> writer = T().Writer();
    if (t_writesQueued && writer) {
        writer->PostPause(span);
    } else if (span.count() > 0) {
        std::this_thread::sleep_for(span);
    }
}

bool DrainUsbWrites(std::chrono::milliseconds timeout)
{
    const std::shared_ptr<ReportWriter> writer = T().Writer();
    return !writer || writer->Drain(timeout);
}

bool WaitUsbQuiet(std::chrono::milliseconds timeout)
{
    const auto end = SteadyClock::now() + timeout;
    if (!DrainUsbWrites(timeout)) {
        return false;
    }
    while (T().unansweredSinceNs.load() != 0 && LinkUsable()) {
        if (SteadyClock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool UsbWritesIdle()
{
    const std::shared_ptr<ReportWriter> writer = T().Writer();
    return !writer || writer->Idle();
}

size_t UsbWritesWaiting()
{
    const std::shared_ptr<ReportWriter> writer = T().Writer();
    return writer ? writer->Waiting() : 0;
}

UsbWriteCounts CurrentUsbWriteCounts()
{
    const std::shared_ptr<ReportWriter> writer = T().Writer();
    if (!writer) {
        return {};
    }
    const ReportWriter::Counts c = writer->Totals();
    return {c.posted, c.coalesced, c.written, c.refused, c.dropped};
}

bool UsbProcessorAnswering()
{
    Transport& t = T();
    if (!LinkUsable()) {
        return true; // nothing is asked of it
    }
    const int64_t since = t.unansweredSinceNs.load();
    return since == 0 || NowNs() - since < t.pacingMs.load() * 1000000;
}
