// Draw-call scenes that the Linux build (our software device) and the Windows
// build (the real Direct3D 9) both render, to compare their pictures: sprites
// at integer and fractional positions, scaled and turned; lines of widths 1
// to 18, dashed and translucent; glyph quads; triangles that share edges.
// Every texture has power-of-two sides, so no D3DX resize enters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <d3d9.h>
#include <d3dx9.h>

class cFont;

// What a scene draws with, made once on the device.
struct SceneResources {
    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* checker = nullptr;  // 64 x 64, opaque, fine detail
    IDirect3DTexture9* disc = nullptr;     // 64 x 64, a soft-edged translucent disc
    IDirect3DTexture9* stripes = nullptr;  // 128 x 32, opaque stripes one and two texels wide
    cFont* font12 = nullptr;
    cFont* font14B = nullptr;
    D3DXMATRIX projection;  // orthographic 1024 x 768
    D3DXMATRIX view;        // the drawables' screen camera
};

// How a scene's pixels are judged: texture filtering may differ by 2 levels
// per channel, blending alone by 1.
enum class SceneKind {
    Filtered,
    Blended
};

struct Scene {
    const char* name;
    SceneKind kind;
    void (*draw)(const SceneResources& resources);
};

const std::vector<Scene>& AllScenes();

// Makes the textures and fonts (fonts from .\Graphics); false when a texture
// cannot be made.
bool CreateSceneResources(IDirect3DDevice9* device, SceneResources* resources);
void ReleaseSceneResources(SceneResources* resources);

// States for the coverage pass: every drawn pixel takes its vertex colour,
// unblended, so the picture shows which pixels the rasteriser covered.
void SetCoverageStates(IDirect3DDevice9* device);
