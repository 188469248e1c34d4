#pragma once
// An emulated processor on the virtual bus, connected through the real transport for the
// length of a benchmark. Store pauses are skipped; the transport's backend, timings and pause
// function are put back afterwards.

#include "dsp/Dynamics.h"
#include "link/UsbTransport.h"
#include "link/emulator/EmulatedProcessor.h"
#include "link/emulator/VirtualHidBus.h"

#include <memory>
#include <string>

struct EmulatedProcessorLink
{
    EmulatedProcessorLink(const EmulatorOptions& options, const UsbTimings& timings)
    {
        std::string error;
        processor = EmulatedProcessor::Create(options, &error);
        bus.AddInterface({"emulated:bench", 1, 0x2010, 0x1031, processor, ""});
        SetUsbBackend(&bus);
        SetUsbTimings(timings);
        previousPause = SetPauseFunction([](int) {});
        ok = ConnectUsbDevice() == 1;
    }
    ~EmulatedProcessorLink()
    {
        CloseUsbDevice(false);
        SetUsbBackend(nullptr);
        SetUsbTimings({});
        SetPauseFunction(previousPause);
    }
    EmulatedProcessorLink(const EmulatedProcessorLink&) = delete;
    EmulatedProcessorLink& operator=(const EmulatedProcessorLink&) = delete;

    VirtualHidBus bus;
    std::shared_ptr<EmulatedProcessor> processor;
    PauseFunction previousPause;
    bool ok = false;
};
