// The program's rendered passes on the headless window layer, counted for heap
// allocations: a pass of the set-up screen, of a run in flight and of the info
// screen allocates nothing once the scene has been drawn; only the vector
// diagram rebuilds its dashed helper lines and arrows in every pass.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/log.h"
#include "app/main_loop.h"
#include "device/directx.h"
#include "drawables/font.h"
#include "drawables/texture_cache.h"
#include "gui/mouse.h"
#include "platform/win32/window_platform.h"
#include "simulation/simulation.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

namespace fs = std::filesystem;

constexpr double kRate = 60.0;
constexpr int64_t kCounterFrequency = 1;
constexpr int kPassesIntoFlight = 240;  // four seconds: ball B launched and rising
constexpr int kCountedPasses = 20;
constexpr int kInfoEvent = 17;

class PassAllocation : public ::testing::Test {
protected:
    void SetUp() override {
        m_Previous = fs::current_path();
        m_Folder = fs::temp_directory_path() / ("brelk-pass-allocation-" + std::to_string(getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        fs::create_directory_symlink(BRELK_GRAPHICS_DIR, m_Folder / "Graphics");
        fs::current_path(m_Folder);
        g_log.Open("Log.txt");
        std::string error;
        ASSERT_TRUE(platform::UseScriptedWindowLayer("wait 1\n", &error)) << error;
        g_hWnd = reinterpret_cast<HWND>(0x1);
        g_dx = new cDirectX();
        ASSERT_NE(g_dx->device, nullptr);
        g_textureCache = new cTextureCache(g_dx->device);
        g_font12 = new cFont(g_dx->device, ".\\Graphics\\Arial12.FNT");
        g_font14B = new cFont(g_dx->device, ".\\Graphics\\Arial14B.FNT");
        g_bytesLoaded = 0;
        g_world = new cSimulation();
    }

    void TearDown() override {
        g_counting = false;
        if (g_world) {
            g_world->Teardown();
            delete g_world;
        }
        g_world = nullptr;
        g_eventWorld = nullptr;
        g_gui = nullptr;
        delete g_font12;
        delete g_font14B;
        delete g_textureCache;
        delete g_dx;
        g_font12 = g_font14B = nullptr;
        g_textureCache = nullptr;
        g_dx = nullptr;
        g_hWnd = nullptr;
        g_log.Close();
        platform::ResetWindowLayer();
        std::error_code error;
        fs::current_path(m_Previous, error);
        fs::remove_all(m_Folder, error);
    }

    static void Passes(int count) {
        for (int i = 0; i < count; ++i) {
            g_frameRate = kRate;
            RenderPass(kCounterFrequency);
        }
    }

    // Allocations made by the next passes.
    static long CountedPasses() {
        g_allocations = 0;
        g_counting = true;
        Passes(kCountedPasses);
        g_counting = false;
        return g_allocations.load();
    }

    static void Click(int x, int y) {
        g_mouseX = x;
        g_mouseY = y;
        OnMouseMove();
        OnMouseDown();
        OnMouseUp();
    }

private:
    fs::path m_Folder;
    fs::path m_Previous;
};

TEST_F(PassAllocation, SetUpScreenPassesAllocateNothing) {
    Passes(2);
    EXPECT_EQ(0, CountedPasses());
}

TEST_F(PassAllocation, RunInFlightWithoutTheDiagramAllocatesNothing) {
    Passes(2);
    Click(765, 618);  // Start
    Passes(kPassesIntoFlight / 2);
    ASSERT_TRUE(g_world->m_Running);
    EXPECT_EQ(0, CountedPasses());
    ASSERT_TRUE(g_world->m_Running);
}

TEST_F(PassAllocation, InfoScreenPassesAllocateNothing) {
    Passes(2);
    g_world->OnEvent(kInfoEvent);
    Passes(2);
    ASSERT_TRUE(g_world->m_InfoShown);
    EXPECT_EQ(0, CountedPasses());
}

}  // namespace
