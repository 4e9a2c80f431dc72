#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <string>

#include "app/program_lifetime.h"
#include "app/window_procedure.h"
#include "core/globals.h"
#include "device/directx.h"
#include "platform/graphics_platform.h"
#include "platform/win32/window_platform.h"
#include "simulation/simulation.h"
#include "tests/support/program_resources.h"

namespace {

constexpr int64_t kVirtualFrequency = 720720000;  // the scripted layer's counter

// The world on a device, in a folder with the committed picture set; the
// device presents to a scripted window when one is asked for.
class RenderPassTest : public ::testing::Test {
protected:
    void TearDown() override {
        ReleaseGlobalResources();
        if (g_hWnd && m_OwnWindow) {
            DestroyWindow(g_hWnd);
        }
        g_hWnd = nullptr;
        platform::ResetWindowLayer();
    }

    // A window on the scripted layer that plays the script, or none.
    void Build(const char* script) {
        std::string error;
        ASSERT_TRUE(platform::UseScriptedWindowLayer(script ? script : "wait 1\n", &error)) << error;
        if (script) {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.lpfnWndProc = WndProc;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "BrelkSimul";
            ASSERT_NE(RegisterClassExA(&windowClass), 0);
            g_hWnd = CreateWindowExA(0, "BrelkSimul", "Brelk", WS_OVERLAPPEDWINDOW, 10, 10, 1040, 807, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
            ASSERT_NE(g_hWnd, nullptr);
            m_OwnWindow = true;
        } else {
            g_hWnd = reinterpret_cast<HWND>(0x1);
        }
        CreateGlobalResources();
        ASSERT_NE(g_dx->device, nullptr);
        g_world = new cSimulation();
    }

    WorkingFolder m_Folder;
    bool m_OwnWindow = false;
};

TEST_F(RenderPassTest, RateIsTheCounterFrequencyOverTheTicksOfThePass) {
    Build("rate 50\nwait 100\n");
    // The script's rate applies once the loop has asked for a message.
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
    g_frameRate = 0.0;
    g_gui = nullptr;
    RenderPass(kVirtualFrequency);
    EXPECT_EQ(g_gui, g_world->m_GUI);
    // The scripted counter advances by exactly one fiftieth of a second per
    // presented picture.
    EXPECT_EQ(g_frameRate, 50.0);
}

TEST_F(RenderPassTest, PassOfZeroTicksKeepsTheLastRate) {
    Build(nullptr);  // no window: Present moves no counter
    platform::StartDrawRecord(g_dx->device);
    g_frameRate = 37.5;
    RenderPass(kVirtualFrequency);
    RenderPass(kVirtualFrequency);
    EXPECT_EQ(g_frameRate, 37.5);
    const platform::DrawRecord record = platform::GetDrawRecord(g_dx->device);
    platform::StopDrawRecord(g_dx->device);
    EXPECT_EQ(record.presents, 2);
    EXPECT_GT(record.draws.size(), 0u);
}

TEST_F(RenderPassTest, FailedPresentIsLoggedAndThePassGoesOn) {
    Build(nullptr);
    const size_t logStart = ReadWholeFile("Log.txt").size();
    platform::SetDeviceLost(g_dx->device, true);
    RenderPass(kVirtualFrequency);
    EXPECT_EQ(g_gui, g_world->m_GUI);
    EXPECT_EQ(ReadWholeFile("Log.txt").substr(logStart), "*FEHLER: Present DEVICELOST\r\n");
}

}  // namespace
