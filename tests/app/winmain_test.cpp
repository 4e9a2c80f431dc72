// WinMain in this process on the scripted window layer, for the endings that
// a run of the program from outside cannot bring about.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/log.h"
#include "platform/graphics_platform.h"
#include "platform/win32/window_platform.h"
#include "tests/support/device/reset_failing_device.h"
#include "tests/support/device/scripted_direct3d.h"
#include "tests/support/reference_frames.h"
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
    std::filesystem::create_directory_symlink(BRELK_GRAPHICS_DIR, "Graphics");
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
              "Focus verloren\r\n"
              "+ Window Destroyed\r\n"
              "+ Unregistered Class\r\n");
    EXPECT_EQ(g_dx, nullptr);
    EXPECT_EQ(g_world, nullptr);
    EXPECT_EQ(g_font12, nullptr);
    EXPECT_EQ(g_textureCache, nullptr);
    EXPECT_FALSE(std::filesystem::exists("never.png"));  // nothing was ever presented
}

TEST_F(WinMainTest, WindowThatCannotBeCreatedEndsWithTheSystemErrorCode) {
    std::filesystem::create_directory_symlink(BRELK_GRAPHICS_DIR, "Graphics");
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

// The program with its picture set, on a device whose first resets fail.
class FailingResetTest : public WinMainTest {
protected:
    void SetUp() override {
        WinMainTest::SetUp();
        std::filesystem::create_directory_symlink(BRELK_GRAPHICS_DIR, "Graphics");
    }

    // Plays the script with the device behind the front and returns the
    // picture the script saved as shot.png.
    Picture RunAndShoot(const std::string& script, ResetFailingDevice* device) {
        ScriptedDirect3D d3d;
        d3d.resetFailingDevice = device;
        EXPECT_EQ(Run(script), 0);
        g_log.Close();
        Picture picture;
        std::string error;
        EXPECT_TRUE(ReadPicture("shot.png", &picture, &error)) << error;
        std::filesystem::remove("shot.png");
        return picture;
    }

    static int CountLines(const std::string& log, const std::string& line) {
        int count = 0;
        for (size_t at = log.find(line + "\r\n"); at != std::string::npos; at = log.find(line + "\r\n", at + 1)) {
            count += at == 0 || log[at - 1] == '\n' ? 1 : 0;
        }
        return count;
    }
};

constexpr int kFailedResets = 3;
constexpr int64_t kVirtualTicksPerSecond = 720720000;
constexpr int64_t kPauseTicks = kVirtualTicksPerSecond / 10;  // the 100 ms a lost device's loop waits

// Start a run (Start's middle), let it fly, take a picture a fixed number of
// passes later; the lost run minimises and restores the window on the way.
std::string FlightScript(bool lose) {
    return std::string("rate 50\nwait 5\nmove 765 618\nclick\nwait 10\n") +
           (lose ? "minimise\nwait 3\nrestore\n" : "") + "wait 10\nscreenshot shot.png\nwait 2\n";
}

TEST_F(FailingResetTest, RetriesArePacedLikeALostDeviceAndNothingIsDrawnUntilAResetSucceeds) {
    ResetFailingDevice neverLost;
    const Picture expected = RunAndShoot(FlightScript(false), &neverLost);
    ASSERT_TRUE(std::none_of(neverLost.calls.begin(), neverLost.calls.end(),
                             [](const auto& call) { return call.kind != ResetFailingDevice::CallKind::Present; }));

    ResetFailingDevice device;
    device.failures = kFailedResets;
    const Picture picture = RunAndShoot(FlightScript(true), &device);

    // Every try after a failed one comes at least a pause later, and no
    // picture is presented from the first try until one succeeds.
    std::vector<ResetFailingDevice::Call> tries;
    for (const ResetFailingDevice::Call& call : device.calls) {
        if (call.kind == ResetFailingDevice::CallKind::Present) {
            EXPECT_TRUE(tries.empty() || tries.back().kind == ResetFailingDevice::CallKind::Reset)
                << "presented after " << tries.size() << " failed resets";
            continue;
        }
        tries.push_back(call);
    }
    ASSERT_EQ(tries.size(), static_cast<size_t>(kFailedResets + 1));
    EXPECT_EQ(tries.back().kind, ResetFailingDevice::CallKind::Reset);
    for (size_t i = 1; i < tries.size(); ++i) {
        EXPECT_GE(tries[i].counter - tries[i - 1].counter, kPauseTicks) << "try " << i;
    }
    const std::string log = ReadWholeFile("Log.txt");
    // The same failure again and again is logged once; the success after it.
    EXPECT_EQ(CountLines(log, "* Device ready to reset"), 2);
    EXPECT_EQ(CountLines(log, "Reset Device INVALIDCALL"), 1);
    EXPECT_EQ(CountLines(log, "* Device reseted"), 1);
    EXPECT_EQ(log.find("Present"), std::string::npos) << log;

    // After the reset the run goes on as if the device had never been lost.
    ASSERT_EQ(picture.width, expected.width);
    EXPECT_TRUE(picture.pixels == expected.pixels);
}

}  // namespace
