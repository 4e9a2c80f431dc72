// A scene's drawing, kept from the draw calls until something needs the
// pixels (the scene's end, a present, a read-back, a texture being changed
// or freed), and then drawn a band of rows at a time: each band gets every
// primitive and fill that reaches it, in the order they came, so that the
// band's pixels stay in the processor's cache from the clear to the last
// sprite. A pixel sees the same operations in the same order as when each
// call drew at once, and the rasteriser's rows do not depend on where a
// primitive's drawing starts, so the pixels are the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/rasterizer.h"

namespace platform::graphics {

class DrawQueue {
public:
    // Rows drawn together; a band of a 1024-pixel target is 256 KiB, which
    // the second-level cache holds with the textures read into it.
    static constexpr int kBandRows = 64;
    // Draws queued at most; a scene with more is drawn in parts, so that
    // the queue's memory stays bounded whatever a scene holds.
    static constexpr size_t kMaxQueuedDraws = size_t(1) << 16;

    void Triangle(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2, const RasterState& state,
                  const RenderTarget& target);
    // The strip's two triangles v0 v1 v2 and v1 v3 v2, as DrawStripQuad.
    void StripQuad(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2, const RasterVertex& v3,
                   const RasterState& state, const RenderTarget& target);
    // Fills the rectangle (right and bottom exclusive, within the target) of
    // the colour buffer and, when fillDepth, of the depth buffer.
    void Fill(int left, int top, int right, int bottom, bool fillColor, uint32_t color, bool fillDepth, uint32_t depth,
              const RenderTarget& target);

    // Draws everything queued into its target and empties the queue.
    void Flush();
    // Flushes when a queued primitive samples these texels.
    void FlushIfSampling(const uint32_t* texels);
    // Forgets what is queued (the target is about to go).
    void Discard();
    bool Empty() const { return m_Draws.empty(); }
    // What is kept now: draws, and the states they refer to.
    size_t QueuedDraws() const { return m_Draws.size(); }
    size_t QueuedStates() const { return m_States.size(); }

private:
    enum class Kind {
        Triangle,
        StripQuad,
        Fill
    };

    struct QueuedDraw {
        Kind kind = Kind::Fill;
        RasterVertex corners[4]{};
        size_t state = 0;
        // Rows the draw may touch, bottom exclusive.
        int top = 0;
        int bottom = 0;
        // Fills only.
        int left = 0;
        int right = 0;
        bool fillColor = false;
        bool fillDepth = false;
        uint32_t color = 0;
        uint32_t depth = 0;
    };

    void UseTarget(const RenderTarget& target);
    void Primitive(Kind kind, const RasterVertex* const* corners, int count, const RasterState& state,
                   const RenderTarget& target);
    size_t StateIndex(const RasterState& state);
    // Keeps the draw (with its state, for a primitive) unless it reaches no row.
    void Add(const QueuedDraw& draw, const RasterState* state);
    void DrawInBand(const QueuedDraw& draw, int bandTop, int bandBottom);

    RenderTarget m_Target;
    std::vector<QueuedDraw> m_Draws;
    std::vector<RasterState> m_States;
    int m_Top = 0;
    int m_Bottom = 0;
};

}  // namespace platform::graphics
