// The program's rendered passes on the headless window layer, counted for heap
// allocations: a pass of the set-up screen, of a run in flight and of the info
// screen allocates nothing once the scene has been drawn; only the vector
// diagram rebuilds its dashed helper lines and arrows in every pass.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include <gtest/gtest.h>

#include "core/globals.h"
#include "device/directx.h"
#include "simulation/simulation.h"
#include "tools/harness/headless_program.h"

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

constexpr int kCountedPasses = 20;

class PassAllocation : public ::testing::Test {
protected:
    void SetUp() override {
        m_Program = std::make_unique<HeadlessProgram>("brelk-pass-allocation", BRELK_GRAPHICS_DIR);
        ASSERT_TRUE(m_Program->LayerReady()) << m_Program->LayerError();
        ASSERT_NE(g_dx->device, nullptr);
        m_Program->BuildWorld();
    }

    void TearDown() override {
        g_counting = false;
        m_Program.reset();
    }

    static void Passes(int count) { RenderPasses(count, kSettingRate); }

    // Allocations made by the next passes.
    static long CountedPasses() {
        g_allocations = 0;
        g_counting = true;
        Passes(kCountedPasses);
        g_counting = false;
        return g_allocations.load();
    }

private:
    std::unique_ptr<HeadlessProgram> m_Program;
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
    BringToInfoScreen();
    ASSERT_TRUE(g_world->m_InfoShown);
    EXPECT_EQ(0, CountedPasses());
}

}  // namespace
