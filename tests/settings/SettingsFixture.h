#pragma once
// The program's start-up setting with a recording sink in place of the processor.

#include "link/LinkState.h"
#include "model/CmdVersion.h"
#include "model/DeviceMemory.h"
#include "model/ParamStore.h"
#include "model/Report.h"

#include <gtest/gtest.h>

class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetLinkState();
        ParamStore.ResetToDefaults();
        ResetDeviceMemoryToStartup();
        g_nCmdVersion.store(0x15);
    }
    void TearDown() override
    {
        ResetLinkState();
        ParamStore.ResetToDefaults();
        ResetDeviceMemoryToStartup();
    }

    RecordingSink sink_;
    ScopedReportSink attach_{&sink_};
};
