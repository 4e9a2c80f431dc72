/*
 * Turns raw vertex bytes into screen-space triangles and quads for the draw queue. A vertex format
 * is first resolved into byte offsets, which then steer the decoding of each vertex and its
 * transform into clip space. Untransformed triangles are cut to the depth range before the
 * division by w, then mapped to pixels; pretransformed ones skip both steps. Either kind is cut to
 * a band around the viewport before it is queued.
 */
#include "platform/graphics/vertex_processing.h"

#include <cmath>
#include <cstring>

namespace platform::graphics {
namespace {

constexpr DWORD kPositionMask = 0x400E;
constexpr DWORD kPointSize = 0x020;
constexpr DWORD kSpecular = 0x080;
constexpr DWORD kTexCountMask = 0xF00;
constexpr int kTexCountShift = 8;
// The smallest w let through to the division in MapToViewport, which keeps 1/w to about a million.
constexpr double kMinimumW = 1e-6;
// Pixels beyond the viewport that triangles may reach before they are cut;
// keeps the rasteriser's fixed-point arithmetic in range.
constexpr double kGuardBand = 8192.0;
// A convex polygon gains at most one corner per plane, so the seven planes of DrawClippedTriangle
// take a triangle to 10 corners at most. Adding planes uses up this margin.
constexpr int kMaxPolygon = 16;

float ReadFloat(const uint8_t* p) {
    // Copied bytewise because a vertex field may lie at an address not aligned for a float.
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, double t) {
    auto mix = [t](double p, double q) { return p + (q - p) * t; };
    auto mixf = [t](float p, float q) { return float(p + (q - p) * t); };
    return ClipVertex{mix(a.x, b.x),  mix(a.y, b.y),  mix(a.z, b.z),  mix(a.w, b.w),  mixf(a.r, b.r),
                      mixf(a.g, b.g), mixf(a.b, b.b), mixf(a.a, b.a), mixf(a.u, b.u), mixf(a.v, b.v)};
}

// Sutherland-Hodgman against one plane; distance >= 0 is inside.
template <typename Distance>
int ClipPolygon(const ClipVertex* in, int count, ClipVertex* out, Distance distance) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const ClipVertex& current = in[i];
        const ClipVertex& next = in[(i + 1) % count];
        const double dc = distance(current);
        const double dn = distance(next);
        if (dc >= 0) {
            out[written++] = current;
        }
        // An edge that changes sides adds one vertex. The signs differ, so the divisor is never
        // zero: distances 3 and -1 give t = 3 / 4, measured from the inside vertex.
        if ((dc >= 0) != (dn >= 0) && written < kMaxPolygon) {
            // Cut from the inside vertex: the new vertex then stays near the
            // plane even when the outside one lies astronomically far away.
            out[written++] = dc >= 0 ? Lerp(current, next, dc / (dc - dn)) : Lerp(next, current, dn / (dn - dc));
        }
        if (written >= kMaxPolygon) {
            break;
        }
    }
    return written;
}

// Runs the polygon through one plane if any vertex is outside it.
template <typename Distance>
bool ClipAgainst(ClipVertex* polygon, int* count, Distance distance) {
    bool anyOutside = false;
    for (int i = 0; i < *count; ++i) {
        anyOutside = anyOutside || distance(polygon[i]) < 0;
    }
    if (!anyOutside) {
        return *count >= 3;
    }
    // A separate array is needed: the clipper may write more vertices than it has read so far, and
    // its last edge reads vertex 0 again.
    ClipVertex clipped[kMaxPolygon];
    *count = ClipPolygon(polygon, *count, clipped, distance);
    for (int i = 0; i < *count; ++i) {
        polygon[i] = clipped[i];
    }
    return *count >= 3;
}

// Clip space to the viewport's pixels and depth range.
void MapToViewport(const ViewportMapping& viewport, ClipVertex* v) {
    // Needs w already clipped to kMinimumW. With a viewport at x 0 and 640 wide, clip x 1 and w 2
    // give (0.5 + 1) * 320 = 480. The sign of y is turned because clip space points up and pixel
    // rows run down.
    const double inverseW = 1.0 / v->w;
    v->x = viewport.x + (v->x * inverseW + 1.0) * viewport.width * 0.5;
    v->y = viewport.y + (1.0 - v->y * inverseW) * viewport.height * 0.5;
    v->z = viewport.minZ + v->z * inverseW * (viewport.maxZ - viewport.minZ);
    v->w = 1.0;
}

RasterVertex ToRaster(const ClipVertex& v) {
    return RasterVertex{float(v.x), float(v.y), float(v.z), v.r, v.g, v.b, v.a, v.u, v.v};
}

}  // namespace

// Adds up field sizes in the fixed order in which the format stores them, so the tests below must
// keep their sequence. XYZ with diffuse and one texture set gives diffuse at 12, texture at 16 and
// size 24. After a false return the layout may be half filled.
bool DescribeFvf(DWORD fvf, VertexLayout* layout) {
    *layout = VertexLayout{};
    const DWORD position = fvf & kPositionMask;
    UINT offset = 0;
    if (position == D3DFVF_XYZ) {
        offset = 12;
    } else if (position == D3DFVF_XYZRHW) {
        layout->pretransformed = true;
        offset = 16;
    } else {
        return false;
    }
    if (fvf >> 16) {
        return false;  // texture coordinate sets other than two floats
    }
    if (fvf & D3DFVF_NORMAL) {
        if (layout->pretransformed) {
            return false;
        }
        offset += 12;
    }
    if (fvf & kPointSize) {
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        layout->diffuseOffset = int(offset);
        offset += 4;
    }
    // Specular, like the normal and point size, is only stepped over; its offset is not kept.
    if (fvf & kSpecular) {
        offset += 4;
    }
    const UINT texCount = (fvf & kTexCountMask) >> kTexCountShift;
    if (texCount > 8) {
        return false;
    }
    // Only the first set's offset is recorded, but all sets count towards the vertex size.
    if (texCount > 0) {
        layout->texCoordOffset = int(offset);
        offset += 8 * texCount;
    }
    layout->size = offset;
    return true;
}

// The data must hold count vertices spaced by stride, each with the fields the layout names.
// Positions are row vectors multiplied by the matrix, so the translation comes from its fourth
// row.
void FetchVertices(const uint8_t* data, UINT stride, UINT count, const VertexLayout& layout, const D3DMATRIX& m,
                   std::vector<ClipVertex>* out) {
    out->resize(count);
    for (UINT i = 0; i < count; ++i) {
        const uint8_t* vertex = data + size_t(i) * stride;
        const double x = ReadFloat(vertex);
        const double y = ReadFloat(vertex + 4);
        const double z = ReadFloat(vertex + 8);
        ClipVertex& v = (*out)[i];
        if (layout.pretransformed) {
            v.x = x;
            v.y = y;
            v.z = z;
            v.w = 1.0;
        } else {
            v.x = x * m._11 + y * m._21 + z * m._31 + m._41;
            v.y = x * m._12 + y * m._22 + z * m._32 + m._42;
            v.z = x * m._13 + y * m._23 + z * m._33 + m._43;
            v.w = x * m._14 + y * m._24 + z * m._34 + m._44;
        }
        D3DCOLOR color = 0xFFFFFFFF;
        if (layout.diffuseOffset >= 0) {
            std::memcpy(&color, vertex + layout.diffuseOffset, sizeof color);
        }
        // Channels stay on the 0 to 255 scale: 0x80FF4000 gives alpha 128, red 255, green 64 and
        // blue 0.
        v.a = float(color >> 24);
        v.r = float((color >> 16) & 0xFF);
        v.g = float((color >> 8) & 0xFF);
        v.b = float(color & 0xFF);
        v.u = 0.0f;
        v.v = 0.0f;
        if (layout.texCoordOffset >= 0) {
            v.u = ReadFloat(vertex + layout.texCoordOffset);
            v.v = ReadFloat(vertex + layout.texCoordOffset + 4);
        }
    }
}

void DrawClippedTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, bool pretransformed,
                         const ViewportMapping& viewport, const RasterState& state, const RenderTarget& target,
                         DrawQueue& queue) {
    // A NaN must be stopped here: ClipAgainst tests for distance < 0, which is false for NaN, so
    // it could pass every plane uncut.
    for (const ClipVertex* v : {&a, &b, &c}) {
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z) || !std::isfinite(v->w)) {
            return;
        }
    }
    ClipVertex polygon[kMaxPolygon] = {a, b, c};
    int count = 3;
    if (!pretransformed) {
        // Depth range 0 <= z <= w, in front of the eye, then to pixels.
        if (!ClipAgainst(polygon, &count, [](const ClipVertex& v) { return v.w - kMinimumW; }) ||
            !ClipAgainst(polygon, &count, [](const ClipVertex& v) { return v.z; }) ||
            !ClipAgainst(polygon, &count, [](const ClipVertex& v) { return v.w - v.z; })) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            MapToViewport(viewport, &polygon[i]);
        }
    }
    const double left = viewport.x - kGuardBand;
    const double top = viewport.y - kGuardBand;
    const double right = viewport.x + viewport.width + kGuardBand;
    const double bottom = viewport.y + viewport.height + kGuardBand;
    if (!ClipAgainst(polygon, &count, [left](const ClipVertex& v) { return v.x - left; }) ||
        !ClipAgainst(polygon, &count, [right](const ClipVertex& v) { return right - v.x; }) ||
        !ClipAgainst(polygon, &count, [top](const ClipVertex& v) { return v.y - top; }) ||
        !ClipAgainst(polygon, &count, [bottom](const ClipVertex& v) { return bottom - v.y; })) {
        return;
    }
    const RasterVertex first = ToRaster(polygon[0]);
    // A fan from corner 0 covers the convex polygon: five corners give 0-1-2, 0-2-3 and 0-3-4, all
    // wound the same way.
    for (int i = 1; i + 1 < count; ++i) {
        queue.Triangle(first, ToRaster(polygon[i]), ToRaster(polygon[i + 1]), state, target);
    }
}

// Queues the quad whole when no corner needs cutting; otherwise it falls back to two separately
// clipped triangles. Nothing is queued until all corners have passed, so the fallback cannot draw
// a part twice.
void DrawClippedStripQuad(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ClipVertex& d,
                          bool pretransformed, const ViewportMapping& viewport, const RasterState& state,
                          const RenderTarget& target, DrawQueue& queue) {
    RasterVertex corners[4];
    const ClipVertex* in[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) {
        // Worked on as a copy, since the fallback needs the corners as they were before mapping.
        ClipVertex v = *in[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w)) {
            return;
        }
        if (!pretransformed) {
            if (v.w < kMinimumW || v.z < 0.0 || v.z > v.w) {
                DrawClippedTriangle(a, b, c, pretransformed, viewport, state, target, queue);
                // The order c, b, d gives the second triangle the same winding as a, b, c.
                DrawClippedTriangle(c, b, d, pretransformed, viewport, state, target, queue);
                return;
            }
            MapToViewport(viewport, &v);
        }
        // The same band as in DrawClippedTriangle; the two must change together.
        if (v.x < viewport.x - kGuardBand || v.x > viewport.x + viewport.width + kGuardBand ||
            v.y < viewport.y - kGuardBand || v.y > viewport.y + viewport.height + kGuardBand) {
            DrawClippedTriangle(a, b, c, pretransformed, viewport, state, target, queue);
            DrawClippedTriangle(c, b, d, pretransformed, viewport, state, target, queue);
            return;
        }
        corners[i] = ToRaster(v);
    }
    queue.StripQuad(corners[0], corners[1], corners[2], corners[3], state, target);
}

}  // namespace platform::graphics
