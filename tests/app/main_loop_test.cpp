#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/globals.h"
#include "app/log.h"
#include "app/window_procedure.h"
#include "device/directx.h"
#include "drawables/font.h"
#include "drawables/texture_cache.h"
#include "platform/graphics_platform.h"
#include "platform/win32/window_platform.h"
#include "simulation/simulation.h"
#include "support/temp_dir.h"

namespace {

constexpr int64_t kVirtualFrequency = 720720000;  // the scripted layer's counter

// The world on a device, in a folder with the committed picture set; the
// device presents to a scripted window when one is asked for.
class RenderPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_OldFolder = std::filesystem::current_path();
        std::filesystem::create_directory_symlink(BRELK_GRAPHICS_DIR, m_Dir.Path() / "Graphics");
        std::filesystem::current_path(m_Dir.Path());
        g_log.Open("Log.txt");
    }

    void TearDown() override {
        if (g_world) {
            g_world->Teardown();
            delete g_world;
        }
        g_world = nullptr;
        g_gui = nullptr;
        g_eventWorld = nullptr;
        delete g_font12;
        delete g_font14B;
        delete g_textureCache;
        delete g_dx;
        g_font12 = g_font14B = nullptr;
        g_textureCache = nullptr;
        g_dx = nullptr;
        if (g_hWnd && m_OwnWindow) {
            DestroyWindow(g_hWnd);
        }
        g_hWnd = nullptr;
        platform::ResetWindowLayer();
        g_log.Close();
        std::filesystem::current_path(m_OldFolder);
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
            g_hWnd = CreateWindowExA(0, "BrelkSimul", "Brelk", WS_OVERLAPPEDWINDOW, 10, 10, 1040, 807, nullptr,
                                     nullptr, GetModuleHandleA(nullptr), nullptr);
            ASSERT_NE(g_hWnd, nullptr);
            m_OwnWindow = true;
        } else {
            g_hWnd = reinterpret_cast<HWND>(0x1);
        }
        g_dx = new cDirectX();
        ASSERT_NE(g_dx->device, nullptr);
        g_textureCache = new cTextureCache(g_dx->device);
        g_font12 = new cFont(g_dx->device, ".\\Graphics\\Arial12.FNT");
        g_font14B = new cFont(g_dx->device, ".\\Graphics\\Arial14B.FNT");
        g_world = new cSimulation();
    }

    TempDir m_Dir;
    std::filesystem::path m_OldFolder;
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

}  // namespace
