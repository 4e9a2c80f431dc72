// Speed of the software device on the program's typical work: clearing the
// 1024 x 768 target, one full-screen textured and blended quad (the info
// screen), and a busy frame of sprites, lines and glyphs. Each benchmark
// reports its time per frame and per covered pixel (time_per_px).
#include <cmath>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/globals.h"
#include "device/directx.h"
#include "drawables/object.h"
#include "platform/d3d9.h"
#include "platform/d3dx9.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr D3DCOLOR kFieldGreen = 0xFF00A918;

// A device set up as the program sets it up, with the screen camera.
class Scene {
public:
    Scene() {
        // The device wrapper creates the device and sets the fixed states; a
        // window handle without a window presents headless.
        g_hWnd = reinterpret_cast<HWND>(1);
        dx = new cDirectX();
        device = dx->device;
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        D3DXMatrixIdentity(&view);
        view._22 = -1.0f;
        view._41 = -kWidth / 2.0f;
        view._42 = kHeight / 2.0f;
        view._43 = 0.2f;
        D3DXMatrixOrthoLH(&projection, float(kWidth), float(kHeight), 0.1f, 1000.0f);
    }
    ~Scene() {
        device->SetTexture(0, nullptr);
        device->SetStreamSource(0, nullptr, 0, 0);
        for (IDirect3DVertexBuffer9* buffer : buffers) {
            buffer->Release();
        }
        for (IDirect3DTexture9* texture : textures) {
            texture->Release();
        }
        delete dx;
        g_hWnd = nullptr;
    }

    template <typename Vertex>
    IDirect3DVertexBuffer9* Buffer(const std::vector<Vertex>& vertices, DWORD fvf) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        const UINT bytes = UINT(vertices.size() * sizeof(Vertex));
        device->CreateVertexBuffer(bytes, 0, fvf, D3DPOOL_MANAGED, &buffer, nullptr);
        void* data = nullptr;
        buffer->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
        buffers.push_back(buffer);
        return buffer;
    }

    // A texture with a pattern; alpha either varies over the picture or is opaque.
    IDirect3DTexture9* Texture(int width, int height, bool translucent) {
        IDirect3DTexture9* texture = nullptr;
        device->CreateTexture(UINT(width), UINT(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        for (int y = 0; y < height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < width; ++x) {
                const uint32_t alpha = translucent ? uint32_t((x * 255) / width) : 0xFF;
                row[x] = (alpha << 24) | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
            }
        }
        texture->UnlockRect(0);
        textures.push_back(texture);
        return texture;
    }

    void Camera(float x, float y) {
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, x, y, 0.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_WORLD, &world);
    }

    cDirectX* dx = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    std::vector<IDirect3DVertexBuffer9*> buffers;
    std::vector<IDirect3DTexture9*> textures;
};

// The sprite quad of a picture: (0, 0) to (right, bottom), texture 0..1.
std::vector<SpriteVertex> SpriteQuad(float right, float bottom) {
    return {{0, bottom, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 0, 0, 0, 0, 0}, {right, bottom, 1, 0, 0, 0, 1, 1},
            {right, 0, 1, 0, 0, 0, 1, 0}};
}

void ReportPixels(benchmark::State& state, double pixelsPerFrame) {
    state.counters["px_per_frame"] = pixelsPerFrame;
    state.counters["time_per_px"] = benchmark::Counter(pixelsPerFrame, benchmark::Counter::kIsIterationInvariantRate |
                                                                           benchmark::Counter::kInvert);
}

void BM_Clear(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.device->Clear(0, nullptr, D3DCLEAR_TARGET, kFieldGreen, 0.0f, 0);
    }
    ReportPixels(state, double(kWidth) * kHeight);
}
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond);

void DrawQuad(benchmark::State& state, float right, float bottom, int textureHeight, bool translucent) {
    Scene scene;
    IDirect3DVertexBuffer9* quad = scene.Buffer(SpriteQuad(right, bottom), kSpriteVertexFVF);
    IDirect3DTexture9* texture = scene.Texture(kWidth, textureHeight, translucent);
    scene.device->Clear(0, nullptr, D3DCLEAR_TARGET, kFieldGreen, 0.0f, 0);
    for (auto _ : state) {
        scene.device->BeginScene();
        scene.Camera(0, 0);
        scene.device->SetFVF(kSpriteVertexFVF);
        scene.device->SetStreamSource(0, quad, 0, sizeof(SpriteVertex));
        scene.device->SetTexture(0, texture);
        scene.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        scene.device->EndScene();
    }
    ReportPixels(state, std::floor(right) * std::floor(bottom));
}

// One quad over the whole screen from a 1024 x 700 picture with varying alpha.
void BM_FullScreenBlendedQuad(benchmark::State& state) {
    DrawQuad(state, float(kWidth), float(kHeight), 700, true);
}
BENCHMARK(BM_FullScreenBlendedQuad)->Unit(benchmark::kMillisecond);

// The info screen itself: an opaque 1024 x 700 picture on its sprite quad.
void BM_InfoScreenSprite(benchmark::State& state) {
    DrawQuad(state, 1023.0f, 699.0f, 700, false);
}
BENCHMARK(BM_InfoScreenSprite)->Unit(benchmark::kMillisecond);

// 200 sprites of 32 x 32, 60 lines 1 to 4 pixels wide, 50 glyphs.
void BM_BusyFrame(benchmark::State& state) {
    constexpr int kSprites = 200;
    constexpr int kLines = 60;
    constexpr int kGlyphs = 50;
    constexpr float kLineLength = 300.0f;
    constexpr float kGlyphWidth = 9.0f;
    constexpr float kGlyphHeight = 15.0f;
    Scene scene;
    IDirect3DTexture9* ball = scene.Texture(32, 32, true);
    IDirect3DTexture9* glyphs = scene.Texture(256, 256, true);
    IDirect3DVertexBuffer9* sprite = scene.Buffer(SpriteQuad(31, 31), kSpriteVertexFVF);

    std::vector<IDirect3DVertexBuffer9*> lines;
    double pixels = kSprites * 31.0 * 31.0;
    for (int i = 0; i < kLines; ++i) {
        const float width = float(1 + i % 4);
        const float angle = float(i) * 0.11f;
        const float x1 = 50.0f + float(i * 13 % 600), y1 = 80.0f + float(i * 29 % 500);
        const float x2 = x1 + kLineLength * std::cos(angle), y2 = y1 + kLineLength * std::sin(angle);
        const float ox = -std::sin(angle) * width * 0.5f, oy = std::cos(angle) * width * 0.5f;
        const D3DCOLOR color = 0x80FFFFFF;
        lines.push_back(scene.Buffer(std::vector<LineVertex>{{x2 + ox, y2 + oy, 1, color},
                                                             {x1 + ox, y1 + oy, 1, color},
                                                             {x2 - ox, y2 - oy, 1, color},
                                                             {x1 - ox, y1 - oy, 1, color}},
                                     kLineVertexFVF));
        pixels += kLineLength * width;
    }
    std::vector<FontVertex> text;
    for (int i = 0; i < kGlyphs; ++i) {
        const float l = 100.0f + i * 8.0f - 0.5f, t = 700.0f - 0.5f;
        const float r = l + kGlyphWidth, b = t + kGlyphHeight;
        const float u0 = float(i % 16) / 16.0f, v0 = float(i / 16) / 16.0f;
        const float u1 = u0 + kGlyphWidth / 256.0f, v1 = v0 + kGlyphHeight / 256.0f;
        const D3DCOLOR color = 0xFFFFFF00;
        text.insert(text.end(), {{l, b, 0.9f, 1, color, u0, v1}, {l, t, 0.9f, 1, color, u0, v0},
                                 {r, b, 0.9f, 1, color, u1, v1}, {r, t, 0.9f, 1, color, u1, v0},
                                 {r, b, 0.9f, 1, color, u1, v1}, {l, t, 0.9f, 1, color, u0, v0}});
        pixels += kGlyphWidth * kGlyphHeight;
    }
    IDirect3DVertexBuffer9* font = scene.Buffer(text, kFontVertexFVF);

    IDirect3DDevice9* device = scene.device;
    for (auto _ : state) {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kFieldGreen, 0.0f, 0);
        for (int i = 0; i < kSprites; ++i) {
            scene.Camera(float(i * 37 % 990), float(i * 53 % 730));
            device->SetFVF(kSpriteVertexFVF);
            device->SetStreamSource(0, sprite, 0, sizeof(SpriteVertex));
            device->SetTexture(0, ball);
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        }
        scene.Camera(0, 0);
        device->SetFVF(kLineVertexFVF);
        device->SetTexture(0, nullptr);
        for (IDirect3DVertexBuffer9* line : lines) {
            device->SetStreamSource(0, line, 0, sizeof(LineVertex));
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        }
        device->SetFVF(kFontVertexFVF);
        device->SetStreamSource(0, font, 0, sizeof(FontVertex));
        device->SetTexture(0, glyphs);
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2 * kGlyphs);
        device->EndScene();
    }
    ReportPixels(state, pixels);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
