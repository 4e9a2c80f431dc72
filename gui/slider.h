// Sliders: a knob dragged along a track. The knob's offset in pixels from the
// track's start (m_Value) maps linearly to the slider's value.
#pragma once

#include "gui/button.h"
#include <d3d9.h>

// Slider pictures: frame 0 the knob, frame 1 the dragged knob, frame 2 the track.
constexpr int kKnobFrame = 0;
constexpr int kDraggedKnobFrame = 1;
constexpr int kTrackFrame = 2;

// Horizontal: offset 0 at the left end gives m_StartValue, offset m_Range
// gives m_EndValue.
class cSlideButton : public cButton {
public:
    // Track 200 pixels long, knob at the left end.
    cSlideButton(IDirect3DDevice9* device, float endValue, float startValue);

    int GetType() override;
    // Offset to value; a zero-length track always gives the start value.
    float GetValue() override;
    // Value to offset, unclamped; equal end values put the knob at offset 0.
    void SetValue(float v) override;
    // Draws the track stretched from the position, then the knob centred at
    // x + m_Value, and puts the slider back at its position.
    HRESULT Render() override;
};

// Vertical: offset 0 at the top gives m_TopValue, offset m_Range at the
// bottom gives m_BottomValue.
class cInvVSlideButton : public cButton {
public:
    cInvVSlideButton(IDirect3DDevice9* device, float bottomValue, float topValue, int range);

    int GetType() override;
    float GetValue() override;
    void SetValue(float v) override;
    HRESULT Render() override;

    float m_BottomValue = 0.0f;
    float m_TopValue = 0.0f;
};
