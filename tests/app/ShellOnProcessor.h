#pragma once
// The program's main window on the real connection controller, talking through the real
// transport to an emulated processor on the virtual bus. The program's globals start as at
// program start, every report written to the processor is recorded, and every message box is
// recorded and answered as the test says.

#include "app/AppSettings.h"
#include "app/CMainFrame.h"
#include "dsp/Dynamics.h"
#include "link/UsbTransport.h"
#include "link/controller/ConnectionController.h"
#include "link/controller/UiPort.h"
#include "link/emulator/EmulatedProcessor.h"
#include "link/emulator/VirtualHidBus.h"
#include "model/Report.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

class CKW4620v13View;
class ControllerSession;
class QSlider;

// Controller options that never wait: no synchronisation pauses and no store pauses.
ControllerOptions NoWaitControllerOptions();

// How the window and its processor start.
struct ShellStart
{
    ShellStart();

    // What the processor holds when it is plugged in.
    ProcessorState processor = ProcessorState::Factory();
    // The processor answers as fast as its thread runs.
    EmulatorOptions emulator;
    // 0 Chinese, 1 English: the window's language and the user's stored choice.
    int language = 0;
    // Commands without an answer hold the next write for the pacing time: short here.
    UsbTimings usb{std::chrono::milliseconds(20), std::chrono::milliseconds(200)};
    ControllerOptions controller = NoWaitControllerOptions();
    // SetUp starts the window; otherwise the test calls StartShell().
    bool atSetUp = true;
    // StartShell returns once the first read of the processor is handled.
    bool waitForRead = true;
};

// A message box the program showed.
struct ShownBox
{
    std::string caption;
    std::string text;
    bool operator==(const ShownBox&) const = default;
};
void PrintTo(const ShownBox& box, std::ostream* os);

class ShellOnProcessor : public ::testing::Test
{
protected:
    static constexpr const char* kProcessorPath = "/dev/hidraw-dsp4620";

    void SetUp() override;
    void TearDown() override;

    // Plugs the processor in and opens the window on it as start_ says.
    void StartShell();

    // True once `syncs` read synchronisations are handled and the session has settled.
    bool WaitSettled(int syncs = 1);

    CKW4620v13View& View() const;
    // A ribbon slider by its command id (nullptr if it is no slider).
    QSlider* RibbonSlider(int command) const;
    // The notice line's text.
    QString Info() const;

    uint64_t Count(uint8_t command) const { return processor_->RequestCount(command); }
    // A word of the processor's working parameters.
    uint32_t Word(int block, int param, size_t index = 0) const;
    // Waits up to `timeoutMs` for a word of the processor's parameters to become `word`.
    bool ProcessorHas(int block, int param, size_t index, uint32_t word,
                      int timeoutMs = 3000) const;

    // The reports written to the processor: a mark, and what went out after it once the
    // writer thread has written all that was handed to it.
    size_t Mark();
    std::vector<Report> SentSince(size_t mark);
    // The command bytes sent since the mark, without the status polls.
    std::vector<int> CommandsSince(size_t mark);
    // Every command byte written so far, without waiting for the writer.
    std::vector<uint8_t> SentCommands();

    ShellStart start_;
    QTemporaryDir dir_;
    VirtualHidBus bus_;
    std::shared_ptr<EmulatedProcessor> processor_;
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<CMainFrame> frame_;
    ControllerSession* session_ = nullptr;
    std::vector<ShownBox> boxes_;
    UiAnswer answer_ = UiAnswer::Ok; // how every box is answered
    // The texts of the boxes shown, in order.
    std::vector<std::string> BoxTexts() const;

private:
    PauseFunction previousPause_;
    std::mutex wireMutex_;
    std::vector<Report> sent_;
};
