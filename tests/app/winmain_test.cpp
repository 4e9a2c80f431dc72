// WinMain in this process on the scripted window layer, for the endings that
// a run of the program from outside cannot bring about.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/globals.h"
#include "core/log.h"
#include "platform/graphics_platform.h"
#include "platform/win32/window_platform.h"
#include "tests/support/temp_dir.h"

namespace {

class WinMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_OldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_Dir.Path());
    }
    void TearDown() override {
        platform::ResetAdapterModes();
        platform::ResetWindowLayer();
        g_log.Close();
        std::filesystem::current_path(m_OldFolder);
    }

    static int Run(const std::string& script) {
        std::string error;
        EXPECT_TRUE(platform::UseScriptedWindowLayer(script, &error)) << error;
        static char commandLine[] = "";
        return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    }

    TempDir m_Dir;
    std::filesystem::path m_OldFolder;
};

TEST_F(WinMainTest, FailedDeviceEndsStartUpAndExitsWithMinusOneAfterTheShutdown) {
    // An adapter without a 1024 x 768 mode: no device can be made.
    platform::SetAdapterModes({{800, 600, 60, D3DFMT_X8R8G8B8}});
    EXPECT_EQ(Run("wait 5\nscreenshot never.png\n"), -1);
    EXPECT_EQ(ReadWholeFile("Log.txt"),
              "...und los gehts...\r\n"
              "* RegisterClass erfolgreich ausgef\xFChrt\r\n"
              "* CreateWindow erfolgreich ausgef\xFChrt\r\n"
              "InitDX::Anzahl Adapter: 1\r\n"
              "D3D_Init Adapter Driver = Brelk software rasteriser\r\n"
              "InitDX::DisplayMode: W=0  H=0\r\n"
              "*FEHLER: --InitDX :-( NOTAVAILABLE\r\n"
              "Undulation beendet...\r\n"
              "Restlichen Speicher freigegeben...\r\n"
              "DirectX beendet...FERTIG!\r\n"
              "+ Window Destroyed\r\n"
              "+ Unregistered Class\r\n");
    EXPECT_EQ(g_dx, nullptr);
    EXPECT_EQ(g_world, nullptr);
    EXPECT_EQ(g_font12, nullptr);
    EXPECT_EQ(g_textureCache, nullptr);
    EXPECT_FALSE(std::filesystem::exists("never.png"));  // nothing was ever presented
}

TEST_F(WinMainTest, WindowThatCannotBeCreatedEndsWithTheSystemErrorCode) {
    // A class of the same name already registered by someone else.
    std::string error;
    ASSERT_TRUE(platform::UseScriptedWindowLayer("wait 1\n", &error)) << error;
    WNDCLASSEXA taken{};
    taken.cbSize = sizeof(taken);
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = GetModuleHandleA(nullptr);
    taken.lpszClassName = "BrelkSimul";
    ASSERT_NE(RegisterClassExA(&taken), 0);
    static char commandLine[] = "";
    EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT),
              static_cast<int>(ERROR_CLASS_ALREADY_EXISTS));
    EXPECT_EQ(ReadWholeFile("Log.txt"), "...und los gehts...\r\n- Fehler bei RegisterClass\r\n");
}

}  // namespace
