// Triangle rasterisation by Direct3D 9's rules: pixel centres at integer
// coordinates, 8 bits of sub-pixel precision, the top-left fill convention.
// A triangle comes in screen pixels with its colour and texture coordinates;
// each covered pixel is shaded by texture stage 0, depth-tested and blended.
#pragma once

#include <cstdint>

#include "platform/d3d9.h"

namespace platform::graphics {

// A vertex after transformation: screen pixels, depth 0..1, colour channels
// 0..255, texture coordinates as given.
struct RasterVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

struct RenderTarget {
    uint32_t* color = nullptr;
    uint32_t* depth = nullptr;  // D24X8 values; null without a depth buffer
    int width = 0;
    int height = 0;
    uint32_t alphaMask = 0;  // 0xFF000000 for an X8R8G8B8 target: alpha reads as opaque
    bool operator==(const RenderTarget&) const = default;
};

struct TextureView {
    const uint32_t* texels = nullptr;  // 0xAARRGGBB, rows top to bottom, pitch = width
    int width = 0;
    int height = 0;
    bool opaque = false;  // every texel's alpha is 255
    bool operator==(const TextureView&) const = default;
};

// Which inputs texture stage 0 combines: colour = [texture] x [diffuse] per
// channel, alpha likewise. A missing factor counts as 1.
struct StageCombine {
    bool colorTexture = false;
    bool colorDiffuse = true;
    bool alphaTexture = false;
    bool alphaDiffuse = true;
    bool operator==(const StageCombine&) const = default;
};

// Everything a draw call fixes for all of its triangles.
struct RasterState {
    TextureView texture;  // texels null: no texture
    StageCombine combine;
    bool bilinear = false;
    D3DTEXTUREADDRESS addressU = D3DTADDRESS_WRAP;
    D3DTEXTUREADDRESS addressV = D3DTADDRESS_WRAP;
    bool blend = false;
    D3DBLEND srcBlend = D3DBLEND_ONE;
    D3DBLEND destBlend = D3DBLEND_ZERO;
    bool depthTest = false;
    bool depthWrite = false;
    D3DCMPFUNC depthFunc = D3DCMP_LESSEQUAL;
    D3DCULL cull = D3DCULL_NONE;
    // Pixels written are limited to this rectangle (the viewport), right and
    // bottom exclusive.
    int clipLeft = 0;
    int clipTop = 0;
    int clipRight = 0;
    int clipBottom = 0;
    bool operator==(const RasterState&) const = default;
};

// Draws one triangle; returns the number of pixels it covered (before depth
// testing), which the benchmarks report.
int64_t DrawTriangle(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2, const RasterState& state,
                     RenderTarget& target);

// The two triangles of a strip, v0 v1 v2 and v1 v3 v2: drawn as one
// parallelogram when they form one with affine attributes (sprites, line
// quads), which covers exactly the pixels of the two triangles with half the
// rows and spans; otherwise as the two triangles.
int64_t DrawStripQuad(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2, const RasterVertex& v3,
                      const RasterState& state, RenderTarget& target);

}  // namespace platform::graphics
