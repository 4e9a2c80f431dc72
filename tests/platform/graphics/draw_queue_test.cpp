// A scene's drawing kept and drawn a band of rows at a time: the same pixels
// as drawing each call at once, and drawn before a texture it samples
// changes or goes.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/draw_queue.h"
#include "platform/graphics/rasterizer.h"
#include "tests/platform/graphics/test_support.h"

namespace {

using namespace graphics_test;
using platform::graphics::DrawQueue;
using platform::graphics::RasterState;
using platform::graphics::RasterVertex;
using platform::graphics::RenderTarget;

struct Buffers {
    std::vector<uint32_t> color = std::vector<uint32_t>(size_t(kWidth) * kHeight, 0xFF102030u);
    std::vector<uint32_t> depth = std::vector<uint32_t>(size_t(kWidth) * kHeight, 0xFFFFFFu);
    RenderTarget Target() { return RenderTarget{color.data(), depth.data(), kWidth, kHeight, 0xFF000000u}; }
};

void FillAtOnce(Buffers& buffers, int left, int top, int right, int bottom, uint32_t color, uint32_t depth) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            buffers.color[size_t(y) * kWidth + x] = color;
            buffers.depth[size_t(y) * kWidth + x] = depth;
        }
    }
}

// Corners whose rows fall on and beside the band boundaries and the last
// rows of the target as often as anywhere else.
float RandomY(std::mt19937& random) {
    const float nearBoundary = float(DrawQueue::kBandRows * int(random() % 13)) + float(int(random() % 5) - 2) * 0.5f;
    return random() % 2 ? nearBoundary : float(random() % 900) - 60.0f;
}

// Blended, depth-tested and textured triangles and strip quads over many
// bands with fills between them, viewports of every size down to none,
// drawn once call by call and once through the queue: every colour and depth
// value is the same. Blending shows every pixel drawn twice or missed.
TEST(DrawQueue, BandsGiveThePixelsOfDrawingEachCallAtOnce) {
    std::mt19937 random(11);
    std::vector<uint32_t> texels(32 * 32);
    for (uint32_t& texel : texels) {
        texel = random();
    }
    Buffers atOnce;
    Buffers banded;
    DrawQueue queue;
    std::uniform_real_distribution<float> x(-80.0f, 1100.0f), size(1.0f, 300.0f), channel(0.0f, 255.0f);
    for (int i = 0; i < 600; ++i) {
        if (i % 50 == 7) {
            const int left = int(random() % 2 ? 0 : random() % 500);
            const int right = random() % 2 ? kWidth : left + 1 + int(random() % 400);
            const int top = int(random() % 700);
            const int bottom = std::min(kHeight, top + 1 + int(random() % 200));
            const uint32_t color = random() | 0xFF000000u;
            const uint32_t depth = random() & 0xFFFFFFu;
            FillAtOnce(atOnce, left, top, right, bottom, color, depth);
            queue.Fill(left, top, right, bottom, true, color, true, depth, banded.Target());
            continue;
        }
        RasterState state;
        state.clipRight = kWidth;
        state.clipBottom = kHeight;
        if (i % 9 == 0) {
            state.clipLeft = int(random() % 600);
            state.clipTop = int(random() % 700);
            state.clipRight = state.clipLeft + int(random() % 400);
            state.clipBottom = state.clipTop + int(random() % 300);
        }
        if (random() % 3) {
            state.texture = platform::graphics::TextureView{texels.data(), 32, 32, false};
            state.combine = platform::graphics::StageCombine{true, true, true, true};
            state.bilinear = random() % 2 != 0;
        }
        state.blend = true;
        state.srcBlend = D3DBLEND_SRCALPHA;
        state.destBlend = D3DBLEND_INVSRCALPHA;
        state.depthTest = random() % 4 == 0;
        state.depthWrite = state.depthTest;
        auto corner = [&](float cx, float cy) {
            return RasterVertex{cx,
                                cy,
                                float(random() % 100) / 100.0f,
                                channel(random),
                                channel(random),
                                channel(random),
                                channel(random),
                                float(random() % 5) / 4.0f,
                                float(random() % 5) / 4.0f};
        };
        const float left = x(random);
        const float top = RandomY(random);
        const float width = size(random);
        const float height = size(random);
        if (random() % 2) {
            const RasterVertex a = corner(left, top), b = corner(left + width, top + height * 0.3f),
                               c = corner(left + width * 0.2f, top + height);
            RenderTarget target = atOnce.Target();
            platform::graphics::DrawTriangle(a, b, c, state, target);
            queue.Triangle(a, b, c, state, banded.Target());
            continue;
        }
        // An axis-aligned quad with one colour (a sprite: drawn as one
        // parallelogram) or with four (two triangles).
        RasterVertex v0 = corner(left, top), v1 = corner(left + width, top), v2 = corner(left, top + height),
                     v3 = corner(left + width, top + height);
        if (random() % 2) {
            v1 = RasterVertex{v1.x, v1.y, v0.z, v0.r, v0.g, v0.b, v0.a, v0.u + 1.0f, v0.v};
            v2 = RasterVertex{v2.x, v2.y, v0.z, v0.r, v0.g, v0.b, v0.a, v0.u, v0.v + 1.0f};
            v3 = RasterVertex{v3.x, v3.y, v0.z, v0.r, v0.g, v0.b, v0.a, v0.u + 1.0f, v0.v + 1.0f};
        }
        RenderTarget target = atOnce.Target();
        platform::graphics::DrawStripQuad(v0, v1, v2, v3, state, target);
        queue.StripQuad(v0, v1, v2, v3, state, banded.Target());
    }
    EXPECT_FALSE(queue.Empty());
    queue.Flush();
    EXPECT_TRUE(queue.Empty());
    size_t colorDifferences = 0;
    size_t depthDifferences = 0;
    for (size_t i = 0; i < atOnce.color.size(); ++i) {
        colorDifferences += atOnce.color[i] != banded.color[i];
        depthDifferences += atOnce.depth[i] != banded.depth[i];
    }
    EXPECT_EQ(0u, colorDifferences);
    EXPECT_EQ(0u, depthDifferences);
}

// More draws than the queue holds, each a pixel of its own colour, in
// alternating states: drawn in parts, every one of them as if at once.
TEST(DrawQueue, AFullQueueIsDrawnInPartsWithTheirStates) {
    Buffers atOnce;
    Buffers banded;
    DrawQueue queue;
    RasterState states[2];
    for (int i = 0; i < 2; ++i) {
        states[i].clipRight = kWidth;
        states[i].clipBottom = kHeight;
        states[i].clipLeft = i;  // two states the queue keeps apart
    }
    const size_t count = DrawQueue::kMaxQueuedDraws + DrawQueue::kMaxQueuedDraws / 2;
    for (size_t i = 0; i < count; ++i) {
        // A triangle around one pixel's centre, covering only that pixel.
        const float x = float(i % kWidth) - 0.25f;
        const float y = float(i / kWidth) - 0.25f;
        const RasterVertex a{x, y, 0.0f, float(i % 256), float(i / 256 % 256), 200.0f, 255.0f, 0.0f, 0.0f};
        RasterVertex b = a;
        RasterVertex c = a;
        b.x += 1.0f;
        c.y += 1.0f;
        RenderTarget target = atOnce.Target();
        platform::graphics::DrawTriangle(a, b, c, states[i % 2], target);
        queue.Triangle(a, b, c, states[i % 2], banded.Target());
    }
    queue.Flush();
    EXPECT_EQ(200u, atOnce.color[count - 1] & 0xFFu);  // the last pixel's blue: the fixture draws
    EXPECT_EQ(atOnce.color, banded.color);
}

// One triangle around pixel i's centre, covering only that pixel.
void OnePixel(DrawQueue& queue, size_t i, const RasterState& state, const RenderTarget& target) {
    const float x = float(i % kWidth) - 0.25f;
    const float y = float(i / kWidth % kHeight) - 0.25f;
    const RasterVertex a{x, y, 0.0f, 255.0f, 255.0f, 255.0f, 255.0f, 0.0f, 0.0f};
    RasterVertex b = a;
    RasterVertex c = a;
    b.x += 1.0f;
    c.y += 1.0f;
    queue.Triangle(a, b, c, state, target);
}

// The queue keeps exactly kMaxQueuedDraws draws and nothing is drawn yet;
// the next draw draws them and is the only one kept then.
TEST(DrawQueue, KeepsAtMostTheCapOfDrawsBeforeItDrawsAPart) {
    Buffers buffers;
    DrawQueue queue;
    RasterState state;
    state.clipRight = kWidth;
    state.clipBottom = kHeight;
    for (size_t i = 0; i < DrawQueue::kMaxQueuedDraws; ++i) {
        OnePixel(queue, i, state, buffers.Target());
    }
    EXPECT_EQ(DrawQueue::kMaxQueuedDraws, queue.QueuedDraws());
    EXPECT_EQ(0xFF102030u, buffers.color[0]);  // kept, not drawn
    OnePixel(queue, DrawQueue::kMaxQueuedDraws, state, buffers.Target());
    EXPECT_EQ(1u, queue.QueuedDraws());
    EXPECT_EQ(1u, queue.QueuedStates());
    EXPECT_EQ(0xFFFFFFFFu, buffers.color[0]);
    queue.Flush();
    EXPECT_EQ(0u, queue.QueuedDraws());
}

// Draws that reach no row of the target (below it, above it, or a fill of
// no rows) are not kept, and neither are their states, however many come
// with states of their own; the states never outnumber the draws.
TEST(DrawQueue, StatesOfDrawsThatAreNotKeptAreNotKept) {
    Buffers buffers;
    DrawQueue queue;
    RasterState states[2];
    for (int i = 0; i < 2; ++i) {
        states[i].clipRight = kWidth;
        states[i].clipBottom = kHeight;
        states[i].clipLeft = i;
    }
    const RasterVertex below{10.0f, float(kHeight) + 50.0f, 0.0f, 255.0f, 0.0f, 0.0f, 255.0f, 0.0f, 0.0f};
    RasterVertex above = below;
    above.y = -50.0f;
    const size_t count = DrawQueue::kMaxQueuedDraws * 2;
    for (size_t i = 0; i < count; ++i) {
        const RasterVertex& corner = i % 3 ? below : above;
        RasterVertex b = corner;
        b.x += 5.0f;
        queue.Triangle(corner, b, corner, states[i % 2], buffers.Target());
        queue.Fill(0, 10, kWidth, 10, true, 0xFF00FF00u, false, 0, buffers.Target());
        if (i % 1000 == 0) {
            OnePixel(queue, i / 1000, states[i / 1000 % 2], buffers.Target());
        }
        ASSERT_LE(queue.QueuedStates(), queue.QueuedDraws()) << i;
    }
    EXPECT_EQ(count / 1000 + 1, queue.QueuedDraws());
    EXPECT_EQ(queue.QueuedDraws(), queue.QueuedStates());
}

// A 16 x 16 texture of one colour.
IDirect3DTexture9* OneColor(IDirect3DDevice9* device, uint32_t color) {
    return MakeTexture(device, 16, 16, std::vector<uint32_t>(16 * 16, color));
}

void DrawTexturedQuad(IDirect3DDevice9* device, float left, float top, IDirect3DTexture9* texture) {
    const float right = left + 100.0f;
    const float bottom = top + 100.0f;
    const D3DCOLOR white = 0xFFFFFFFF;
    IDirect3DVertexBuffer9* buffer =
        MakeBuffer(device,
                   std::vector<ScreenVertex>{{left, top, 0.5f, 1.0f, white, 0.0f, 0.0f},
                                             {right, top, 0.5f, 1.0f, white, 1.0f, 0.0f},
                                             {left, bottom, 0.5f, 1.0f, white, 0.0f, 1.0f},
                                             {right, bottom, 0.5f, 1.0f, white, 1.0f, 1.0f}},
                   kScreenFvf);
    device->SetFVF(kScreenFvf);
    device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    device->SetTexture(0, texture);
    EXPECT_EQ(D3D_OK, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

// Within one scene: a quad drawn before its texture is rewritten keeps the
// old texels and one drawn after shows the new; a quad whose texture is
// released before the scene ends still shows it; a read-back shows what was
// drawn so far, and drawing goes on after it.
TEST(DrawQueue, DrawingBeforeATextureChangesOrGoesKeepsItsTexels) {
    TestDevice test;
    ASSERT_NE(nullptr, test.device);
    IDirect3DDevice9* device = test.device;
    SetProgramStates(device);
    IDirect3DTexture9* changing = OneColor(device, 0xFFFF0000u);
    IDirect3DTexture9* released = OneColor(device, 0xFF00FF00u);

    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    DrawTexturedQuad(device, 100.0f, 100.0f, changing);

    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, changing->LockRect(0, &locked, nullptr, 0));
    for (int y = 0; y < 16; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
        std::fill(row, row + 16, 0xFF0000FFu);
    }
    changing->UnlockRect(0);
    DrawTexturedQuad(device, 300.0f, 100.0f, changing);

    DrawTexturedQuad(device, 500.0f, 100.0f, released);
    device->SetTexture(0, nullptr);
    EXPECT_EQ(0u, released->Release());
    DrawTexturedQuad(device, 700.0f, 100.0f, changing);
    const std::vector<uint32_t> inScene = test.Pixels();
    DrawTexturedQuad(device, 900.0f, 100.0f, changing);
    device->EndScene();

    const std::vector<uint32_t> ended = test.Pixels();
    for (const std::vector<uint32_t>* pixels : {&inScene, &ended}) {
        EXPECT_EQ(0xFFFF0000u, (*pixels)[150 * kWidth + 150]);
        EXPECT_EQ(0xFF0000FFu, (*pixels)[150 * kWidth + 350]);
        EXPECT_EQ(0xFF00FF00u, (*pixels)[150 * kWidth + 550]);
        EXPECT_EQ(0xFF0000FFu, (*pixels)[150 * kWidth + 750]);
    }
    EXPECT_EQ(0xFF000000u, inScene[150 * kWidth + 950]);
    EXPECT_EQ(0xFF0000FFu, ended[150 * kWidth + 950]);
    changing->Release();
}

}  // namespace
