// Present from two threads on one multithreaded device in the headless
// window, as the loading screen presents while the main thread works: every
// call succeeds, every picture counts as one pass, and the last picture is
// one of the two threads' whole pictures.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/headless/script.h"
#include "tests/platform/graphics/test_support.h"
#include "tests/platform/win32/window_test_support.h"

namespace {

constexpr int kPassesPerThread = 60;
constexpr uint32_t kFirstColour = 0xFF00A918;
constexpr uint32_t kSecondColour = 0xFF1830C0;

// One thread's passes: clear to its colour and present. No scene: a scene is
// the device's, not a thread's, so two threads cannot each hold one.
void PresentPasses(IDirect3DDevice9* device, uint32_t colour, std::atomic<int>* failures) {
    for (int pass = 0; pass < kPassesPerThread; ++pass) {
        *failures += device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 0.0f, 0) != D3D_OK;
        *failures += device->Present(nullptr, nullptr, nullptr, nullptr) != D3D_OK;
    }
}

TEST_F(HeadlessWindowTest, ThreadsPresentingTogetherEachCountAPass) {
    // The script has not started (nobody asked for a message): the pass rate
    // is the default one.
    HWND window = Open("wait 1\n");
    graphics_test::TestDevice test(D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, window);
    ASSERT_NE(test.device, nullptr);
    LARGE_INTEGER frequency;
    LARGE_INTEGER before;
    LARGE_INTEGER after;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);

    std::atomic<int> failures{0};
    std::thread loader(PresentPasses, test.device, kSecondColour, &failures);
    PresentPasses(test.device, kFirstColour, &failures);
    loader.join();

    QueryPerformanceCounter(&after);
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(2 * kPassesPerThread * (frequency.QuadPart / platform::headless::kDefaultRate),
              after.QuadPart - before.QuadPart);
    // A Clear of one thread may land between the other's Clear and Present,
    // but every picture is cleared whole: both corners show the same colour.
    const std::vector<uint32_t> pixels = test.Pixels();
    const uint32_t corner = pixels.front();
    EXPECT_TRUE(corner == kFirstColour || corner == kSecondColour) << std::hex << corner;
    EXPECT_EQ(corner, pixels.back());
}

}  // namespace
