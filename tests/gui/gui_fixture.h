// The fixture of the widget tests: a software device, a texture cache, a
// scratch folder that is the working directory (so ".\Graphics\..." names
// resolve into it), frame pictures and a small bitmap font written there, an
// empty widget container set as g_gui, and a recorder of raised events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/gui.h"
#include "platform/d3d9.h"
#include "tests/support/device/test_device.h"
#include "tests/support/temp_dir.h"

class cButton;
class cFont;
class cObject;
class cTextureCache;

// Glyphs of the test font: every glyph is this wide and high, no padding.
constexpr int kGlyphWidth = 8;
constexpr int kLineHeight = 12;

// Widget pictures of the tests.
constexpr int kButtonWidth = 25;
constexpr int kButtonHeight = 20;

// What the callback and the widgets' own handlers received, in order:
// "event 3 0" for the container callback, "click 3" for m_OnClick.
extern std::vector<std::string> g_raised;
void RecordEvent(int eventId, int param);
void RecordClick(int eventId);

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A picture base name used by no other picture of the test.
    std::string UniqueName(const std::string& stem);
    // Writes frames name00.png ... of one size into Graphics/ and returns the
    // base name the program would use, ".\Graphics\name".
    std::string WriteFrames(const std::string& name, int frames, int width, int height);
    // The slider pictures under the names the slider constructors load.
    void WriteSliderPictures(int frames, int knobWidth, int knobHeight);

    // Keeps the object alive until the test ends.
    template <typename T>
    T* Keep(T* object) {
        m_Objects.emplace_back(object);
        return object;
    }
    // A widget of class T from a picture of `frames` frames, placed and added to the GUI.
    template <typename T>
    T* AddWidget(float x, float y, int eventId, int frames = 2) {
        const std::string base = WriteFrames(UniqueName("Widget"), frames, kButtonWidth, kButtonHeight);
        T* widget = Keep(new T(base.c_str(), m_Device));
        Place(widget, x, y, eventId);
        return widget;
    }
    void Place(cButton* widget, float x, float y, int eventId);

    // The mouse as the window procedure drives it.
    static void MoveTo(int x, int y);
    static void Press(int x, int y);
    static void Release(int x, int y);
    static void Click(int x, int y);

    // Opens a scene (drawing needs one) if none is open and counts the draw
    // calls the device receives from now on.
    void StartDrawCount();
    int DrawCount();

    TempDir m_Dir;
    std::string m_OldDirectory;
    TestDevice m_TestDevice;
    IDirect3DDevice9* m_Device = nullptr;
    int m_Pictures = 0;
    bool m_InScene = false;
    cFont* m_Font = nullptr;
    cGUI m_GUI;
    std::vector<std::unique_ptr<cObject>> m_Objects;
};
