/*
 * Loads pictures as Direct3D textures and shares them by file name. GetTexture compares the
 * request with each record's m_FileName, which the cTexture constructor fills only after a
 * successful load, so the name also marks success. Records live until the cache is destroyed, and
 * pointers handed out must not be used after that.
 */
#include "drawables/texture_cache.h"

#include <utility>

#include "device/directx.h"
#include <d3dx9.h>

cTexture::cTexture(IDirect3DDevice9* device, std::string fileName) : m_pDevice(device) {
    // D3DX_DEFAULT rounds each side up to a power of two, so a 100 x 60 picture is stored in a 128
    // x 64 texture.
    const HRESULT result = D3DXCreateTextureFromFileExA(
        m_pDevice, fileName.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
        D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &m_pTexture);
    if (!CheckHR(result, "D3DXCreateTextureFromFile")) {
        m_pTexture = nullptr;
        return;
    }
    // Sprite geometry follows the picture file, not the (maybe enlarged) texture.
    D3DXIMAGE_INFO info{};
    if (D3DXGetImageInfoFromFileA(fileName.c_str(), &info) == D3D_OK) {
        m_Width = info.Width;
        m_Height = info.Height;
    }
    // Moved last, because both D3DX calls above still read the name.
    m_FileName = std::move(fileName);
}

cTexture::~cTexture() {
    if (m_pTexture) {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
    m_Width = 0;
    m_Height = 0;
    m_FileName.clear();
}

std::string cTexture::GetFileName() {
    return m_FileName;
}

cTextureCache::cTextureCache(IDirect3DDevice9* device) : m_pDevice(device) {}

cTextureCache::~cTextureCache() {
    for (cTexture* texture : m_Textures) {
        delete texture;
    }
    m_Textures.clear();
}

cTexture* cTextureCache::GetTexture(std::string fileName) {
    for (cTexture* texture : m_Textures) {
        if (texture->m_FileName == fileName) {
            return texture;
        }
    }
    // A failed load keeps an empty name, so a later request tries again.
    cTexture* texture = new cTexture(m_pDevice, std::move(fileName));
    // Failed records are listed too, so the destructor frees them as well.
    m_Textures.push_back(texture);
    return texture;
}
