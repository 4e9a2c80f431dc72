// Opens the program's window and shows the graphics layer at work: the test
// scene drawn on the device directly, and on top of it the drawables with the
// committed picture set and fonts. The first finished picture is also saved as
// demo.png in the current folder. Without a display the same pass runs on the
// scripted headless window layer, so the PNG is made all the same.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
#include "drawables/arrow.h"
#include "drawables/font.h"
#include "drawables/line.h"
#include "drawables/sprite.h"
#include "drawables/texture_cache.h"
#include "platform/graphics_platform.h"
#include "platform/win32/window_platform.h"
#include "platform/windows.h"
#include "tools/demo/demo_scene.h"

namespace {

// Registration, window creation and UnregisterClassA all refer to the window class by this name.
constexpr const char* kClassName = "BrelkSimul";
constexpr const char* kTitle = "Brelk";
constexpr const char* kOutput = "demo.png";
constexpr int kIconResource = 102;
// Without a display: render a few passes headless, then close.
constexpr const char* kHeadlessScript = "wait 3\nclose\n";

// Each message also goes on to DefWindowProcA, whose answer to WM_CLOSE is to destroy the window.
// That brings WM_DESTROY, and the quit message posted here ends the loop in RunWindow.
LRESULT CALLBACK DemoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
    }
    if (message == WM_ACTIVATE) {
        // The whole wParam is compared, not just its low word. The high word is nonzero for a
        // minimized window, so a window activated while minimized counts as inactive and the loop
        // keeps waiting instead of drawing.
        g_active = wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Runs once for the normal window layer and a second time after main has switched to the scripted
// one, which needs the class too.
bool RegisterDemoClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DemoWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExA(&windowClass) != 0;
}

HWND CreateDemoWindow(HINSTANCE instance) {
    RECT rect = {0, 0, 1024, 768};
    // Grows the rectangle so that the client area, not the outer frame, is 1024 x 768 and matches
    // the back buffer. Left and top usually become negative, which is why the size is taken as a
    // difference: -8 to 1032 would be a width of 1040.
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, kClassName, kTitle, WS_OVERLAPPEDWINDOW, 10, 10,
                           rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
}

// The drawables shown over the test scene, built once on the device.
class DemoDrawables {
public:
    // The device is borrowed and must outlive this object. The arrow and the dashed line share the
    // end point (533, 330), so the dashes run level while the arrow rises to meet them from (403,
    // 423).
    explicit DemoDrawables(IDirect3DDevice9* device) {
        D3DXMATRIX projection;
        D3DXMatrixOrthoLH(&projection, 1024.0f, 768.0f, 0.1f, 1000.0f);
        m_Title = std::make_unique<cObject2D>(".\\Graphics\\titel", device, &g_bytesLoaded, 0);
        m_BallA = std::make_unique<cObject2D>(".\\Graphics\\Kugel", device, &g_bytesLoaded, 0);
        m_BallA->SetPosition(470.0f, 90.0f, 0.0f);
        m_BallB = std::make_unique<cObject2D>(".\\Graphics\\KugelTrans", device, &g_bytesLoaded, 0);
        m_BallB->SetPosition(340.0f, 360.0f, 0.0f);
        m_Launcher = std::make_unique<cObject2D>(".\\Graphics\\Abschuss", device, &g_bytesLoaded, 0);
        m_Launcher->SetPosition(340.0f, 486.0f, 0.0f);

        m_Arrow = std::make_unique<cArrow>(device, 160.0f, 4.0f, 0xFFFFE000);
        m_Arrow->m_Start = D3DXVECTOR2(403.0f, 423.0f);
        m_Arrow->m_End = D3DXVECTOR2(533.0f, 330.0f);
        m_Dashes = std::make_unique<cDashedLine>(device, 200.0f, 2.0f, 0xC0FFFFFF);
        m_Dashes->m_Start = D3DXVECTOR2(403.0f, 330.0f);
        m_Dashes->m_End = D3DXVECTOR2(533.0f, 330.0f);
        // The casts give the list one element type, so both lines can be set up in one loop.
        // Update comes last, once the end points, projection and view size are in place.
        for (cLine* line : {static_cast<cLine*>(m_Arrow.get()), static_cast<cLine*>(m_Dashes.get())}) {
            line->m_matProjection = projection;
            line->SetViewSize(1024, 768);
            line->Update();
        }
    }

    // Must run between BeginScene and EndScene, after DrawDemoScene, whose clear would wipe out
    // these drawables. The list runs from back to front: the title is drawn first and the arrow
    // last.
    void Draw() {
        for (cObject* object : {static_cast<cObject*>(m_Title.get()), static_cast<cObject*>(m_Launcher.get()),
                                static_cast<cObject*>(m_BallB.get()), static_cast<cObject*>(m_BallA.get()),
                                static_cast<cObject*>(m_Dashes.get()), static_cast<cObject*>(m_Arrow.get())}) {
            object->Draw();
        }
        if (g_font14B) {
            g_font14B->DrawString(560.0f, 520.0f, 0xFFFFFFFF, "Grafikschicht: Software-Rasterung");
        }
        if (g_font12) {
            // The escapes are single-byte characters, not UTF-8. The literal is split before the
            // final e because a hex escape takes in as many hex digits as follow, and e is one of
            // them.
            g_font12->DrawString(560.0f, 548.0f, 0xFFFFFFFF,
                                 "Sprites, Linien, Pfeile und Bitmap-Schrift\nGeschwindigkeit  Masse  Kugel  Gr\xF6\xDF"
                                 "e");
        }
    }

private:
    std::unique_ptr<cObject2D> m_Title;
    std::unique_ptr<cObject2D> m_BallA;
    std::unique_ptr<cObject2D> m_BallB;
    std::unique_ptr<cObject2D> m_Launcher;
    std::unique_ptr<cArrow> m_Arrow;
    std::unique_ptr<cDashedLine> m_Dashes;
};

// Present comes after EndScene, since a frame must be closed before it is shown.
void RenderPass(IDirect3DDevice9* device, DemoDrawables& drawables) {
    device->BeginScene();
    DrawDemoScene(device);
    drawables.Draw();
    device->EndScene();
    CheckHR(device->Present(nullptr, nullptr, nullptr, nullptr), "Present");
}

// A failed save is reported and the program keeps running. RunWindow marks the picture as done in
// either case, so there is one attempt per run.
void SaveFirstPicture(IDirect3DDevice9* device) {
    std::string error;
    if (!platform::SaveBackBufferPNG(device, kOutput, &error)) {
        std::fprintf(stderr, "brelk_demo: %s\n", error.c_str());
        return;
    }
    std::error_code ignored;
    // The error_code overload of absolute does not throw; on failure it returns an empty path,
    // which is then what gets printed.
    std::printf("Demo picture saved as %s\n", std::filesystem::absolute(kOutput, ignored).string().c_str());
    std::fflush(stdout);
}

// Runs the window from showing it to destroying it and returns the exit code: -1 without a
// graphics device, otherwise the code carried by WM_QUIT.
int RunWindow(HWND window) {
    // Set ahead of cDirectX, whose constructor is given no window handle here.
    g_hWnd = window;
    ShowWindow(window, SW_SHOW);
    auto dx = std::make_unique<cDirectX>();
    if (!dx->device) {
        std::fprintf(stderr, "brelk_demo: no graphics device (see Log.txt)\n");
        return -1;
    }
    IDirect3DDevice9* device = dx->device;
    g_textureCache = new cTextureCache(device);
    g_font12 = new cFont(device, ".\\Graphics\\Arial12.FNT");
    g_font14B = new cFont(device, ".\\Graphics\\Arial14B.FNT");
    int exitCode = 0;
    {
        // The enclosing block destroys the drawables at its end, before the fonts, the texture
        // cache and the device go away below.
        DemoDrawables drawables(device);
        // Starts the loop in its polling branch, so the first picture need not wait for an
        // activation message.
        g_active = true;
        bool saved = false;
        MSG message{};
        while (message.message != WM_QUIT) {
            // While active the loop polls and draws whenever the queue is empty; while inactive it
            // blocks in GetMessageA and uses no processor time. GetMessageA returns zero for
            // WM_QUIT, so that message skips the dispatch and ends the loop at its condition.
            const BOOL got =
                g_active ? PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) : GetMessageA(&message, nullptr, 0, 0);
            if (got) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
                continue;
            }
            const HRESULT state = device->TestCooperativeLevel();
            if (state == D3DERR_DEVICELOST) {
                // A lost device cannot be reset yet, so the loop waits a tenth of a second and
                // goes back to the messages before asking again.
                Sleep(100);
                continue;
            }
            if (state == D3DERR_DEVICENOTRESET) {
                // Fields left at zero take Direct3D's defaults: an unknown format means the
                // desktop's format in windowed mode, and a back buffer count of zero is treated as
                // one.
                D3DPRESENT_PARAMETERS parameters{};
                parameters.BackBufferWidth = 1024;
                parameters.BackBufferHeight = 768;
                parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
                parameters.hDeviceWindow = window;
                parameters.Windowed = TRUE;
                parameters.EnableAutoDepthStencil = TRUE;
                parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
                parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
                if (CheckHR(device->Reset(&parameters), "Reset Device")) {
                    // Reset puts the device's render states back to their defaults, so the
                    // wrapper's fixed states have to be set again before drawing.
                    dx->InitStates();
                }
            }
            // PeekMessageA can deliver a sent WM_ACTIVATE to the window procedure and still return
            // zero, so g_active may have changed since the top of the loop. The check also keeps a
            // quit received while inactive from drawing one more frame.
            if (!g_active) {
                continue;
            }
            RenderPass(device, drawables);
            if (!saved) {
                SaveFirstPicture(device);
                saved = true;
            }
        }
        exitCode = static_cast<int>(message.wParam);
    }
    // Deletion runs in the reverse order of creation, with the device wrapper last because the
    // fonts and the cache were created on its device.
    delete g_font14B;
    delete g_font12;
    delete g_textureCache;
    g_font14B = nullptr;
    g_font12 = nullptr;
    g_textureCache = nullptr;
    dx.reset();
    DestroyWindow(window);
    g_hWnd = nullptr;
    return exitCode;
}

}  // namespace

int main() {
    g_log.Open("Log.txt");
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!RegisterDemoClass(instance)) {
        std::fprintf(stderr, "brelk_demo: the window class cannot be registered (%lu)\n",
                     static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    HWND window = CreateDemoWindow(instance);
    // The fallback is taken when window creation fails and BRELK_SCRIPT is not set. Its mere
    // presence counts, even with an empty value; the failure is then reported below instead.
    if (!window && !std::getenv("BRELK_SCRIPT")) {
        std::string error;
        std::printf("No display: rendering headless.\n");
        std::fflush(stdout);
        platform::UseScriptedWindowLayer(kHeadlessScript, &error);
        RegisterDemoClass(instance);
        window = CreateDemoWindow(instance);
    }
    if (!window) {
        std::fprintf(stderr, "brelk_demo: the window cannot be created (%lu)\n",
                     static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    const int exitCode = RunWindow(window);
    UnregisterClassA(kClassName, instance);
    return exitCode;
}
