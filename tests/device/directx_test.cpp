/*
 * Runs cDirectX and CheckHR against a scripted Direct3D object and checks the log lines, the
 * recorded calls, the creation parameters and the quit message. The constructor of cDirectX does
 * the whole probe, from counting adapters to setting the device states, so a test must set up the
 * script before it constructs one. A failed probe leaves the device null and posts a quit message,
 * which TakeQuitMessage fetches from the scripted queue. Reference counts and release records show
 * that the destructor gives back what the construction took.
 */
#include "device/directx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/device_reset.h"
#include "core/globals.h"
#include "platform/d3dx9.h"
#include "platform/graphics/direct3d.h"
#include "platform/win32/window_platform.h"
#include "platform/windows.h"
#include "tests/support/device/fake_device.h"
#include "tests/support/device/scripted_direct3d.h"
#include "tests/support/log_capture.h"

namespace {

// One result code with the answer and the complete log text expected for it; an empty line means
// that nothing may be logged.
struct CheckCase {
    HRESULT result;
    bool ok;
    const char* line;
};

TEST(CheckHR, NamesEachResultInOneLine) {
    // D3D_OK is the only result that counts as success: S_FALSE is a success code in COM, yet it
    // is expected to give false. INVALIDCALL is the one named failure without the *FEHLER: prefix,
    // and codes without a name of their own share the text for an unknown error.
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
        // A capture per case keeps the lines of earlier cases out of the comparison.
        LogCapture log;
        EXPECT_EQ(CheckHR(c.result, "Kontext"), c.ok) << c.line;
        EXPECT_EQ(log.Text(), c.line);
    }
}

TEST(CheckHR, ContextEndingInLineFeedPutsTheNameOnALineOfItsOwn) {
    LogCapture log;
    EXPECT_FALSE(CheckHR(D3DERR_INVALIDCALL, "FEHLER - cLine::Draw - CreateVertexBuffer \n"));
    EXPECT_FALSE(CheckHR(D3DERR_DEVICELOST, "FEHLER - cLine::Draw - SetStreamSource \n"));
    // The line feed in the context comes out as a carriage return and line feed, and the space
    // that separates context and name then opens the second line.
    EXPECT_EQ(log.Text(),
              "FEHLER - cLine::Draw - CreateVertexBuffer \r\n INVALIDCALL\r\n"
              "*FEHLER: FEHLER - cLine::Draw - SetStreamSource \r\n DEVICELOST\r\n");
}

// The quit code a failed start-up left in the message queue, or nothing.
bool TakeQuitMessage(WPARAM* code) {
    MSG message{};
    // PeekMessage returns true for WM_QUIT as well, unlike GetMessage, so the loop has to test for
    // it. Messages before it are dropped, and the quit itself is removed, so that a later call
    // cannot find it again. Without a quit message the code stays untouched.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            *code = message.wParam;
            return true;
        }
    }
    return false;
}

// wParam is unsigned and as wide as a pointer, so minus one is widened with its sign first. In a
// 64-bit build a plain 0xFFFFFFFF would not compare equal.
const WPARAM kQuitMinusOne = static_cast<WPARAM>(static_cast<intptr_t>(-1));

// Gives each test a log capture, a scripted Direct3D and a window handle that is not null. The
// members outlive every cDirectX that is local to a test body, so its destructor can still release
// the scripted object.
class DirectXTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A message queue that delivers nothing of its own.
        ASSERT_TRUE(platform::UseScriptedWindowLayer("wait 1000000\n", &error)) << error;
        // No window stands behind this handle. It only has to be non-null, because InitDX gives up
        // at once when g_hWnd is null.
        g_hWnd = reinterpret_cast<HWND>(0x1);
    }
    void TearDown() override {
        // The handle is just cleared and not destroyed, as no window was created for it.
        g_hWnd = nullptr;
        platform::ResetWindowLayer();
    }
    LogCapture m_Log;
    ScriptedDirect3D m_D3D;
};

TEST_F(DirectXTest, StartUpWritesEveryStageOfTheProbeInOrder) {
    // The flags are combined in another order than the log names them, since the lines follow the
    // program's own order of checks.
    m_D3D.devCaps = D3DDEVCAPS_PUREDEVICE | D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    m_D3D.deviceType = D3DDEVTYPE_HAL;
    {
        // The inner block ends the wrapper's life before the log and the reference count are
        // checked.
        cDirectX dx;
        ASSERT_NE(dx.device, nullptr);
        EXPECT_TRUE(dx.windowed);
        EXPECT_EQ(dx.window, g_hWnd);
        EXPECT_EQ(dx.d3d, &m_D3D);
    }
    EXPECT_EQ(m_Log.Text(), std::string("InitDX::Anzahl Adapter: 1\r\n"
                                        "D3D_Init Adapter Driver = ") +
                                platform::graphics::kAdapterDescription +
                                "\r\n"
                                "InitDX::DisplayMode: W=1024  H=768\r\n"
                                "InitDX::CheckDeviceType() D3DDEVICE_HAL\r\n"
                                "InitDX::GetDeviceCaps() OK\r\n"
                                "D3DDEVCAPS_HWRASTERIZATION\r\n"
                                "D3DDEVCAPS_HWTRANSFORMANDLIGHT\r\n"
                                "D3DDEVCAPS_PUREDEVICE\r\n"
                                "D3DDEVTYPE_HAL\r\n"
                                "InitStates fertig!\r\n");
    WPARAM code = 0;
    // A start-up that succeeds must leave no quit message, or the program would end as soon as its
    // loop began.
    EXPECT_FALSE(TakeQuitMessage(&code));
    // The destructor gave back the reference the construction took.
    EXPECT_EQ(m_D3D.references, 1);
}

// The capabilities and device type an adapter reports, with the log lines expected between the
// GetDeviceCaps line and the end of InitStates.
struct CapsCase {
    DWORD devCaps;
    DWORD deviceType;
    std::vector<std::string> lines;
};

TEST_F(DirectXTest, CapabilityLinesOnlyForWhatTheAdapterReports) {
    // Device types 0 and 4 are expected to give no type line, so those rows show the capability
    // lines alone. The last row sets every bit except the three that are reported and must log
    // nothing.
    const CapsCase cases[] = {
        {0, 4, {}},
        {0, 0, {}},
        {D3DDEVCAPS_HWRASTERIZATION, 4, {"D3DDEVCAPS_HWRASTERIZATION"}},
        {D3DDEVCAPS_HWTRANSFORMANDLIGHT, 4, {"D3DDEVCAPS_HWTRANSFORMANDLIGHT"}},
        {D3DDEVCAPS_PUREDEVICE, 4, {"D3DDEVCAPS_PUREDEVICE"}},
        {0, D3DDEVTYPE_HAL, {"D3DDEVTYPE_HAL"}},
        {0, D3DDEVTYPE_REF, {"D3DDEVTYPE_REF"}},
        {0, D3DDEVTYPE_SW, {"D3DDEVTYPE_SW"}},
        {D3DDEVCAPS_PUREDEVICE | D3DDEVCAPS_HWRASTERIZATION,
         D3DDEVTYPE_REF,
         {"D3DDEVCAPS_HWRASTERIZATION", "D3DDEVCAPS_PUREDEVICE", "D3DDEVTYPE_REF"}},
        {0xFFFFFFFF & ~(D3DDEVCAPS_PUREDEVICE | D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_HWTRANSFORMANDLIGHT), 4, {}},
    };
    for (const CapsCase& c : cases) {
        LogCapture log;
        m_D3D.devCaps = c.devCaps;
        m_D3D.deviceType = c.deviceType;
        cDirectX dx;
        ASSERT_NE(dx.device, nullptr);
        const std::vector<std::string> lines = log.Lines();
        std::vector<std::string> between;
        bool inside = false;
        for (const std::string& line : lines) {
            if (line == "InitStates fertig!") {
                break;
            }
            if (inside) {
                between.push_back(line);
            }
            // The flag is raised only after the line has been looked at, so the marker itself is
            // not collected. For the pure device row the list is then just D3DDEVCAPS_PUREDEVICE,
            // as the loop breaks at the InitStates line.
            inside = inside || line == "InitDX::GetDeviceCaps() OK";
        }
        EXPECT_EQ(between, c.lines) << "caps 0x" << std::hex << c.devCaps << " type " << c.deviceType;
    }
}

TEST_F(DirectXTest, TheFirst1024x768ModeIsTheOneChecked) {
    // The later 1024 x 768 mode differs in its format, which the device type
    // check receives.
    m_D3D.modes = {{800, 600, 60, D3DFMT_X8R8G8B8},
                   {1024, 768, 60, D3DFMT_X8R8G8B8},
                   {1024, 768, 75, D3DFMT_A8R8G8B8},
                   {1280, 1024, 60, D3DFMT_X8R8G8B8}};
    cDirectX dx;
    ASSERT_NE(dx.device, nullptr);
    // The recorded calls carry the format as a number, so the expected texts are built from the
    // constant's numeric value.
    const std::string x8r8g8b8 = std::to_string(D3DFMT_X8R8G8B8);
    std::vector<std::string> probe;
    for (const std::string& call : m_D3D.calls) {
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for a prefix. The other calls of the probe are left out.
        if (call.rfind("EnumAdapterModes", 0) == 0 || call.rfind("CheckDeviceType", 0) == 0) {
            probe.push_back(call);
        }
    }
    // The search stops at the first match; the check is for a hardware
    // device in full-screen terms (windowed FALSE) with that mode's format.
    EXPECT_EQ(probe, (std::vector<std::string>{
                         "EnumAdapterModes 0 " + x8r8g8b8 + " 0",
                         "EnumAdapterModes 0 " + x8r8g8b8 + " 1",
                         "CheckDeviceType 0 1 " + x8r8g8b8 + " " + x8r8g8b8 + " 0",
                     }));
}

TEST_F(DirectXTest, DeviceIsCreatedWithTheProgramsPresentationParameters) {
    cDirectX dx;
    ASSERT_NE(dx.device, nullptr);
    // The arguments are adapter 0 and device type 1, the value of D3DDEVTYPE_HAL.
    EXPECT_NE(std::find(m_D3D.calls.begin(), m_D3D.calls.end(), "CreateDevice 0 1"), m_D3D.calls.end());
    EXPECT_EQ(m_D3D.createFocusWindow, g_hWnd);
    EXPECT_EQ(m_D3D.createBehavior, DWORD{D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED});
    const D3DPRESENT_PARAMETERS& p = m_D3D.createParameters;
    EXPECT_EQ(p.BackBufferWidth, 1024u);
    EXPECT_EQ(p.BackBufferHeight, 768u);
    // In a window, the unknown format lets Direct3D take the current display format, so none has
    // to be chosen here.
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_UNKNOWN);
    EXPECT_EQ(p.BackBufferCount, 0u);
    EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(p.MultiSampleQuality, 0u);
    // Copy: the only swap effect that may present into a rectangle.
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(p.hDeviceWindow, g_hWnd);
    EXPECT_EQ(p.Windowed, TRUE);
    EXPECT_EQ(p.EnableAutoDepthStencil, TRUE);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D24X8);
    EXPECT_EQ(p.Flags, DWORD{D3DPRESENTFLAG_LOCKABLE_BACKBUFFER});
    // Direct3D 9 requires a refresh rate of zero for a windowed device.
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(p.PresentationInterval, UINT{D3DPRESENT_INTERVAL_IMMEDIATE});
}

TEST_F(DirectXTest, InitStatesSetsAllThirteenStatesInOrder) {
    // The fake device is declared before the wrapper and so destroyed after it; the wrapper's
    // destructor still calls Release on it.
    FakeDevice device;
    m_D3D.fakeDevice = &device;
    cDirectX dx;
    ASSERT_EQ(dx.device, &device);
    // These three helpers write a call the way FakeDevice records it. Stage and sampler calls have
    // an extra 0 in front, for the first texture stage.
    auto render = [](D3DRENDERSTATETYPE state, DWORD value) {
        return "SetRenderState " + std::to_string(state) + " " + std::to_string(value);
    };
    auto stage = [](D3DTEXTURESTAGESTATETYPE state, DWORD value) {
        return "SetTextureStageState 0 " + std::to_string(state) + " " + std::to_string(value);
    };
    auto sampler = [](D3DSAMPLERSTATETYPE state, DWORD value) {
        return "SetSamplerState 0 " + std::to_string(state) + " " + std::to_string(value);
    };
    const std::vector<std::string> expected = {
        render(D3DRS_CULLMODE, D3DCULL_NONE),
        render(D3DRS_ALPHABLENDENABLE, TRUE),
        render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
        render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA),
        stage(D3DTSS_COLOROP, D3DTOP_MODULATE),
        stage(D3DTSS_COLORARG1, D3DTA_TEXTURE),
        stage(D3DTSS_COLORARG2, D3DTA_DIFFUSE),
        sampler(D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP),
        sampler(D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP),
        sampler(D3DSAMP_MINFILTER, D3DTEXF_LINEAR),
        sampler(D3DSAMP_MAGFILTER, D3DTEXF_LINEAR),
        sampler(D3DSAMP_MIPFILTER, D3DTEXF_NONE),
        render(D3DRS_LIGHTING, FALSE),
    };
    // Comparing the whole list also shows that the construction makes no other recorded call on
    // the device.
    EXPECT_EQ(device.calls, expected);

    // Called again (as after a reset) it sets the same states once more.
    device.Clear();
    dx.InitStates();
    EXPECT_EQ(device.calls, expected);
    EXPECT_EQ(m_Log.Lines().back(), "InitStates fertig!");
}

TEST_F(DirectXTest, DestructionReleasesTheDeviceFirstThenTheDirect3DObject) {
    FakeDevice device;
    m_D3D.fakeDevice = &device;
    {
        cDirectX dx;
        // Confirms that the wrapper holds the fake device, without which the release counts below
        // would say nothing.
        ASSERT_EQ(dx.device, &device);
        EXPECT_EQ(device.releases, 0);
    }
    EXPECT_EQ(device.releases, 1);
    ASSERT_FALSE(m_D3D.calls.empty());
    // The scripted object notes how many device releases had happened when it was released itself.
    // The 1 in this text therefore proves the order; the other way round it would read 0.
    EXPECT_EQ(m_D3D.calls.back(), "Release after 1 device releases");
    EXPECT_EQ(m_D3D.references, 1);
}

// The reset asks for the creation's parameters again, the copy swap effect
// included: the picture is still presented into a rectangle afterwards.
TEST_F(DirectXTest, ResetUsesTheCreationParameters) {
    FakeDevice device;
    m_D3D.fakeDevice = &device;
    // ResetDevice takes no argument and works on the global wrapper, so a local cDirectX would not
    // do here.
    g_dx = new cDirectX();
    ASSERT_EQ(g_dx->device, &device);
    EXPECT_TRUE(ResetDevice());
    // The wrapper goes while the fake device still exists, and the global is cleared so that no
    // later test finds a dangling pointer. Both parameter sets are kept outside the wrapper and
    // stay readable.
    delete g_dx;
    g_dx = nullptr;

    const D3DPRESENT_PARAMETERS& created = m_D3D.createParameters;
    const D3DPRESENT_PARAMETERS& reset = device.resetParameters;
    EXPECT_EQ(created.SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(reset.SwapEffect, D3DSWAPEFFECT_COPY);
    // Comparing with the creation's values instead of fixed numbers keeps this test right when the
    // parameters change; the fixed values are checked in the test of the creation.
    EXPECT_EQ(reset.BackBufferWidth, created.BackBufferWidth);
    EXPECT_EQ(reset.BackBufferHeight, created.BackBufferHeight);
    EXPECT_EQ(reset.BackBufferFormat, created.BackBufferFormat);
    EXPECT_EQ(reset.BackBufferCount, created.BackBufferCount);
    EXPECT_EQ(reset.MultiSampleType, created.MultiSampleType);
    EXPECT_EQ(reset.MultiSampleQuality, created.MultiSampleQuality);
    EXPECT_EQ(reset.hDeviceWindow, created.hDeviceWindow);
    EXPECT_EQ(reset.Windowed, created.Windowed);
    EXPECT_EQ(reset.EnableAutoDepthStencil, created.EnableAutoDepthStencil);
    EXPECT_EQ(reset.AutoDepthStencilFormat, created.AutoDepthStencilFormat);
    EXPECT_EQ(reset.Flags, created.Flags);
    EXPECT_EQ(reset.FullScreen_RefreshRateInHz, created.FullScreen_RefreshRateInHz);
    EXPECT_EQ(reset.PresentationInterval, created.PresentationInterval);
    EXPECT_EQ(reset.hDeviceWindow, g_hWnd);
}

// One step of the probe that is made to fail, the result it gives and the end of the log that
// should follow.
struct FailureCase {
    const char* method;
    HRESULT result;
    std::vector<std::string> lastLines;  // from the failing step on
};

TEST_F(DirectXTest, AFailedStepEndsTheProbeAndPostsQuitMinusOne) {
    // The rows follow the order of the probe. Each ends with two failure lines for the same
    // result, first from the step and then from InitDX as a whole; the lines before them show how
    // far the probe got.
    const FailureCase cases[] = {
        {"GetAdapterIdentifier",
         D3DERR_INVALIDCALL,
         {"InitDX::Anzahl Adapter: 1", "InitDX::GetAdapterIdentifier INVALIDCALL", "--InitDX :-( INVALIDCALL"}},
        {"EnumAdapterModes",
         D3DERR_DRIVERINTERNALERROR,
         {"*FEHLER: InitDX::EnumAdapterModes DRIVERINTERNALERROR", "*FEHLER: --InitDX :-( DRIVERINTERNALERROR"}},
        {"CheckDeviceType",
         D3DERR_NOTAVAILABLE,
         {"InitDX::DisplayMode: W=1024  H=768", "*FEHLER: InitDX::CheckDeviceType NOTAVAILABLE",
          "*FEHLER: --InitDX :-( NOTAVAILABLE"}},
        {"GetDeviceCaps",
         D3DERR_INVALIDCALL,
         {"InitDX::CheckDeviceType() D3DDEVICE_HAL", "InitDX::GetDeviceCaps INVALIDCALL", "--InitDX :-( INVALIDCALL"}},
        {"CreateDevice",
         D3DERR_OUTOFVIDEOMEMORY,
         {"InitDX::GetDeviceCaps() OK", "D3DDEVTYPE_HAL", "*FEHLER: InitDX::CreateDevice OUTOFVIDEOMEMORY",
          "*FEHLER: --InitDX :-( OUTOFVIDEOMEMORY"}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.method);
        LogCapture log;
        // Assigning the whole list replaces the failure of the previous case, so exactly one step
        // fails at a time.
        m_D3D.failures = {{c.method, c.result}};
        // Calls of earlier cases would otherwise mix with the search for the last step below.
        m_D3D.calls.clear();
        std::vector<std::string> lines;
        {
            cDirectX dx;
            EXPECT_EQ(dx.device, nullptr);
            // What InitDX created stays in the wrapper until its destruction.
            EXPECT_EQ(dx.d3d, &m_D3D);
            WPARAM code = 0;
            // Taking the message also empties the queue for the next case, which could otherwise
            // pass on a quit message left over from this one.
            ASSERT_TRUE(TakeQuitMessage(&code));
            EXPECT_EQ(code, kQuitMinusOne);
            // Copied now, because the second InitDX below writes lines of its own to the same log.
            lines = log.Lines();
            // Called by itself, InitDX answers with the failing result.
            dx.d3d->Release();
            // The constructor's reference has just been given back by hand. Clearing the pointer
            // lets InitDX start afresh, and the destructor then has only the second reference to
            // release, which brings the count back to 1.
            dx.d3d = nullptr;
            EXPECT_EQ(dx.InitDX(true), c.result);
        }
        // The subtraction from end() below is valid only if the log has at least that many lines,
        // so a shorter log must stop the test here.
        ASSERT_GE(lines.size(), c.lastLines.size());
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.lastLines.size()), lines.end()),
                  c.lastLines);
        EXPECT_EQ(m_D3D.references, 1);
        // The probe stopped at the failing step.
        std::string last;
        for (const std::string& call : m_D3D.calls) {
            // Reference counting goes on after the failing step, when the wrapper is cleaned up,
            // so it says nothing about where the probe stopped.
            if (call != "AddRef" && call != "Release") {
                last = call;
            }
        }
        // Recorded calls carry their arguments behind the name, hence the comparison of the start
        // only. The list covers the constructor's probe and the direct InitDX call, so the last
        // entry comes from the second run.
        EXPECT_EQ(last.rfind(c.method, 0), 0u) << last;
    }
}

TEST_F(DirectXTest, NoWindowGivesMinusOneNoDirect3DAndQuitMinusOne) {
    // Has to be cleared before the construction, since the constructor already runs the probe.
    g_hWnd = nullptr;
    cDirectX dx;
    EXPECT_EQ(dx.device, nullptr);
    EXPECT_EQ(dx.d3d, nullptr);
    // The -1 is not one of the results CheckHR names, so the closing line reports an unknown
    // error.
    EXPECT_EQ(m_Log.Text(), "-Fehler: hWnd == NULL\r\n*FEHLER: --InitDX :-( Unbekannter Fehler\r\n");
    WPARAM code = 0;
    ASSERT_TRUE(TakeQuitMessage(&code));
    EXPECT_EQ(code, kQuitMinusOne);
    EXPECT_EQ(dx.InitDX(true), HRESULT{-1});
}

TEST_F(DirectXTest, AdapterWithout1024x768FailsWithoutADevice) {
    // With no 1024 x 768 entry the search runs through the list without a match.
    m_D3D.modes = {{800, 600, 60, D3DFMT_X8R8G8B8}};
    cDirectX dx;
    EXPECT_EQ(dx.device, nullptr);
    const std::string text = m_Log.Text();
    // The size is logged even when no mode matched, and it is then still zero; the failure follows
    // after that line.
    EXPECT_NE(text.find("InitDX::DisplayMode: W=0  H=0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("*FEHLER: --InitDX :-( NOTAVAILABLE\r\n"), std::string::npos) << text;
    // The states are never set on this path, as there is no device to set them on.
    EXPECT_EQ(text.find("InitStates fertig!"), std::string::npos);
    WPARAM code = 0;
    ASSERT_TRUE(TakeQuitMessage(&code));
    EXPECT_EQ(code, kQuitMinusOne);
}

}  // namespace
