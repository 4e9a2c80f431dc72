#include "device/directx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "app/log.h"
#include "platform/d3dx9.h"
#include "platform/graphics_platform.h"
#include "support/temp_dir.h"

namespace {

// Opens g_log on a scratch file for one test and reads back what was written.
class LogCapture {
public:
    LogCapture() { g_log.Open(m_Dir.File("Log.txt")); }
    ~LogCapture() { g_log.Close(); }
    std::string Text() const { return ReadWholeFile(m_Dir.File("Log.txt")); }

private:
    TempDir m_Dir;
};

struct CheckCase {
    HRESULT result;
    bool ok;
    const char* line;
};

TEST(CheckHR, NamesEachResultInOneLine) {
    const CheckCase cases[] = {
        {D3D_OK, true, ""},
        {D3DERR_INVALIDCALL, false, "Kontext INVALIDCALL\r\n"},
        {D3DERR_DRIVERINTERNALERROR, false, "*FEHLER: Kontext DRIVERINTERNALERROR\r\n"},
        {D3DERR_DEVICELOST, false, "*FEHLER: Kontext DEVICELOST\r\n"},
        {D3DERR_NOTAVAILABLE, false, "*FEHLER: Kontext NOTAVAILABLE\r\n"},
        {D3DERR_OUTOFVIDEOMEMORY, false, "*FEHLER: Kontext OUTOFVIDEOMEMORY\r\n"},
        {D3DXERR_INVALIDDATA, false, "*FEHLER: Kontext INVALID DATA\r\n"},
        {D3DERR_DEVICENOTRESET, false, "*FEHLER: Kontext Unbekannter Fehler\r\n"},
        {S_FALSE, false, "*FEHLER: Kontext Unbekannter Fehler\r\n"},
        {E_FAIL, false, "*FEHLER: Kontext Unbekannter Fehler\r\n"},
    };
    for (const CheckCase& c : cases) {
        LogCapture log;
        EXPECT_EQ(CheckHR(c.result, "Kontext"), c.ok) << c.line;
        EXPECT_EQ(log.Text(), c.line);
    }
}

TEST(CheckHR, ContextEndingInLineFeedPutsTheNameOnALineOfItsOwn) {
    LogCapture log;
    EXPECT_FALSE(CheckHR(D3DERR_INVALIDCALL, "FEHLER - cLine::Draw - CreateVertexBuffer \n"));
    EXPECT_FALSE(CheckHR(D3DERR_DEVICELOST, "FEHLER - cLine::Draw - SetStreamSource \n"));
    EXPECT_EQ(log.Text(),
              "FEHLER - cLine::Draw - CreateVertexBuffer \n INVALIDCALL\r\n"
              "*FEHLER: FEHLER - cLine::Draw - SetStreamSource \n DEVICELOST\r\n");
}

class DirectXTest : public ::testing::Test {
protected:
    void SetUp() override { g_hWnd = reinterpret_cast<HWND>(0x1); }
    void TearDown() override {
        g_hWnd = nullptr;
        platform::ResetAdapterModes();
    }
    LogCapture m_Log;
};

TEST_F(DirectXTest, InitDXLogsEachStageInOrderAndTakesTheFirst1024x768Mode) {
    platform::SetAdapterModes({{800, 600, 60, D3DFMT_X8R8G8B8},
                               {1024, 768, 60, D3DFMT_X8R8G8B8},
                               {1024, 768, 75, D3DFMT_X8R8G8B8},
                               {1280, 1024, 60, D3DFMT_X8R8G8B8}});
    cDirectX dx;
    ASSERT_NE(dx.device, nullptr);
    EXPECT_TRUE(dx.windowed);
    EXPECT_EQ(dx.window, g_hWnd);

    const std::string text = m_Log.Text();
    const std::vector<std::string> expected = {
        "InitDX::Anzahl Adapter: 1\r\n",
        "D3D_Init Adapter Driver = ",
        "InitDX::DisplayMode: W=1024  H=768\r\n",
        "InitDX::CheckDeviceType() D3DDEVICE_HAL\r\n",
        "InitDX::GetDeviceCaps() OK\r\n",
        "InitStates fertig!\r\n",
    };
    size_t at = 0;
    for (const std::string& piece : expected) {
        const size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " in\n" << text;
        at = found + piece.size();
    }
    // This device reports no hardware capabilities.
    EXPECT_EQ(text.find("D3DDEVCAPS_HWRASTERIZATION"), std::string::npos);
    EXPECT_EQ(text.find("FEHLER"), std::string::npos) << text;

}

TEST_F(DirectXTest, InitStatesSetsTheFixedStates) {
    cDirectX dx;
    ASSERT_NE(dx.device, nullptr);
    struct StateCase {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const StateCase cases[] = {
        {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_LIGHTING, FALSE},
    };
    for (const StateCase& c : cases) {
        DWORD value = 0xDEAD;
        ASSERT_EQ(dx.device->GetRenderState(c.state, &value), D3D_OK);
        EXPECT_EQ(value, c.value) << c.state;
    }
}

TEST_F(DirectXTest, NoWindowGivesMinusOneAndNoDevice) {
    g_hWnd = nullptr;
    cDirectX dx;
    EXPECT_EQ(dx.device, nullptr);
    EXPECT_EQ(dx.d3d, nullptr);
    const std::string text = m_Log.Text();
    EXPECT_EQ(text, "-Fehler: hWnd == NULL\r\n*FEHLER: --InitDX :-( Unbekannter Fehler\r\n");
}

TEST_F(DirectXTest, AdapterWithout1024x768FailsWithoutADevice) {
    platform::SetAdapterModes({{800, 600, 60, D3DFMT_X8R8G8B8}});
    cDirectX dx;
    EXPECT_EQ(dx.device, nullptr);
    const std::string text = m_Log.Text();
    EXPECT_NE(text.find("InitDX::DisplayMode: W=0  H=0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("*FEHLER: --InitDX :-( NOTAVAILABLE\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("InitStates fertig!"), std::string::npos);
}

}  // namespace
