// Loaded pictures and the cache that keeps one texture per file name for the
// whole run, so that sprites showing the same picture share it.
#pragma once

#include <list>
#include <string>

#include <d3d9.h>

class cTexture {
public:
    // Loads the picture; on failure the record keeps a null texture, an empty
    // name and zero sizes.
    cTexture(IDirect3DDevice9* device, std::string fileName);
    ~cTexture();
    cTexture(const cTexture&) = delete;
    cTexture& operator=(const cTexture&) = delete;

    std::string GetFileName();

    IDirect3DDevice9* m_pDevice = nullptr;
    IDirect3DTexture9* m_pTexture = nullptr;
    std::string m_FileName;
    UINT m_Width = 0;  // of the picture file, not of the texture
    UINT m_Height = 0;
};

class cTextureCache {
public:
    explicit cTextureCache(IDirect3DDevice9* device);
    // Destroys every record it ever made.
    ~cTextureCache();
    cTextureCache(const cTextureCache&) = delete;
    cTextureCache& operator=(const cTextureCache&) = delete;

    // The record loaded from exactly this name, made on first request. Never null.
    cTexture* GetTexture(std::string fileName);

    IDirect3DDevice9* m_pDevice = nullptr;
    std::list<cTexture*> m_Textures;  // in creation order; owned
};
