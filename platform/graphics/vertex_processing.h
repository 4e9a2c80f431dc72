// The fixed-function vertex stage: reads vertices by their flexible vertex
// format, transforms untransformed ones by world * view * projection, clips
// triangles to the depth range and a guard band, maps them through the
// viewport and hands the pieces to the rasteriser.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9.h"
#include "platform/graphics/draw_queue.h"
#include "platform/graphics/rasterizer.h"

namespace platform::graphics {

// Where the fields of a vertex lie, from its FVF code.
struct VertexLayout {
    bool pretransformed = false;  // D3DFVF_XYZRHW: x and y are pixels already
    UINT size = 0;                // bytes the format needs; the stride may be larger
    int diffuseOffset = -1;       // -1: no diffuse colour, which means 0xFFFFFFFF
    int texCoordOffset = -1;      // -1: no texture coordinates
};

// False for formats this device cannot draw (no position, several texture
// coordinate sets of other sizes, blend weights).
bool DescribeFvf(DWORD fvf, VertexLayout* layout);

// A vertex in clip space (untransformed formats) or in screen pixels with w = 1
// (pretransformed formats), with its colour channels 0..255.
struct ClipVertex {
    double x, y, z, w;
    float r, g, b, a;
    float u, v;
};

void FetchVertices(const uint8_t* data, UINT stride, UINT count, const VertexLayout& layout,
                   const D3DMATRIX& worldViewProjection, std::vector<ClipVertex>* out);

struct ViewportMapping {
    double x, y, width, height, minZ, maxZ;
};

// The two triangles a b c and b d c of a strip: one quad when no corner needs
// clipping, else each triangle clipped on its own; queued for the target.
void DrawClippedStripQuad(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ClipVertex& d,
                          bool pretransformed, const ViewportMapping& viewport, const RasterState& state,
                          const RenderTarget& target, DrawQueue& queue);

// Clips and maps one triangle and queues its pieces for the target.
void DrawClippedTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, bool pretransformed,
                         const ViewportMapping& viewport, const RasterState& state, const RenderTarget& target,
                         DrawQueue& queue);

}  // namespace platform::graphics
