/*
 * Keeps a list of borrowed drawables and draws them in one pass under a shared orthographic
 * camera. The two update methods build the matrices from m_Width and m_Height, and RenderAll hands
 * them to the device before it walks the list. Each object is stepped first and drawn second, so a
 * frame change shows in the same pass.
 */
#include "gui/viewport.h"

#include <climits>

#include "core/globals.h"
#include "gui/entry_list.h"

namespace {
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 1000.0f;
}  // namespace

cViewport::cViewport(IDirect3DDevice9* device) : m_pDevice(device) {
    m_Viewport.X = 0;
    m_Viewport.Y = 0;
    m_Viewport.Width = static_cast<DWORD>(kPictureWidth);
    m_Viewport.Height = static_cast<DWORD>(kPictureHeight);
    m_Viewport.MinZ = 0.0f;
    m_Viewport.MaxZ = 1.0f;
    D3DXMatrixIdentity(&m_matProjection);
    D3DXMatrixIdentity(&m_matView);
}

void cViewport::UpdateProjection() {
    D3DXMatrixOrthoLH(&m_matProjection, static_cast<float>(m_Width), static_cast<float>(m_Height), kNearPlane,
                      kFarPlane);
}

void cViewport::UpdateView() {
    BuildScreenView(&m_matView, m_Width, m_Height);
}

int cViewport::Add(cObject* object) {
    return AddEntry(m_Objects, m_Count, object);
}

void cViewport::SetVisible(int index, bool visible) {
    SetEntryVisible(m_Objects, index, visible);
}

void cViewport::RenderAll() {
    // Read once, so all objects of a pass are stepped with the same rate.
    const double frameRate = g_frameRate;
    if (m_pDevice) {
        m_pDevice->SetTransform(D3DTS_PROJECTION, &m_matProjection);
        m_pDevice->SetTransform(D3DTS_VIEW, &m_matView);
    }
    for (int i = 0; i < m_Count; ++i) {
        cObject* object = EntryAt(m_Objects, i);
        if (!object) {
            continue;
        }
        StepAnimation(*object, frameRate);
        if (object->m_Visible) {
            object->Render();
        }
    }
}

// With rate r the frame advances when frameRate / r passes have been counted;
// a rate of 0 gives an infinite quotient and the frame never changes.
void cViewport::StepAnimation(cObject& object, double frameRate) {
    const bool still = object.m_AnimationRate == 0;
    // At frameRate 60 and m_AnimationRate 10 the quotient is 6: six passes raise the counter from
    // 0 to 6, and the seventh changes the frame and starts again at 0.
    if (!still && frameRate / static_cast<double>(object.m_AnimationRate) <= object.m_AnimationCounter) {
        // After the last frame comes frame 0; a count of 0 or 1 stays there.
        const int next = object.m_CurrentFrame + 1;
        object.m_CurrentFrame = next < object.m_FrameCount ? next : 0;
        object.m_AnimationCounter = 0;
        return;
    }
    // A still picture counts forever; stop at the top instead of overflowing.
    if (object.m_AnimationCounter < INT_MAX) {
        ++object.m_AnimationCounter;
    }
}
