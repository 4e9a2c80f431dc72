/*
 * Keeps a widget's value and checked state and, for check boxes and radio buttons, matches the
 * picture to that state. SetCheckedWithFrame stores the state through SetChecked, then
 * cCheckButton's override picks the frame; cRadioButton inherits this.
 */
#include "gui/button.h"

#include "core/globals.h"

namespace {
constexpr int kPngFrames = 0;
}

cButton::cButton() = default;

cButton::cButton(const char* baseName, IDirect3DDevice9* device)
    : cObject2D(baseName ? baseName : "", device, &g_bytesLoaded, kPngFrames) {}

int cButton::GetType() {
    return kPushButtonKind;
}

void cButton::SetValue(float v) {
    m_Value = v;
}

float cButton::GetValue() {
    return m_Value;
}

void cButton::SetChecked(bool b) {
    m_Checked = b;
}

void cButton::SetCheckedWithFrame(bool b) {
    SetChecked(b);
}

void cButton::ShowFrame(int frame) {
    // Render uses m_CurrentFrame as an index, so a missing frame is refused. A check box with one
    // picture still changes its state but keeps showing frame 0.
    if (frame >= 0 && m_FrameCount > frame) {
        m_CurrentFrame = frame;
    }
}

cCheckButton::cCheckButton(const char* baseName, IDirect3DDevice9* device) : cButton(baseName, device) {}

int cCheckButton::GetType() {
    return kCheckBoxKind;
}

void cCheckButton::SetCheckedWithFrame(bool b) {
    SetChecked(b);
    ShowFrame(b ? kPressedFrame : kNormalFrame);
}

cRadioButton::cRadioButton(const char* baseName, IDirect3DDevice9* device) : cCheckButton(baseName, device) {}

int cRadioButton::GetType() {
    return kRadioButtonKind;
}
