#pragma once
// The transport: finds the processor among the HID interfaces, opens it, sends one 61-byte
// report at a time paced by the answers, and runs the read thread that hands every input
// report to ParseInputReport. It is the only code that touches the open device. The HID
// backend (hidraw or the emulator's virtual bus) is injected.

#include "link/HidBackend.h"
#include "model/Report.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr uint16_t kMatchVendorId = 0x2010;
inline constexpr uint16_t kMatchProductId = 0x1031;
inline constexpr int kMaxInterfaceIndex = 32; // indices 0..31 are examined

// 1 while the device is open and the read thread is meant to run.
extern std::atomic<int> g_bConnected;
// 1 after the read thread stopped on a failed read: writes are refused until reconnecting.
extern std::atomic<int> g_bReadThreadEnd;

struct UsbTimings
{
    // Longest wait for the answer to the previous report before the next write.
    std::chrono::milliseconds pacing{1800};
    // Longest wait for the read thread when closing.
    std::chrono::milliseconds closeWait{1000};
};

// The backend used by the next ConnectUsbDevice (not owned; nullptr = none). Change it only
// while closed.
void SetUsbBackend(HidBackend* backend);
HidBackend* CurrentUsbBackend();
void SetUsbTimings(const UsbTimings& timings);
UsbTimings CurrentUsbTimings();

// Opens the first active interface (index 0..31) that is the processor and starts the read
// thread. 1 on success; 0 when already connected, when notification registration fails or
// when no processor is found. While connected the transport is the model's report sink.
int ConnectUsbDevice();
// With sendFarewell, sends 0x8A first. Waits up to closeWait for the read thread, then closes
// the device. Does nothing when not connected.
void CloseUsbDevice(bool sendFarewell);
// Sends one report (length bytes, at most 61, zero-padded) through the link's writer thread,
// which writes it after the answer to the previous report (or the pacing time), behind
// everything handed over before. On a thread whose writes are queued (the window thread) it
// returns at once: 61 when the report was queued, and a newer report to the same target may
// take its place while it waits. Elsewhere it returns once the report has been written: the
// bytes written, 61. Either way 0 when the link is closed or the read thread has died.
int WriteUsbData(const uint8_t* data, size_t length);
int WriteUsbData(const Report& report);

// Reports handed over on the calling thread (WriteUsbData, SendCommand, the model's setters)
// are queued instead of waited for. The window thread sets it, so that it never waits for the
// processor; synchronisation threads and the command line keep waiting writes.
void SetUsbWritesQueued(bool queued);
bool UsbWritesQueued();
// The next report handed over on this thread goes out no sooner than `span` after the one
// before (a pause between two commands the processor needs). Queued: the writer pauses;
// otherwise the thread sleeps.
void PauseUsbWrites(std::chrono::milliseconds span);
// Waits until everything handed over before the call has been written, at most `timeout`.
// True when it has (or there is no link).
bool DrainUsbWrites(std::chrono::milliseconds timeout);
// Nothing waits to be written and nothing is being written.
bool UsbWritesIdle();
// Waits up to `timeout` until everything handed over has been written and answered (as far
// as its answer is used). True when it has: a farewell now goes out at once.
bool WaitUsbQuiet(std::chrono::milliseconds timeout);
size_t UsbWritesWaiting();
struct UsbWriteCounts
{
    uint64_t handedOver = 0;
    uint64_t coalesced = 0;
    uint64_t written = 0;
    uint64_t refused = 0;
    uint64_t dropped = 0;
};
// Of the open link's writer (zero when closed).
UsbWriteCounts CurrentUsbWriteCounts();
// False while a request whose answer the program uses has waited longer than the pacing time
// without any input report arriving; true again with the next report. True while closed.
bool UsbProcessorAnswering();
// The read thread's procedure (started by ConnectUsbDevice).
void ReadUsbThreadProc();
// Signals the reply event: one waiting writer may go. Called by the parser after every report.
void SignalUsbReply();

// The path of the open interface (compared with removal notifications); empty when closed.
std::string UsbDevicePath();
// The processor's node that the last ConnectUsbDevice saw in the system's list (by its USB
// identifiers) but could not open because the user lacks permission; empty when there was
// none. The user then needs the udev rule and a replug.
std::string UsbAccessDeniedPath();

// Sees every report: '>' before it is written, '<' after it was read (any thread).
using UsbWireObserver = std::function<void(char direction, const Report& report)>;
void SetUsbWireObserver(UsbWireObserver observer);
