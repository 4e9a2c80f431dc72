/*
 * Builds the surroundings a widget needs and drives them the way a user would. SetUp points the
 * program's globals at objects made for one test, and TearDown clears them and frees things in
 * reverse: widgets, then font, then texture cache. In between, a test writes pictures, places
 * widgets in the container and calls the mouse helpers, which store the position in g_mouseX and
 * g_mouseY before they call the handler. Whatever the widgets raise is collected as text in
 * g_raised, in order of arrival.
 */
#include "tests/gui/gui_fixture.h"

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "core/globals.h"
#include "drawables/font.h"
#include "drawables/texture_cache.h"
#include "gui/button.h"
#include "gui/mouse.h"
#include "platform/graphics_platform.h"
#include "tests/support/fnt_file.h"

// Shared by all tests in the process, so SetUp empties it.
std::vector<std::string> g_raised;

// Tests compare this text literally: event 5 with parameter 0 must read "event 5 0".
void RecordEvent(int eventId, int param) {
    g_raised.push_back("event " + std::to_string(eventId) + " " + std::to_string(param));
}

void RecordClick(int eventId) {
    g_raised.push_back("click " + std::to_string(eventId));
}

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr int kFontTextureWidth = 256;
constexpr int kFontTextureHeight = 16;

// A .FNT file whose every glyph is kGlyphWidth x kLineHeight texels of a
// white picture, with scale 1 and no padding.
void WriteTestFont(const std::string& path, const std::string& picturePath) {
    const std::vector<uint32_t> pixels(kFontTextureWidth * kFontTextureHeight, kOpaqueWhite);
    std::string error;
    ASSERT_TRUE(platform::SavePixelsPNG(pixels.data(), kFontTextureWidth, kFontTextureHeight, picturePath, &error))
        << error;
    FntFile font;
    font.textureWidth = kFontTextureWidth;
    font.textureHeight = kFontTextureHeight;
    font.SetAllGlyphs(kGlyphWidth, kLineHeight);
    // The font file carries the picture's bytes inside it, so the PNG has to be saved before this
    // point.
    font.picture = ReadBytes(picturePath);
    WriteBytes(path, BuildFnt(font));
}

}  // namespace

void GuiTest::SetUp() {
    m_OldDirectory = std::filesystem::current_path().string();
    std::filesystem::current_path(m_Dir.Path());
    std::filesystem::create_directories("Graphics");

    m_Device = m_TestDevice.Get();
    ASSERT_NE(m_Device, nullptr);
    g_textureCache = new cTextureCache(m_Device);

    WriteTestFont("Graphics/Test.FNT", "font-picture.png");
    m_Font = new cFont(m_Device, ".\\Graphics\\Test.FNT");
    g_font12 = m_Font;

    g_gui = &m_GUI;
    m_GUI.m_Callback = RecordEvent;
    g_mouseX = 0;
    g_mouseY = 0;
    g_frameRate = 0.0;
    g_raised.clear();
}

void GuiTest::TearDown() {
    g_gui = nullptr;
    g_font12 = nullptr;
    // StartDrawCount leaves its scene open, so it is closed here while the device pointer is still
    // set.
    if (m_InScene) {
        m_Device->EndScene();
        m_InScene = false;
    }
    m_Objects.clear();
    delete m_Font;
    m_Font = nullptr;
    delete g_textureCache;
    g_textureCache = nullptr;
    m_Device = nullptr;
    g_frameRate = 0.0;
    // m_Dir is destroyed only after TearDown, and by then the process has left that folder.
    std::filesystem::current_path(m_OldDirectory);
}

std::string GuiTest::UniqueName(const std::string& stem) {
    // The first call with "Widget" gives "Widget_0_", and WriteFrames makes "Widget_0_00.png" of
    // it. The last underscore keeps counter and frame number apart.
    return stem + "_" + std::to_string(m_Pictures++) + "_";
}

std::string GuiTest::WriteFrames(const std::string& name, int frames, int width, int height) {
    for (int i = 0; i < frames; ++i) {
        // Each frame its own colour, so that the frames are different pictures.
        const uint32_t color = 0xFF000000u | static_cast<uint32_t>(0x202020 * (i + 1));
        const std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, color);
        const std::string file = "Graphics/" + name + (i < 10 ? "0" : "") + std::to_string(i) + ".png";
        std::string error;
        EXPECT_TRUE(platform::SavePixelsPNG(pixels.data(), width, height, file, &error)) << error;
    }
    return ".\\Graphics\\" + name;
}

void GuiTest::WriteSliderPictures(int frames, int knobWidth, int knobHeight) {
    WriteFrames("SlideButton", frames, knobWidth, knobHeight);
    WriteFrames("InvSlideButton", frames, knobWidth, knobHeight);
}

void GuiTest::Place(cButton* widget, float x, float y, int eventId) {
    widget->SetPosition(x, y, 0.0f);
    widget->m_EventId = eventId;
    // The container gets a plain pointer; ownership stays with m_Objects when the widget came
    // through Keep.
    m_GUI.Add(widget);
}

void GuiTest::MoveTo(int x, int y) {
    g_mouseX = x;
    g_mouseY = y;
    OnMouseMove();
}

void GuiTest::Press(int x, int y) {
    MoveTo(x, y);
    OnMouseDown();
}

void GuiTest::Release(int x, int y) {
    MoveTo(x, y);
    OnMouseUp();
}

void GuiTest::Click(int x, int y) {
    Press(x, y);
    Release(x, y);
}

void GuiTest::StartDrawCount() {
    // A second count in the same test reuses the open scene, since Direct3D 9 does not allow
    // nested ones.
    if (!m_InScene) {
        m_InScene = m_Device->BeginScene() == D3D_OK;
    }
    platform::StartDrawRecord(m_Device);
}

int GuiTest::DrawCount() {
    // Counts draw calls, not triangles: a label of four glyphs is one.
    return static_cast<int>(platform::GetDrawRecord(m_Device).draws.size());
}
