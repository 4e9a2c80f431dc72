#include "gui/slider.h"

#include "device/directx.h"
#include "drawables/texture_cache.h"

namespace {

constexpr int kHorizontalTrackLength = 200;
// The track reaches a quarter knob beyond the knob's travel.
constexpr float kTrackOverhang = 0.251f;

// The value at offset `offset` of a track `range` pixels long running from
// `atZero` to `atRange`. A zero-length track has only its start.
float OffsetToValue(float offset, int range, float atZero, float atRange) {
    if (range == 0) {
        return atZero;
    }
    const double fraction = static_cast<double>(offset) / static_cast<double>(range);
    return static_cast<float>(atZero + fraction * (static_cast<double>(atRange) - atZero));
}

// The offset that shows `value`; with equal end values every value sits at 0.
float ValueToOffset(float value, int range, float atZero, float atRange) {
    const double span = static_cast<double>(atRange) - atZero;
    if (span == 0.0) {
        return 0.0f;
    }
    return static_cast<float>((static_cast<double>(value) - atZero) / span * range);
}

// Draws the sprite's quad at its current world matrix with one frame's texture.
HRESULT DrawQuad(cButton& slider, int frame) {
    IDirect3DDevice9* device = slider.m_pDevice;
    device->SetTransform(D3DTS_WORLD, &slider.m_matWorld);
    slider.m_Result = device->SetTexture(0, slider.m_Frames[frame]->m_pTexture);
    if (!CheckHR(slider.m_Result, "cObject::Render-SetTexture")) {
        return slider.m_Result;
    }
    slider.m_Result = device->DrawPrimitive(slider.m_PrimitiveType, 0, slider.m_PrimitiveCount);
    if (!CheckHR(slider.m_Result, "cObject2D::Render-DrawPrimitive")) {
        return slider.m_Result;
    }
    return S_OK;
}

// The track, the quad stretched along the slider's direction, then the knob,
// the quad moved so that its centre lies at the knob offset. The slider's
// scale is (1, 1, 1) and its position its own again on every way out, so the
// mouse always sees a knob-sized widget at the track's start.
HRESULT RenderSlider(cButton& slider, bool vertical) {
    const int frameCount = static_cast<int>(slider.m_Frames.size());
    if (!slider.m_pDevice || !slider.m_pVertexBuffer || frameCount == 0) {
        return S_OK;
    }
    const UINT knobLength = vertical ? slider.m_Frames[0]->m_Height : slider.m_Frames[0]->m_Width;
    if (knobLength == 0) {
        return S_OK;  // a picture that failed to load has no size to stretch
    }
    IDirect3DDevice9* device = slider.m_pDevice;
    device->SetFVF(kSpriteVertexFVF);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    slider.m_Result = device->SetStreamSource(0, slider.m_pVertexBuffer, 0, kSpriteVertexStride);
    if (!CheckHR(slider.m_Result, "cObject::Render-SetStreamSource")) {
        return slider.m_Result;
    }

    if (frameCount > kTrackFrame) {
        const float stretch = static_cast<float>(static_cast<double>(slider.m_Range) / knobLength) + kTrackOverhang;
        if (vertical) {
            slider.SetScale(1.0f, stretch, 1.0f);
        } else {
            slider.SetScale(stretch, 1.0f, 1.0f);
        }
        const HRESULT track = DrawQuad(slider, kTrackFrame);
        slider.SetScale(1.0f, 1.0f, 1.0f);
        if (track != S_OK) {
            return track;
        }
    }

    if (slider.m_CurrentFrame < 0 || slider.m_CurrentFrame >= frameCount) {
        return S_OK;
    }
    const D3DXVECTOR3 home = slider.m_Position;
    const int halfKnob = static_cast<int>(knobLength) / 2;
    // The knob's corner in double, rounded to float once.
    const double start = vertical ? home.y : home.x;
    const float knobStart = static_cast<float>(start + slider.m_Value - halfKnob);
    if (vertical) {
        slider.SetPosition(home.x, knobStart, home.z);
    } else {
        slider.SetPosition(knobStart, home.y, home.z);
    }
    const HRESULT knob = DrawQuad(slider, slider.m_CurrentFrame);
    slider.SetPosition(home.x, home.y, home.z);
    return knob;
}

}  // namespace

cSlideButton::cSlideButton(IDirect3DDevice9* device, float endValue, float startValue)
    : cButton(".\\Graphics\\SlideButton", device) {
    m_EndValue = endValue;
    m_StartValue = startValue;
    m_Range = kHorizontalTrackLength;
}

int cSlideButton::GetType() {
    return kHorizontalSliderKind;
}

float cSlideButton::GetValue() {
    return OffsetToValue(m_Value, m_Range, m_StartValue, m_EndValue);
}

void cSlideButton::SetValue(float v) {
    m_Value = ValueToOffset(v, m_Range, m_StartValue, m_EndValue);
}

HRESULT cSlideButton::Render() {
    return RenderSlider(*this, false);
}

cInvVSlideButton::cInvVSlideButton(IDirect3DDevice9* device, float bottomValue, float topValue, int range)
    : cButton(".\\Graphics\\InvSlideButton", device), m_BottomValue(bottomValue), m_TopValue(topValue) {
    m_Range = range;
}

int cInvVSlideButton::GetType() {
    return kVerticalSliderKind;
}

float cInvVSlideButton::GetValue() {
    return OffsetToValue(m_Value, m_Range, m_TopValue, m_BottomValue);
}

void cInvVSlideButton::SetValue(float v) {
    m_Value = ValueToOffset(v, m_Range, m_TopValue, m_BottomValue);
}

HRESULT cInvVSlideButton::Render() {
    return RenderSlider(*this, true);
}
