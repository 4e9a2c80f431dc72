#include "gui/mouse.h"

#include <climits>
#include <cmath>

#include "core/globals.h"
#include "gui/button.h"
#include "gui/entry_list.h"
#include "gui/gui.h"
#include "gui/slider.h"

namespace {

// A rectangle of whole pixels; both edges belong to it.
struct PixelRect {
    int left;
    int right;
    int top;
    int bottom;

    bool Contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

// Truncation toward zero, kept inside the int range so that no value makes
// the conversion undefined; a value that is not a number gives 0.
int TruncToInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(v);
}

// Bounds formed in double precision and truncated one by one.
PixelRect MakeRect(double left, double top, double width, double height) {
    return {TruncToInt(left), TruncToInt(left + width), TruncToInt(top), TruncToInt(top + height)};
}

// From the position to the position plus the widget's size. For a slider that
// is a knob-sized rectangle at the track's start.
PixelRect WidgetRect(cButton& w) {
    return MakeRect(w.m_Position.x, w.m_Position.y, w.GetWidth(), w.GetHeight());
}

// The knob where it is drawn: centred at x + m_Value.
PixelRect HorizontalKnobRect(cButton& w) {
    const double width = w.GetWidth();
    const double left = static_cast<double>(w.m_Position.x) + w.m_Value - 0.5 * width;
    return MakeRect(left, w.m_Position.y, width, w.GetHeight());
}

// The knob where it is drawn: centred at y + m_Value.
PixelRect VerticalKnobRect(cButton& w) {
    const double height = w.GetHeight();
    const double top = static_cast<double>(w.m_Position.y) + w.m_Value - 0.5 * height;
    return MakeRect(w.m_Position.x, top, w.GetWidth(), height);
}

// The knob offset under the cursor, kept on the track.
float ClampToTrack(double offset, int range) {
    const float knob = static_cast<float>(offset);
    if (knob < 0.0f) {
        return 0.0f;
    }
    if (knob > static_cast<float>(range)) {
        return static_cast<float>(range);
    }
    return knob;
}

// The widget at index i; null for an empty entry or a drawable that is not a widget.
cButton* WidgetAt(cGUI& gui, int i) {
    return dynamic_cast<cButton*>(EntryAt(gui.m_Widgets, i));
}

// Forgets the press of every widget of the group except the one at `except`.
void ClearGroupPress(cGUI& gui, int except, int group) {
    for (int j = 0; j < gui.m_Count; ++j) {
        cButton* other = WidgetAt(gui, j);
        if (j != except && other && other->m_EventId == group) {
            other->m_Pressed = false;
        }
    }
}

// Checks the radio button and unchecks every other widget of its group.
void CheckRadio(cGUI& gui, cButton& radio) {
    radio.ShowFrame(kPressedFrame);
    radio.SetChecked(true);
    for (int j = 0; j < gui.m_Count; ++j) {
        cButton* other = WidgetAt(gui, j);
        if (other && other != &radio && other->m_EventId == radio.m_EventId) {
            other->SetChecked(false);
            other->ShowFrame(kNormalFrame);
        }
    }
}

void ToggleCheck(cButton& check) {
    if (check.m_Checked) {
        check.ShowFrame(kNormalFrame);
        check.SetChecked(false);
    } else {
        check.ShowFrame(kPressedFrame);
        check.SetChecked(true);
    }
}

// A release ends every drag and every pressed look. Only a visible push
// button or slider raises its event: hidden ones (the buttons behind the info
// screen) must not start or reset a run nobody can see. Visibility is read
// when the loop reaches the widget, after the callbacks of lower indices.
// A push button raises it only to end a press that began on it, so a drag
// that ends over a button (the spring knob let go over Left) leaves it be.
void ReleaseButtonOrSlider(cGUI& gui, cButton& w, int mouseX, int mouseY) {
    const bool pressedHere = w.m_Pressed;
    w.m_Pressed = false;
    w.ShowFrame(kNormalFrame);
    if (!w.m_Visible || !WidgetRect(w).Contains(mouseX, mouseY)) {
        return;
    }
    if (w.GetType() == kPushButtonKind && !pressedHere) {
        return;
    }
    const int eventId = w.m_EventId;
    if (gui.m_Callback) {
        gui.m_Callback(eventId, 0);
    }
    if (w.m_OnClick) {
        w.m_OnClick(eventId);
    }
}

// What every handler does: scan the widgets of g_gui in index order with the
// cursor position of the last move; nothing without a container.
template <typename Visit>
void ForEachWidget(Visit visit) {
    if (!g_gui) {
        return;
    }
    cGUI& gui = *g_gui;
    const int mouseX = g_mouseX;
    const int mouseY = g_mouseY;
    for (int i = 0; i < gui.m_Count; ++i) {
        cButton* w = WidgetAt(gui, i);
        if (w) {
            visit(gui, i, *w, mouseX, mouseY);
        }
    }
}

void MoveWidget(cButton& w, int mouseX, int mouseY) {
    if (!w.m_Pressed) {
        return;
    }
    const int kind = w.GetType();
    if (kind == kHorizontalSliderKind) {
        w.m_Value = ClampToTrack(mouseX - static_cast<double>(w.m_Position.x), w.m_Range);
    } else if (kind == kVerticalSliderKind) {
        w.m_Value = ClampToTrack(mouseY - static_cast<double>(w.m_Position.y), w.m_Range);
    }
}

void PressWidget(cGUI& gui, int i, cButton& w, int mouseX, int mouseY) {
    if (!w.m_Visible) {
        return;
    }
    switch (w.GetType()) {
        case kHorizontalSliderKind:
            if (HorizontalKnobRect(w).Contains(mouseX, mouseY)) {
                w.m_Pressed = true;
                w.ShowFrame(kDraggedKnobFrame);
                w.m_Value = ClampToTrack(mouseX - static_cast<double>(w.m_Position.x), w.m_Range);
            }
            break;
        case kVerticalSliderKind:
            if (VerticalKnobRect(w).Contains(mouseX, mouseY)) {
                w.m_Pressed = true;
                w.ShowFrame(kDraggedKnobFrame);
                w.m_Value = ClampToTrack(mouseY - static_cast<double>(w.m_Position.y), w.m_Range);
            }
            break;
        case kPushButtonKind:
            // Every press decides anew, so a press whose release went unseen
            // (let go outside the window) is not carried into the next click.
            w.m_Pressed = WidgetRect(w).Contains(mouseX, mouseY);
            if (w.m_Pressed) {
                w.ShowFrame(kPressedFrame);
            }
            break;
        case kCheckBoxKind:
        case kCheckLabelKind:
            if (WidgetRect(w).Contains(mouseX, mouseY)) {
                w.m_Pressed = true;
            }
            break;
        case kRadioButtonKind:
            if (WidgetRect(w).Contains(mouseX, mouseY)) {
                w.m_Pressed = true;
                ClearGroupPress(gui, i, w.m_EventId);
            }
            break;
        case kRadioLabelKind:
            if (WidgetRect(w).Contains(mouseX, mouseY)) {
                w.m_Pressed = true;
                if (w.m_Partner) {
                    ClearGroupPress(gui, i, w.m_Partner->m_EventId);
                }
            }
            break;
        default:
            break;
    }
}

void ReleaseWidget(cGUI& gui, cButton& w, int mouseX, int mouseY) {
    const int kind = w.GetType();
    if (kind == kPushButtonKind || kind == kHorizontalSliderKind || kind == kVerticalSliderKind) {
        ReleaseButtonOrSlider(gui, w, mouseX, mouseY);
        return;
    }
    // The other kinds act only on a release over a visible widget that
    // holds a press; a hidden one keeps its press for later.
    if (!w.m_Visible || !w.m_Pressed || !WidgetRect(w).Contains(mouseX, mouseY)) {
        return;
    }
    switch (kind) {
        case kCheckBoxKind:
            w.m_Pressed = false;
            ToggleCheck(w);
            break;
        case kRadioButtonKind:
            CheckRadio(gui, w);  // the press stays until another group member is pressed
            break;
        case kRadioLabelKind:
            if (w.m_Partner) {
                CheckRadio(gui, *w.m_Partner);  // the label keeps its press
            }
            break;
        case kCheckLabelKind:
            if (w.m_Partner) {
                w.m_Pressed = false;
                ToggleCheck(*w.m_Partner);
            }
            break;
        default:
            break;
    }
}

}  // namespace

void OnMouseMove() {
    ForEachWidget([](cGUI&, int, cButton& w, int mouseX, int mouseY) { MoveWidget(w, mouseX, mouseY); });
}

void OnMouseDown() {
    ForEachWidget([](cGUI& gui, int i, cButton& w, int mouseX, int mouseY) { PressWidget(gui, i, w, mouseX, mouseY); });
}

void OnMouseUp() {
    ForEachWidget([](cGUI& gui, int, cButton& w, int mouseX, int mouseY) { ReleaseWidget(gui, w, mouseX, mouseY); });
}
