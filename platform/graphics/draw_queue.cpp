#include "platform/graphics/draw_queue.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace platform::graphics {
namespace {

// Fills 32-bit pixels as fast as memset fills bytes: GNU libc's wmemset is
// memset's own code for 32-bit values. Elsewhere (the browser build's libc
// fills one value at a time, Windows has 16-bit wchar_t) the loop below,
// which the compiler vectorises.
void FillPixels(uint32_t* out, size_t count, uint32_t value) {
#if defined(__GLIBC__)
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    std::wmemset(reinterpret_cast<wchar_t*>(out), static_cast<wchar_t>(value), count);
#else
    std::fill_n(out, count, value);
#endif
}

}  // namespace

// Called before a draw is made up, so that a flush here cannot take the
// states it refers to.
void DrawQueue::UseTarget(const RenderTarget& target) {
    // One queue serves one target at a time, so a different target first draws what is pending for
    // the old one. At 65,536 queued draws the next call also flushes.
    if (!(target == m_Target) || m_Draws.size() >= kMaxQueuedDraws) {
        Flush();
        m_Target = target;
    }
}

// Only the latest state is compared, so states A, B, A give three entries. Appending leaves the
// indices held by earlier draws valid.
size_t DrawQueue::StateIndex(const RasterState& state) {
    // Consecutive draws mostly share their state (a run of sprites).
    if (m_States.empty() || !(m_States.back() == state)) {
        m_States.push_back(state);
    }
    return m_States.size() - 1;
}

void DrawQueue::Add(const QueuedDraw& draw, const RasterState* state) {
    if (draw.top >= draw.bottom) {
        return;
    }
    QueuedDraw kept = draw;
    if (state) {
        // Stored only with a draw that is kept: the states never outnumber
        // the draws.
        kept.state = StateIndex(*state);
    }
    if (m_Draws.empty()) {
        m_Top = draw.top;
        m_Bottom = draw.bottom;
    }
    m_Top = std::min(m_Top, draw.top);
    m_Bottom = std::max(m_Bottom, draw.bottom);
    m_Draws.push_back(kept);
}

void DrawQueue::Primitive(Kind kind, const RasterVertex* const* corners, int count, const RasterState& state,
                          const RenderTarget& target) {
    UseTarget(target);
    QueuedDraw draw;
    draw.kind = kind;
    double minY = corners[0]->y;
    double maxY = corners[0]->y;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(corners[i]->y)) {
            return;  // the rasteriser draws nothing of it
        }
        draw.corners[i] = *corners[i];
        minY = std::min(minY, double(corners[i]->y));
        maxY = std::max(maxY, double(corners[i]->y));
    }
    // The rows of the corners' snapped positions, with a row to spare on
    // either side; the rasteriser finds the exact ones.
    const double clipTop = std::max(0, state.clipTop);
    const double clipBottom = std::min(target.height, state.clipBottom);
    if (clipTop >= clipBottom) {
        return;
    }
    draw.top = int(std::clamp(std::floor(minY) - 1.0, clipTop, clipBottom));
    draw.bottom = int(std::clamp(std::floor(maxY) + 2.0, clipTop, clipBottom));
    Add(draw, &state);
}

void DrawQueue::Triangle(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2,
                         const RasterState& state, const RenderTarget& target) {
    const RasterVertex* corners[3] = {&v0, &v1, &v2};
    Primitive(Kind::Triangle, corners, 3, state, target);
}

void DrawQueue::StripQuad(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2,
                          const RasterVertex& v3, const RasterState& state, const RenderTarget& target) {
    const RasterVertex* corners[4] = {&v0, &v1, &v2, &v3};
    Primitive(Kind::StripQuad, corners, 4, state, target);
}

void DrawQueue::Fill(int left, int top, int right, int bottom, bool fillColor, uint32_t color, bool fillDepth,
                     uint32_t depth, const RenderTarget& target) {
    UseTarget(target);
    if (left >= right || (!fillColor && !fillDepth)) {
        return;
    }
    QueuedDraw draw;
    draw.kind = Kind::Fill;
    draw.left = left;
    draw.right = right;
    draw.top = top;
    draw.bottom = bottom;
    draw.fillColor = fillColor && m_Target.color;
    draw.fillDepth = fillDepth && m_Target.depth;
    draw.color = color;
    draw.depth = depth;
    Add(draw, nullptr);
}

void DrawQueue::DrawInBand(const QueuedDraw& draw, int bandTop, int bandBottom) {
    const int top = std::max(draw.top, bandTop);
    const int bottom = std::min(draw.bottom, bandBottom);
    if (draw.kind == Kind::Fill) {
        const size_t width = size_t(draw.right - draw.left);
        const bool fullRows = draw.left == 0 && draw.right == m_Target.width;
        // A fill across the whole width is contiguous in memory, so it is done in one pass and row
        // jumps to bottom. On a 1024-pixel target, 64 rows become one run of 65,536 pixels;
        // narrower fills go row by row.
        for (int row = top; row < bottom; row = fullRows ? bottom : row + 1) {
            const size_t start = size_t(row) * size_t(m_Target.width) + size_t(draw.left);
            const size_t count = fullRows ? width * size_t(bottom - top) : width;
            if (draw.fillColor) {
                FillPixels(m_Target.color + start, count, draw.color);
            }
            if (draw.fillDepth) {
                FillPixels(m_Target.depth + start, count, draw.depth);
            }
        }
        return;
    }
    // A copy, because other draws and later bands share the stored state and need its original
    // clip rows.
    RasterState state = m_States[draw.state];
    state.clipTop = std::max(state.clipTop, top);
    state.clipBottom = std::min(state.clipBottom, bottom);
    const RasterVertex* c = draw.corners;
    if (draw.kind == Kind::Triangle) {
        DrawTriangle(c[0], c[1], c[2], state, m_Target);
        return;
    }
    DrawStripQuad(c[0], c[1], c[2], c[3], state, m_Target);
}

void DrawQueue::Flush() {
    // Bands start at the first used row, not at multiples of 64: rows 10 to 150 give 10-74, 74-138
    // and 138-150. An empty queue has both limits at zero and skips the loop.
    for (int bandTop = m_Top; bandTop < m_Bottom; bandTop += kBandRows) {
        const int bandBottom = std::min(bandTop + kBandRows, m_Bottom);
        for (const QueuedDraw& draw : m_Draws) {
            // Bottoms are exclusive, so a draw ending at 74 does not reach the band that starts at
            // 74.
            if (draw.top < bandBottom && draw.bottom > bandTop) {
                DrawInBand(draw, bandTop, bandBottom);
            }
        }
    }
    Discard();
}

void DrawQueue::FlushIfSampling(const uint32_t* texels) {
    for (const RasterState& state : m_States) {
        // Textures are matched by texel address, so the call must come before that memory is
        // changed or freed. Returning right after the flush matters, since it clears the list
        // being iterated.
        if (state.texture.texels == texels) {
            Flush();
            return;
        }
    }
}

// The target is kept, but with no draws queued nothing is written through it.
void DrawQueue::Discard() {
    m_Draws.clear();
    m_States.clear();
    m_Top = 0;
    m_Bottom = 0;
}

}  // namespace platform::graphics
