// The app suite's fixture for tests that need the world itself: the world
// on a device without a window, in a scratch folder with the picture set,
// and everything released again with the start language unchosen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/program_lifetime.h"
#include "app/start_language.h"
#include "core/globals.h"
#include "device/directx.h"
#include "platform/win32/window_platform.h"
#include "simulation/simulation.h"
#include "tests/support/program_resources.h"

class WorldOnDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::UseScriptedWindowLayer("wait 1\n", &error)) << error;
        g_hWnd = reinterpret_cast<HWND>(0x1);
        CreateGlobalResources();
        ASSERT_NE(g_dx->device, nullptr);
        g_world = new cSimulation();
        g_gui = nullptr;
    }

    void TearDown() override {
        ChooseStartLanguage(kNoStartLanguage);
        ReleaseGlobalResources();
        g_hWnd = nullptr;
        platform::ResetWindowLayer();
    }

    WorkingFolder m_Folder;
};
