#include "app/device_reset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/program_lifetime.h"
#include "core/globals.h"
#include "device/directx.h"
#include "drawables/font.h"
#include "platform/graphics_platform.h"
#include "tests/support/program_resources.h"

namespace {

constexpr const char* kSample = "Geschwindigkeit: 130 Pixel/s";

// A working folder with the committed picture set as .\Graphics, the log in
// it, a device on a window handle of its own and the two fonts, as the
// program has them when its loop runs.
class CheckDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_hWnd = reinterpret_cast<HWND>(0x1);
        CreateGlobalResources();
        ASSERT_NE(g_dx->device, nullptr);
        m_LogStart = LogText().size();
    }

    void TearDown() override {
        ReleaseGlobalResources();
        g_hWnd = nullptr;
    }

    static std::string LogText() { return ReadWholeFile("Log.txt"); }
    // What was logged since the set-up.
    std::string NewLines() const { return LogText().substr(m_LogStart); }

    // The sample text in both fonts on a cleared back buffer.
    static std::vector<uint32_t> DrawLabels() {
        IDirect3DDevice9* device = g_dx->device;
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 0.0f, 0);
        g_font12->DrawString(40.0f, 50.0f, 0xFFFFFFFF, kSample);
        g_font14B->DrawString(40.0f, 90.0f, 0xFFF8D562, kSample);
        device->EndScene();
        int width = 0;
        int height = 0;
        return platform::ReadBackBuffer(device, &width, &height);
    }

    WorkingFolder m_Folder;
    size_t m_LogStart = 0;
};

TEST_F(CheckDeviceTest, UsableDeviceRendersAndNothingIsLogged) {
    EXPECT_TRUE(CheckDevice());
    EXPECT_TRUE(CheckDevice());
    EXPECT_EQ(NewLines(), "");
}

TEST_F(CheckDeviceTest, LostDeviceStopsRenderingWithoutALogLine) {
    platform::SetDeviceLost(g_dx->device, true);
    for (int pass = 0; pass < 5; ++pass) {
        EXPECT_FALSE(CheckDevice()) << "pass " << pass;
    }
    EXPECT_EQ(NewLines(), "");
}

TEST_F(CheckDeviceTest, DeviceReadyToResetIsResetWithStatesAndFontsInOnePass) {
    const std::vector<uint32_t> before = DrawLabels();
    cFont* font12 = g_font12;
    cFont* font14B = g_font14B;

    platform::SetDeviceLost(g_dx->device, true);
    EXPECT_FALSE(CheckDevice());
    platform::SetDeviceLost(g_dx->device, false);
    ASSERT_EQ(g_dx->device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    EXPECT_TRUE(CheckDevice());
    EXPECT_EQ(NewLines(), "* Device ready to reset\r\n* Device reseted\r\nInitStates fertig!\r\n");
    EXPECT_EQ(g_dx->device->TestCooperativeLevel(), D3D_OK);

    // The reset dropped the render states; they are the program's again.
    DWORD value = 0;
    g_dx->device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    g_dx->device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_NONE));

    // The same two objects, loaded again: the labels draw exactly as before.
    EXPECT_EQ(g_font12, font12);
    EXPECT_EQ(g_font14B, font14B);
    EXPECT_NE(g_font12->m_pTexture, nullptr);
    EXPECT_NE(g_font14B->m_pTexture, nullptr);
    EXPECT_EQ(DrawLabels(), before);

    // The next pass finds the device usable and does nothing more.
    const size_t logged = NewLines().size();
    EXPECT_TRUE(CheckDevice());
    EXPECT_EQ(NewLines().size(), logged);
}

TEST_F(CheckDeviceTest, FailedResetIsLoggedForbidsRenderingAndIsTriedAgainInTheNextPass) {
    // A default-pool buffer that still exists makes the reset fail.
    IDirect3DVertexBuffer9* blocker = nullptr;
    ASSERT_EQ(g_dx->device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &blocker, nullptr), D3D_OK);
    platform::SetDeviceLost(g_dx->device, true);
    platform::SetDeviceLost(g_dx->device, false);

    EXPECT_FALSE(CheckDevice());
    EXPECT_EQ(NewLines(), "* Device ready to reset\r\nReset Device INVALIDCALL\r\nInitStates fertig!\r\n");
    EXPECT_EQ(g_dx->device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_NE(g_font12->m_pTexture, nullptr);

    blocker->Release();
    EXPECT_TRUE(CheckDevice());
    EXPECT_EQ(NewLines(),
              "* Device ready to reset\r\nReset Device INVALIDCALL\r\nInitStates fertig!\r\n"
              "* Device ready to reset\r\n* Device reseted\r\nInitStates fertig!\r\n");
    EXPECT_EQ(g_dx->device->TestCooperativeLevel(), D3D_OK);
}

// A reset that keeps failing the same way is logged once however often the
// idle passes retry it, and still forbids rendering each time; another
// failure, or a success, is logged again, and after a success the first
// failure is logged anew.
TEST_F(CheckDeviceTest, ResetFailingTheSameWayAgainAndAgainIsLoggedOnce) {
    constexpr const char* kFailure = "* Device ready to reset\r\nReset Device INVALIDCALL\r\nInitStates fertig!\r\n";
    constexpr const char* kSuccess = "* Device ready to reset\r\n* Device reseted\r\nInitStates fertig!\r\n";
    IDirect3DVertexBuffer9* blocker = nullptr;
    ASSERT_EQ(g_dx->device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &blocker, nullptr), D3D_OK);
    platform::SetDeviceLost(g_dx->device, true);
    platform::SetDeviceLost(g_dx->device, false);
    for (int pass = 0; pass < 50; ++pass) {
        EXPECT_FALSE(CheckDevice()) << "pass " << pass;
    }
    EXPECT_EQ(NewLines(), kFailure);
    // The states and the fonts are restored at every retry all the same.
    DWORD value = 0;
    g_dx->device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_NONE));
    EXPECT_NE(g_font12->m_pTexture, nullptr);

    // A failure other than the last one is logged.
    g_dx->resetFailure = D3DERR_DRIVERINTERNALERROR;
    EXPECT_FALSE(CheckDevice());
    EXPECT_FALSE(CheckDevice());
    EXPECT_EQ(NewLines(), std::string(kFailure) + kFailure);

    blocker->Release();
    EXPECT_TRUE(CheckDevice());
    EXPECT_EQ(NewLines(), std::string(kFailure) + kFailure + kSuccess);

    // Lost and failing again after the success: logged again, once.
    ASSERT_EQ(g_dx->device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &blocker, nullptr), D3D_OK);
    platform::SetDeviceLost(g_dx->device, true);
    platform::SetDeviceLost(g_dx->device, false);
    EXPECT_FALSE(CheckDevice());
    EXPECT_FALSE(CheckDevice());
    EXPECT_EQ(NewLines(), std::string(kFailure) + kFailure + kSuccess + kFailure);
    blocker->Release();
}

TEST_F(CheckDeviceTest, ResetUsesTheWindowedBackBufferOfTheProgram) {
    platform::SetDeviceLost(g_dx->device, true);
    platform::SetDeviceLost(g_dx->device, false);
    EXPECT_TRUE(ResetDevice());
    EXPECT_EQ(NewLines(), "* Device reseted\r\n");
    int width = 0;
    int height = 0;
    platform::ReadBackBuffer(g_dx->device, &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
}

TEST(CheckDeviceWithoutDevice, NothingIsRenderedAndNothingTouched) {
    cDirectX* const saved = g_dx;
    g_dx = nullptr;
    EXPECT_FALSE(CheckDevice());
    EXPECT_FALSE(ResetDevice());
    g_dx = saved;
}

}  // namespace
