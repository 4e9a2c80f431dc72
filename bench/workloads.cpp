/*
 * Registers closures that each draw one repeatable frame through a capture device, which stands
 * between the Direct3D wrapper and the device it created. The constructor swaps the capture in,
 * builds vertex buffers, textures and drawables once, and stores closures that use them by raw
 * pointer, which keeps that set-up work out of the frames. Resources owns these objects and
 * releases them while the capture still exists; the wrapper gets its own device back last.
 * Closures must therefore not run after the Workloads object is gone.
 */
#include "bench/workloads.h"

#include <cmath>
#include <cstring>

#include "core/globals.h"
#include "device/directx.h"
#include "drawables/font.h"
#include "drawables/line.h"
#include "drawables/object.h"
#include "drawables/sprite.h"
#include "drawables/texture_cache.h"
#include "platform/d3dx9.h"
#include "platform/graphics_platform.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr D3DCOLOR kFieldGreen = 0xFF00A918;

// The sprite quad of a picture: (0, 0) to (right, bottom), texture 0..1.
std::vector<SpriteVertex> SpriteQuad(float right, float bottom) {
    // Strip order is bottom left, top left, bottom right, top right, so the two triangles share
    // the diagonal from (0, 0) to (right, bottom). Y grows downwards here, which is why v is 1 at
    // the bottom edge.
    return {{0, bottom, 1, 0, 0, 0, 0, 1},
            {0, 0, 1, 0, 0, 0, 0, 0},
            {right, bottom, 1, 0, 0, 0, 1, 1},
            {right, 0, 1, 0, 0, 0, 1, 0}};
}

}  // namespace

// Everything the workloads draw with; released before the device.
struct Workloads::Resources {
    // Borrowed, not owned: the destructor below still calls it, so the device must outlive this
    // struct.
    IDirect3DDevice9* device = nullptr;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    std::vector<IDirect3DVertexBuffer9*> buffers;
    std::vector<IDirect3DTexture9*> textures;
    std::vector<cObject*> drawables;

    ~Resources() {
        // A Direct3D 9 device holds a reference to whatever is bound. Unbinding first lets the
        // Release calls below drop the last references instead of leaving a texture or buffer
        // alive in the device.
        device->SetTexture(0, nullptr);
        device->SetStreamSource(0, nullptr, 0, 0);
        for (cObject* drawable : drawables) {
            delete drawable;
        }
        for (IDirect3DVertexBuffer9* buffer : buffers) {
            buffer->Release();
        }
        for (IDirect3DTexture9* texture : textures) {
            texture->Release();
        }
    }

    // Uploads the vertices once and keeps the reference in buffers, so callers must not release
    // the result. The fvf has to describe the same layout as Vertex, because the bytes are copied
    // as they are. An offset and size of 0 in Lock mean the whole buffer.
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
            // Pitch counts bytes and may exceed width * 4, so the row is found by byte arithmetic
            // before the cast to 32-bit texels.
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < width; ++x) {
                // Alpha rises from left to right and stays just below 255: at width 1024, x = 512
                // gives 127 and x = 1023 gives 254.
                const uint32_t alpha = translucent ? uint32_t((x * 255) / width) : 0xFF;
                row[x] = (alpha << 24) | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
            }
        }
        texture->UnlockRect(0);
        textures.push_back(texture);
        return texture;
    }

    // The drawables' screen camera with the world placed at (x, y).
    void Camera(float x, float y) {
        // Only the world matrix depends on the arguments. All three transforms are set on every
        // call, so the result does not depend on what an earlier drawable left behind.
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, x, y, 0.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_WORLD, &world);
    }

    // Takes ownership and hands the pointer back under its own type, so a caller can still use the
    // setters of the concrete class.
    template <typename Drawable>
    Drawable* Keep(Drawable* drawable) {
        drawables.push_back(drawable);
        return drawable;
    }
};

Workloads::Workloads(const std::string& graphicsFolder) {
    // The wrapper creates the device and sets the fixed states; a window
    // handle without a window presents headless.
    g_hWnd = reinterpret_cast<HWND>(1);
    m_Dx = new cDirectX();
    // The wrapper's own device is remembered because the next steps overwrite m_Dx->device, and
    // the destructor has to put it back.
    m_Inner = m_Dx->device;
    m_Capture = std::make_unique<CaptureDevice>(m_Inner);
    // From here on the wrapper and every drawable draw through the capture.
    m_Dx->device = m_Capture.get();
    // The frames clear only the colour target, never the depth buffer. With depth testing off,
    // drawing order alone decides what lies on top, and depth left by an earlier frame cannot hide
    // anything.
    m_Capture->SetRenderState(D3DRS_ZENABLE, FALSE);

    m_Resources = std::make_unique<Resources>();
    m_Resources->device = m_Capture.get();
    D3DXMatrixIdentity(&m_Resources->view);
    // Turns screen coordinates with y downwards into a centred space with y upwards. The point (0,
    // 0) becomes (-512, 384), the top left corner of the projection, and (1024, 768) becomes (512,
    // -384), the bottom right. The shift of 0.2 in z puts a picture at z = 0 behind the near plane
    // at 0.1.
    m_Resources->view._22 = -1.0f;
    m_Resources->view._41 = -kWidth / 2.0f;
    m_Resources->view._42 = kHeight / 2.0f;
    m_Resources->view._43 = 0.2f;
    D3DXMatrixOrthoLH(&m_Resources->projection, float(kWidth), float(kHeight), 0.1f, 1000.0f);

    AddClear();
    AddQuads();
    for (int factor : {1, 2, 4, 8}) {
        AddBusyFrame(factor);
    }
    AddTypicalScene(graphicsFolder);
}

Workloads::~Workloads() {
    // The order matters: the Resources destructor still calls the capture device, so it runs
    // first, and the font and the texture cache follow while that device exists. The wrapper then
    // gets its own device back, since its destructor releases whatever m_Dx->device holds, and the
    // capture belongs to the unique_ptr.
    m_Resources.reset();
    delete g_font12;
    g_font12 = nullptr;
    delete g_textureCache;
    g_textureCache = nullptr;
    m_Dx->device = m_Inner;
    m_Capture.reset();
    delete m_Dx;
    g_hWnd = nullptr;
}

std::vector<uint32_t> Workloads::Pixels() {
    int width = 0;
    int height = 0;
    // Reads from the inner device, so the capture does not see the read. The size is dropped;
    // callers get the texels alone.
    return platform::ReadBackBuffer(m_Inner, &width, &height);
}

void Workloads::AddClear() {
    IDirect3DDevice9* device = m_Capture.get();
    m_Workloads.push_back({"Clear", [device] { device->Clear(0, nullptr, D3DCLEAR_TARGET, kFieldGreen, 0.0f, 0); },
                           double(kWidth) * kHeight});
}

void Workloads::AddQuads() {
    Resources& r = *m_Resources;
    IDirect3DDevice9* device = r.device;
    // The outer lambda creates the buffer once, at registration; the inner one is the frame.
    // Capturing r by reference is sound beyond this method because it names the heap object behind
    // m_Resources, not a local.
    auto quad = [&r, device](float right, float bottom, IDirect3DTexture9* texture) {
        IDirect3DVertexBuffer9* buffer = r.Buffer(SpriteQuad(right, bottom), kSpriteVertexFVF);
        return [&r, device, buffer, texture] {
            device->BeginScene();
            device->Clear(0, nullptr, D3DCLEAR_TARGET, kFieldGreen, 0.0f, 0);
            r.Camera(0, 0);
            device->SetFVF(kSpriteVertexFVF);
            device->SetStreamSource(0, buffer, 0, sizeof(SpriteVertex));
            device->SetTexture(0, texture);
            // The 2 counts triangles, not vertices: a strip of four vertices gives two.
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
            device->EndScene();
        };
    };
    // One quad over the whole screen from a 1024 x 700 picture with varying
    // alpha; then the info screen itself, an opaque picture on its sprite quad.
    m_Workloads.push_back({"FullScreenQuad", quad(float(kWidth), float(kHeight), r.Texture(kWidth, 700, true)),
                           double(kWidth) * kHeight});
    // The quad is one pixel smaller than its picture in each direction, as with the 31 x 31 quads
    // for 32 x 32 sprites, so the area is 1023 * 699 = 715077 pixels.
    m_Workloads.push_back({"InfoScreen", quad(1023.0f, 699.0f, r.Texture(kWidth, 700, false)), 1023.0 * 699.0});
}

// 200 sprites of 32 x 32 (times spriteFactor), 60 lines 1 to 4 pixels wide,
// 50 glyphs.
void Workloads::AddBusyFrame(int spriteFactor) {
    const int sprites = 200 * spriteFactor;
    constexpr int kLines = 60;
    constexpr int kGlyphs = 50;
    constexpr float kLineLength = 300.0f;
    constexpr float kGlyphWidth = 9.0f;
    constexpr float kGlyphHeight = 15.0f;
    Resources& r = *m_Resources;
    IDirect3DTexture9* ball = r.Texture(32, 32, true);
    IDirect3DTexture9* glyphs = r.Texture(256, 256, true);
    IDirect3DVertexBuffer9* sprite = r.Buffer(SpriteQuad(31, 31), kSpriteVertexFVF);

    std::vector<IDirect3DVertexBuffer9*> lines;
    // Sums the area of every shape, with overlaps counted each time. At factor 1 that is 200 * 961
    // = 192200 for sprites, 45000 for lines and 50 * 135 = 6750 for glyphs, 243950 in all.
    double pixels = sprites * 31.0 * 31.0;
    for (int i = 0; i < kLines; ++i) {
        const float width = float(1 + i % 4);
        const float angle = float(i) * 0.11f;
        const float x1 = 50.0f + float(i * 13 % 600), y1 = 80.0f + float(i * 29 % 500);
        const float x2 = x1 + kLineLength * std::cos(angle), y2 = y1 + kLineLength * std::sin(angle);
        // Half the line width along the normal of the line, added on one side and subtracted on
        // the other. For i = 0 the line runs from (50, 80) to (350, 80) with width 1, so its
        // corners lie at y = 80.5 and 79.5.
        const float ox = -std::sin(angle) * width * 0.5f, oy = std::cos(angle) * width * 0.5f;
        const D3DCOLOR color = 0x80FFFFFF;
        lines.push_back(r.Buffer(std::vector<LineVertex>{{x2 + ox, y2 + oy, 1, color},
                                                         {x1 + ox, y1 + oy, 1, color},
                                                         {x2 - ox, y2 - oy, 1, color},
                                                         {x1 - ox, y1 - oy, 1, color}},
                                 kLineVertexFVF));
        pixels += kLineLength * width;
    }
    std::vector<FontVertex> text;
    for (int i = 0; i < kGlyphs; ++i) {
        // Direct3D 9 puts pixel centres on whole coordinates; the half-pixel shift lines texels up
        // with pixels. Glyphs advance by 8 but are 9 wide, so neighbours overlap by one pixel.
        const float l = 100.0f + i * 8.0f - 0.5f, t = 700.0f - 0.5f;
        const float right = l + kGlyphWidth, bottom = t + kGlyphHeight;
        // The texture is divided into 16 x 16 cells of 16 texels. Glyph 17 takes column 1, row 1,
        // so u0 and v0 are both 0.0625. The 9 x 15 texels used match the size on screen, one texel
        // per pixel.
        const float u0 = float(i % 16) / 16.0f, v0 = float(i / 16) / 16.0f;
        const float u1 = u0 + kGlyphWidth / 256.0f, v1 = v0 + kGlyphHeight / 256.0f;
        const D3DCOLOR color = 0xFFFFFF00;
        // Six vertices per glyph as two separate triangles, because a list, unlike a strip, lets
        // all 50 glyphs go out in one draw call.
        text.insert(text.end(), {{l, bottom, 0.9f, 1, color, u0, v1},
                                 {l, t, 0.9f, 1, color, u0, v0},
                                 {right, bottom, 0.9f, 1, color, u1, v1},
                                 {right, t, 0.9f, 1, color, u1, v0},
                                 {right, bottom, 0.9f, 1, color, u1, v1},
                                 {l, t, 0.9f, 1, color, u0, v0}});
        pixels += kGlyphWidth * kGlyphHeight;
    }
    IDirect3DVertexBuffer9* font = r.Buffer(text, kFontVertexFVF);

    IDirect3DDevice9* device = r.device;
    // The vector of line buffers is a local, so the closure copies it; the buffers themselves stay
    // with Resources.
    auto frame = [&r, device, ball, glyphs, sprite, lines, font, sprites] {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kFieldGreen, 0.0f, 0);
        for (int i = 0; i < sprites; ++i) {
            // The remainders scatter the sprites the same way in every frame and keep them on
            // screen: i = 27 lands at (9, 701), and the largest x is 989, which leaves room for 31
            // more pixels.
            r.Camera(float(i * 37 % 990), float(i * 53 % 730));
            device->SetFVF(kSpriteVertexFVF);
            device->SetStreamSource(0, sprite, 0, sizeof(SpriteVertex));
            device->SetTexture(0, ball);
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        }
        // Resets the world matrix, which still holds the last sprite's offset and would shift the
        // lines.
        r.Camera(0, 0);
        device->SetFVF(kLineVertexFVF);
        // Line vertices carry a colour but no texture coordinates, so the ball texture must be
        // unbound before they are drawn.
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
    };
    const std::string name = spriteFactor == 1 ? "BusyFrame" : "BusyFrame" + std::to_string(spriteFactor) + "x";
    m_Workloads.push_back({name, frame, pixels});
}

// The experiment screen during a run, drawn by the program's own drawables
// from its picture set: the title, the grid, trail points and stroboscope
// images, launcher, fan and both balls, the spring lines, the control panel's
// pictures and its labels in the 12-point font.
void Workloads::AddTypicalScene(const std::string& graphicsFolder) {
    Resources& r = *m_Resources;
    IDirect3DDevice9* device = r.device;
    g_textureCache = new cTextureCache(device);
    g_font12 = new cFont(device, graphicsFolder + "/Arial12.FNT");
    std::vector<cObject*> scene;
    // Appends to scene, whose order is the drawing order: later sprites cover earlier ones. The
    // vector only borrows the pointers, while Keep makes Resources their owner.
    auto sprite = [&](const char* name, float x, float y, float scale) {
        cObject2D* s = r.Keep(new cObject2D(graphicsFolder + "/" + name, device, &g_bytesLoaded, 0));
        s->SetPosition(x, y, 1.0f);
        s->SetScale(scale, scale, 1.0f);
        scene.push_back(s);
        return s;
    };
    sprite("titel", 0, 0, 1);
    // 26 vertical lines from x = 20 to 1020. The left one, and the bottom one of the 11 horizontal
    // lines below, are wider and more opaque than the rest.
    for (int k = 0; k <= 25; ++k) {
        const float x = 20.0f + 40.0f * float(k);
        scene.push_back(
            r.Keep(new cLine(device, k == 0 ? 2.0f : 1.0f, x, 80, x, 480, k == 0 ? 0xAA777777 : 0x77777777)));
    }
    for (int k = 0; k <= 10; ++k) {
        const float y = 80.0f + 40.0f * float(k);
        scene.push_back(
            r.Keep(new cLine(device, k == 10 ? 2.0f : 1.0f, 20, y, 1021, y, k == 10 ? 0xEE777777 : 0x77777777)));
    }
    // Half a run: 40 trail points per ball and 15 stroboscope images.
    for (int i = 0; i < 40; ++i) {
        // The step is 40 * 0.6 = 24 pixels, so x runs from 78 to 1014. The first row stays level,
        // while the second climbs from y = 428 to 194.
        sprite("Point", 20.0f + 40.0f * float(i) * 0.6f + 58.0f, 128.0f, 1);
        sprite("Point", 20.0f + 40.0f * float(i) * 0.6f + 58.0f, 428.0f - float(i) * 6.0f, 1);
    }
    for (int i = 0; i < 15; ++i) {
        sprite("KugelTrans", 20.0f + 48.0f * float(i), 70.0f + float(i % 3) * 4.0f, 1);
    }
    sprite("Abschuss", 340, 486, 1);
    sprite("Vent", 340, 486, 1);
    sprite("Kugel", 740, 70, 1);
    sprite("Kugel", 700, 160, 1);
    for (int i = 0; i < 6; ++i) {
        const float y = 586.0f - float(i) * 3.0f;
        scene.push_back(r.Keep(new cLine(device, 4.0f, 350, y, 450, y - 40, 0xFF444444)));
    }
    // The control panel, in the widget table's order.
    sprite("StartButton", 700, 600, 0.6f);
    sprite("StopButton", 850, 600, 0.6f);
    sprite("StepButton", 700, 650, 0.6f);
    sprite("EndButton", 980, 730, 1);
    sprite("SlideButton", 10, 624, 1);
    sprite("InfoButton", 950, 5, 1);
    sprite("SlideButton", 10, 704, 1);
    sprite("LeftButton", 350, 600, 0.5f);
    sprite("RightButton", 410, 600, 0.5f);
    sprite("ResetButton", 850, 650, 0.6f);
    for (float y : {34.0f, 2.0f}) {
        sprite("RadioButton", 700, y, 1);
    }
    sprite("RadioButton", 820, 2, 1);
    sprite("CheckButton", 710, 690, 1);
    sprite("CheckButton", 710, 730, 1);
    for (float y : {660.0f, 741.0f, 687.0f, 714.0f}) {
        sprite("RadioButton", 320, y, 1);
    }
    sprite("InvSlideButton", 387, 491, 1);

    struct Label {
        float x, y;
        const char* text;
    };
    // The split literal is needed: a hex escape takes in every hex digit that follows, so an e
    // written straight after \xE7 would be read as part of the number.
    const Label labels[] = {{5, 600, "Geschwindigkeit: 130 px/s"},
                            {5, 680, "Masse: 2.5 kg"},
                            {730, 34, "English"},
                            {730, 2, "Deutsch"},
                            {850, 2,
                             "T\xFCrk\xE7"
                             "e"},
                            {745, 700, "KOSY"},
                            {745, 740, "Vektoren"},
                            {350, 659, "Federmodus"},
                            {350, 740, "Ventilatormodus"},
                            {350, 686, "Torschuss aus der Ruhe"},
                            {350, 713, "Torschuss aus der Bewegung"}};
    cFont* font = g_font12;
    // Copies the scene list and the labels, which are locals of this method. The label texts are
    // string literals and stay valid without a copy.
    auto frame = [device, scene, font, labels] {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kFieldGreen, 0.0f, 0);
        for (cObject* object : scene) {
            object->Draw();
        }
        for (const Label& label : labels) {
            font->DrawString(label.x, label.y, 0xFFF8D562, label.text);
        }
        device->EndScene();
    };
    // No covered area is worked out for this scene, hence 0.0 for the pixels.
    m_Workloads.push_back({"TypicalScene", frame, 0.0});
}
