/*
 * Builds a complete world for each test, drives it without the main loop and checks what it draws.
 * SetUp makes the working folder, then the global resources, then the world, and TearDown undoes
 * this in reverse. Passes and clicks work through the same globals as the program (g_gui,
 * g_frameRate and the mouse position), so the helpers set these before each call that depends on
 * them. Frames are read from the back buffer and compared with reference pictures.
 */
#include "tests/support/world_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/program_lifetime.h"
#include "core/globals.h"
#include "device/directx.h"
#include "drawables/sprite.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/mouse.h"
#include "gui/viewport.h"
#include "platform/codec/png_file.h"
#include "platform/graphics_platform.h"
#include "simulation/world_ids.h"

namespace {

// A channel may differ by this much (filtering rounding)...
constexpr int kChannelTolerance = 24;
// ...and this share of pixels may differ by more.
constexpr double kOutlierShare = 0.002;

int Channel(uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

int MaxChannelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16}) {
        most = std::max(most, std::abs(Channel(a, shift) - Channel(b, shift)));
    }
    return most;
}

}  // namespace

// A number outside the four cases still gets a usable name, such as "mode" followed by the number.
std::string ModeName(int mode) {
    switch (mode) {
        case kSpringMode:
            return "spring";
        case kVentilatorMode:
            return "ventilator";
        case kRestMode:
            return "rest";
        case kMovementMode:
            return "movement";
        default:
            break;
    }
    return "mode" + std::to_string(mode);
}

// The folder comes first because it changes the working folder and opens the log, which everything
// created after it runs with. The window handle is merely non-null; no window is created for it.
void WorldTest::SetUp() {
    m_Folder = std::make_unique<WorkingFolder>(WorkingFolder::Pictures::kCopied);
    g_hWnd = reinterpret_cast<HWND>(0x1);
    CreateGlobalResources();
    // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs, with
    // world null.
    ASSERT_NE(g_dx->device, nullptr);
    g_bytesLoaded = 0;
    g_frameRate = 0.0;
    world = new cSimulation;
    g_world = world;
}

void WorldTest::TearDown() {
    ReleaseGlobalResources();  // the world is g_world
    world = nullptr;
    g_hWnd = nullptr;
    g_frameRate = 0.0;
    // Reset last, so the log stays open and the working folder in place while the resources are
    // released.
    m_Folder.reset();
}

// The rate is stored before FrameUpdate, which steps by its inverse: 100 gives a step of 0.01.
// Direct3D 9 drawing has to happen between BeginScene and EndScene. Nothing is presented here, so
// Frame can read the picture afterwards.
void WorldTest::Pass(double rate) {
    IDirect3DDevice9* device = g_dx->device;
    g_frameRate = rate;
    device->BeginScene();
    g_gui = world->m_GUI;
    world->FrameUpdate();
    device->EndScene();
}

void WorldTest::Passes(int count, double rate) {
    for (int i = 0; i < count; ++i) {
        Pass(rate);
    }
}

// The state is checked before each pass: a world already halted returns true without a pass, and a
// halt in the last allowed pass still counts.
bool WorldTest::RunUntilHalted(int limit, double rate) {
    for (int i = 0; i < limit && world->m_Running; ++i) {
        Pass(rate);
    }
    return !world->m_Running;
}

// The handlers take no arguments, so the GUI and position go into globals first. No pass is run
// here; a changed picture needs a later Pass.
void WorldTest::Click(int x, int y) {
    g_gui = world->m_GUI;
    g_mouseX = x;
    g_mouseY = y;
    OnMouseMove();
    OnMouseDown();
    OnMouseUp();
}

void WorldTest::ClickWidget(int index) {
    cButton* w = Widget(index);
    Click(static_cast<int>(w->m_Position.x + w->GetWidth() / 2),
          static_cast<int>(w->m_Position.y + w->GetHeight() / 2));
}

// The cast is unchecked, so the index must belong to a widget that really is a cButton.
cButton* WorldTest::Widget(int index) const {
    return static_cast<cButton*>(world->m_GUI->m_Widgets.at(index));
}

cObject* WorldTest::SceneObject(int index) const {
    return world->mainVP->m_Objects.at(index);
}

// Splits at line feeds and drops one carriage return before each. The relative name works only
// while the fixture's working folder is current.
std::vector<std::string> WorldTest::LogLines() const {
    std::ifstream in("Log.txt", std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<uint32_t> WorldTest::Frame() const {
    int width = 0;
    int height = 0;
    return platform::ReadBackBuffer(g_dx->device, &width, &height);
}

float WorldTest::CentreX(cObject* ball) const {
    return ball->m_Position.x + ball->GetWidth() / 2;
}

float WorldTest::CentreY(cObject* ball) const {
    return ball->m_Position.y + ball->GetHeight() / 2;
}

void WorldTest::ExpectFrameMatches(const std::string& name) const {
    constexpr int kWidth = 1024;
    constexpr int kHeight = 768;
    const std::vector<uint32_t> frame = Frame();
    ASSERT_EQ(frame.size(), size_t{kWidth} * kHeight);
    const std::string reference = std::string(BRELK_REFERENCE_DIR) + "/" + name + ".png";
    std::string error;
    const char* update = std::getenv("BRELK_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(platform::codec::WritePngFile(reference, frame.data(), kWidth, kHeight, kWidth, &error)) << error;
        return;
    }
    std::vector<uint32_t> expected;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(platform::codec::ReadPngFile(reference, &expected, &width, &height, &error))
        << error << " (scripts/update-references makes the reference pictures)";
    // The pixel count alone would let a picture of 768 by 1024 through, so both sides are checked.
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    size_t outliers = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        if (MaxChannelDifference(frame[i], expected[i]) > kChannelTolerance) {
            ++outliers;
        }
    }
    const double share = static_cast<double>(outliers) / static_cast<double>(frame.size());
    // The frame has 786432 pixels, so 0.002 allows 1572 outliers and 1573 fail.
    if (share > kOutlierShare) {
        // Saved in the working folder from before SetUp, not in the test's scratch folder.
        const std::string actual = (m_Folder->Previous() / (name + ".actual.png")).string();
        platform::codec::WritePngFile(actual, frame.data(), kWidth, kHeight, kWidth, &error);
        ADD_FAILURE() << name << ": " << outliers << " pixels differ from the reference by more than "
                      << kChannelTolerance << " levels; this frame is saved as " << actual;
    }
}
