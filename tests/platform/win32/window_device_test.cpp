// The window layer under the software device, run as the program's main loop
// runs it: pictures reach the headless window, the pass rate is exactly the
// script's, and minimising loses the device until it is reset.
#include <gtest/gtest.h>

#include "platform/codec/png_file.h"
#include "tests/platform/graphics/test_support.h"
#include "tests/platform/win32/window_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

// Tells the kinds of pass apart. Each rendered pass adds one entry to rates; passes on a lost
// device add none.
struct LoopCounts {
    int rendered = 0;
    int lostPasses = 0;
    int resets = 0;
    std::vector<double> rates;
};

// Message loop, device check and rendered pass, in the program's order.
LoopCounts RunProgramLoop(IDirect3DDevice9* device, HWND window) {
    LoopCounts counts;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    MSG message = {};
    // The bound turns a quit message that never comes into a failure. A handled message uses up a
    // turn as well.
    for (int pass = 0; pass < 10000; ++pass) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return counts;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            // Goes back for the next message, so the queue is empty before anything is rendered.
            continue;
        }
        const HRESULT state = device->TestCooperativeLevel();
        if (state == D3DERR_DEVICELOST) {
            ++counts.lostPasses;
            // While the device is lost nothing is presented, and it is this sleep that moves the
            // script's wait forward. Without it the window would stay minimised.
            Sleep(1);
            continue;
        }
        // A successful reset falls through to the rendering below, so the same turn counts as a
        // reset and as a rendered pass.
        if (state == D3DERR_DEVICENOTRESET) {
            D3DPRESENT_PARAMETERS parameters = graphics_test::ProgramParameters(window);
            parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
            if (device->Reset(&parameters) == D3D_OK) {
                ++counts.resets;
            }
        }
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        // The clock is read around the drawing and Present only. The rate is ticks per second
        // divided by the ticks of this pass: a fiftieth of a second gives 50.0.
        QueryPerformanceCounter(&start);
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00A918, 0.0f, 0);
        device->EndScene();
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        QueryPerformanceCounter(&end);
        ++counts.rendered;
        counts.rates.push_back(double(frequency.QuadPart) / double(end.QuadPart - start.QuadPart));
    }
    ADD_FAILURE() << "the loop did not end";
    return counts;
}

TEST_F(HeadlessWindowTest, ProgramLoopWithTheSoftwareDevice) {
    TempDir dir;
    const std::string shot = dir.File("shot.png");
    HWND window = Open("rate 50\nwait 2\nscreenshot " + shot + "\nminimise\nwait 3\nrestore\nwait 2\n");
    graphics_test::TestDevice test(D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, window);
    ASSERT_NE(test.device, nullptr);

    LoopCounts counts = RunProgramLoop(test.device, window);
    // Two pictures for the first wait, one for the screenshot and two after the restore. The three
    // minimised passes appear as lostPasses.
    EXPECT_EQ(counts.rendered, 2 + 1 + 2);
    EXPECT_EQ(counts.lostPasses, 3);
    EXPECT_EQ(counts.resets, 1);
    for (double rate : counts.rates) {
        // Exact equality holds only if a pass takes precisely its share of the scripted clock,
        // with no real time mixed in.
        EXPECT_EQ(rate, 50.0);
    }

    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::string error;
    ASSERT_TRUE(platform::codec::ReadPngFile(shot, &pixels, &width, &height, &error)) << error;
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    // The pixel in the middle, row 384 and column 512, has the colour the loop clears to.
    EXPECT_EQ(pixels[384 * 1024 + 512], 0xFF00A918u);
}

// A window minimised and restored while the program blocked in its message
// loop (no device call in between) still leaves the device to be reset.
TEST_F(HeadlessWindowTest, MinimiseThatNoDeviceCallSawStillLosesTheDevice) {
    // The deactivation comes first so that the program is already inactive, and blocks in
    // GetMessageA, when the window is minimised.
    HWND window = Open("deactivate\nminimise\nrestore\nwait 1\n");
    graphics_test::TestDevice test(D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, window);
    ASSERT_NE(test.device, nullptr);
    // The last device call before the messages: it fixes the starting state as good, so the loss
    // found later must come from the minimising.
    ASSERT_EQ(test.device->TestCooperativeLevel(), D3D_OK);

    MSG message = {};
    bool restored = false;
    for (int i = 0; i < 10 && !restored; ++i) {
        ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
        // A plain WA_ACTIVE marks the restore. No device call may be added to this loop, or the
        // test would no longer cover its case.
        restored = message.message == WM_ACTIVATE && message.wParam == WA_ACTIVE;
        DispatchMessageA(&message);
    }
    ASSERT_TRUE(restored);

    HRESULT state = test.device->TestCooperativeLevel();
    // The device may report the loss once before it asks for the reset, so either sequence is
    // accepted.
    if (state == D3DERR_DEVICELOST) {
        state = test.device->TestCooperativeLevel();
    }
    EXPECT_EQ(state, D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS parameters = graphics_test::ProgramParameters(window);
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    EXPECT_EQ(test.device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(test.device->TestCooperativeLevel(), D3D_OK);
}

}  // namespace
