/*
 * Supplies the common part of drawing: Draw hands the object's own projection and view to the
 * device and then calls the virtual Render, which derived classes override with their draw calls.
 * The destructor releases the vertex buffer, so a derived class that replaces the buffer must
 * release the old one itself.
 */
#include "drawables/object.h"

#include "drawables/texture_cache.h"

cObject::cObject() : cObject(nullptr) {}

cObject::cObject(IDirect3DDevice9* device) : m_pDevice(device) {
    D3DXMatrixIdentity(&m_matTransform);
    D3DXMatrixIdentity(&m_matRotation);
    D3DXMatrixIdentity(&m_matWorld);
    D3DXMatrixIdentity(&m_matView);
    D3DXMatrixIdentity(&m_matProjection);
}

cObject::~cObject() {
    if (m_pVertexBuffer) {
        m_pVertexBuffer->Release();
        m_pVertexBuffer = nullptr;
    }
}

int cObject::GetType() {
    return m_Type;
}

HRESULT cObject::Draw() {
    // An object without a device (a label) has no camera to set.
    if (m_pDevice) {
        m_pDevice->SetTransform(D3DTS_PROJECTION, &m_matProjection);
        m_pDevice->SetTransform(D3DTS_VIEW, &m_matView);
    }
    Render();
    return S_OK;
}

HRESULT cObject::Render() {
    return S_OK;
}

float cObject::GetWidth() {
    if (m_Frames.empty()) {
        return 0.0f;
    }
    return static_cast<float>(m_Frames[0]->m_Width) * m_Scale.x;
}

float cObject::GetHeight() {
    if (m_Frames.empty()) {
        return 0.0f;
    }
    return static_cast<float>(m_Frames[0]->m_Height) * m_Scale.y;
}

void BuildScreenView(D3DXMATRIX* view, int width, int height) {
    constexpr float kViewDepth = 0.2f;
    D3DXMatrixIdentity(view);
    // Negating y turns downward pixels into upward units. For 1024 x 768, pixel (0, 0, 1) becomes
    // (-512, 384, 1.2) and pixel (1024, 768, 1) becomes (512, -384, 1.2).
    view->_22 = -1.0f;
    view->_41 = -static_cast<float>(width) / 2.0f;
    view->_42 = static_cast<float>(height) / 2.0f;
    view->_43 = kViewDepth;
}

// Changes the view only; a projection of matching size has to be set separately.
void cObject::SetViewSize(int width, int height) {
    BuildScreenView(&m_matView, width, height);
}
