// The scene layer: drawables drawn in insertion order with one camera for the
// whole 1024 x 768 screen, and the frame animation of their sprites.
#pragma once

#include <vector>

#include "device/directx.h"
#include "drawables/object.h"
#include <d3d9.h>
#include <d3dx9.h>

class cViewport {
public:
    // Empty, on the device; the creator builds the camera with
    // UpdateProjection and UpdateView.
    explicit cViewport(IDirect3DDevice9* device);
    cViewport(const cViewport&) = delete;
    cViewport& operator=(const cViewport&) = delete;

    void UpdateProjection();
    // The pixel-space view: (x, y) with y downwards lands at the same place
    // of the viewport.
    void UpdateView();

    // Appends the drawable (not owned) and returns its index.
    int Add(cObject* object);
    // Shows or hides the drawable at an index Add returned; other indices are ignored.
    void SetVisible(int index, bool visible);
    // Steps every object's frame animation, hidden or not, and renders the
    // visible ones with the viewport's camera.
    void RenderAll();

    std::vector<cObject*> m_Objects;  // not owned
    int m_Count = 0;
    IDirect3DDevice9* m_pDevice = nullptr;
    D3DVIEWPORT9 m_Viewport;
    D3DXMATRIX m_matProjection;
    D3DXMATRIX m_matView;
    int m_Width = kPictureWidth;
    int m_Height = kPictureHeight;

private:
    void StepAnimation(cObject& object, double frameRate);
};
