// The widget base: a sprite with a little interaction state. cButton itself is
// the push button; check boxes and radio buttons differ only in their kind and
// in how SetCheckedWithFrame shows the checked state.
#pragma once

#include "drawables/sprite.h"
#include <d3d9.h>

// The kind ids GetType answers; the mouse handlers dispatch on them.
constexpr int kPushButtonKind = 0;
constexpr int kHorizontalSliderKind = 1;
constexpr int kLabelKind = 2;
constexpr int kCheckBoxKind = 3;
constexpr int kRadioButtonKind = 4;
constexpr int kRadioLabelKind = 5;
constexpr int kCheckLabelKind = 6;
constexpr int kVerticalSliderKind = 8;

// Widget pictures: frame 0 normal, frame 1 pressed or checked.
constexpr int kNormalFrame = 0;
constexpr int kPressedFrame = 1;

// The event id of a widget nobody assigns one to; never a radio group number.
constexpr int kNoEvent = -1;

class cButton : public cObject2D {
public:
    // No device and no picture (labels are built on it).
    cButton();
    // Loads the PNG frames of baseName, counting their bytes in g_bytesLoaded.
    cButton(const char* baseName, IDirect3DDevice9* device);

    int GetType() override;

    // Appended virtual operations, in this slot order.
    virtual void SetValue(float v);
    virtual float GetValue();
    virtual void SetChecked(bool b);
    // Here only SetChecked; check and radio buttons also show the state.
    virtual void SetCheckedWithFrame(bool b);

    // Shows the given frame if the sprite has it; otherwise the current frame stays.
    void ShowFrame(int frame);

    bool m_Pressed = false;  // a press began on it and no release has ended it yet; sliders: dragged
    bool m_Checked = false;
    int m_EventId = kNoEvent;      // push buttons and sliders: event; radio buttons: group
    cButton* m_Partner = nullptr;  // labels: the button they act on
    float m_Value = 0.0f;
    int m_Range = 0;               // sliders: track length in pixels
    const char* m_Text = nullptr;  // labels: not owned
    float m_EndValue = 0.0f;
    float m_StartValue = 0.0f;
    void (*m_OnClick)(int eventId) = nullptr;
};

// A check box: a click toggles it.
class cCheckButton : public cButton {
public:
    cCheckButton(const char* baseName, IDirect3DDevice9* device);

    int GetType() override;
    void SetCheckedWithFrame(bool b) override;
};

// A radio button: a click checks it and unchecks the rest of its group, the
// widgets of the same container with the same m_EventId.
class cRadioButton : public cCheckButton {
public:
    cRadioButton(const char* baseName, IDirect3DDevice9* device);

    int GetType() override;
};
