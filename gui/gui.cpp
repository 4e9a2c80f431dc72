/*
 * Keeps widgets in the order added, draws the visible ones and forwards key messages to a single
 * callback. Keys are dropped while no callback is set.
 */
#include "gui/gui.h"

#include "gui/entry_list.h"

int cGUI::Add(cObject* widget) {
    return AddEntry(m_Widgets, m_Count, widget);
}

void cGUI::SetVisible(int index, bool visible) {
    SetEntryVisible(m_Widgets, index, visible);
}

void cGUI::DrawAll() {
    // AddEntry sets m_Count from the list's size, so entries must be appended through Add to be
    // drawn.
    for (int i = 0; i < m_Count; ++i) {
        cObject* widget = EntryAt(m_Widgets, i);
        if (widget && widget->m_Visible) {
            widget->Draw();
        }
    }
}

void cGUI::KeyDown(WPARAM virtualKey) {
    if (m_Callback) {
        m_Callback(kKeyDownEvent, static_cast<int>(virtualKey));
    }
}

void cGUI::KeyUp(WPARAM virtualKey) {
    if (m_Callback) {
        m_Callback(kKeyUpEvent, static_cast<int>(virtualKey));
    }
}
