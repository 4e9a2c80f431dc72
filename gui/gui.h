// The widget container: the widgets in the order they were added, and the
// callback through which widget events and keys reach the world.
#pragma once

#include <vector>

#include "drawables/object.h"
#include <windows.h>

// Event codes of the keyboard; the parameter is the virtual-key code.
constexpr int kKeyDownEvent = 14;
constexpr int kKeyUpEvent = 15;

class cGUI {
public:
    using EventCallback = void (*)(int eventId, int param);

    cGUI() = default;
    cGUI(const cGUI&) = delete;
    cGUI& operator=(const cGUI&) = delete;

    // Appends the widget (not owned) and returns its index.
    int Add(cObject* widget);
    // Shows or hides the widget at an index Add returned; other indices are ignored.
    void SetVisible(int index, bool visible);
    // Draws every visible widget in index order, later ones over earlier ones.
    void DrawAll();

    // Key delivery, called by the window procedure for WM_KEYDOWN and
    // WM_KEYUP: the callback, if set, gets code 14 (down, repeated while held)
    // or 15 (up) with the virtual-key code.
    void KeyDown(WPARAM virtualKey);
    void KeyUp(WPARAM virtualKey);

    std::vector<cObject*> m_Widgets;  // not owned
    int m_Count = 0;
    EventCallback m_Callback = nullptr;
};
