/*
 * Draws a fixed set of test scenes on a Direct3D 9 device, so that two devices given the same
 * calls can be compared pixel by pixel. CreateSceneResources makes the textures, fonts and camera
 * matrices, the functions in the AllScenes table draw with them through a const SceneResources,
 * and ReleaseSceneResources gives them back. Texels, positions and colours are computed from loop
 * indices alone, so each run issues the same geometry. SetCoverageStates changes only device
 * state, and the same scene functions can then be drawn again to show which pixels they touch.
 */
#include "tests/windows/render_scenes.h"

#include <cmath>
#include <cstring>

#include "drawables/arrow.h"
#include "drawables/font.h"
#include "drawables/line.h"
#include "drawables/object.h"

namespace {

// The projection and the view shift are both built from this size, so one world unit is one pixel
// only on a target of 1024 x 768.
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;
constexpr float kPi = 3.14159265358979f;

// Screen-space vertices with a colour: the fill-rule triangles.
struct ColourVertex {
    // Field order must match kColourVertexFVF, since the array is copied into the vertex buffer
    // byte for byte. With rhw present, x and y are already pixels and the world, view and
    // projection matrices are not applied.
    float x, y, z, rhw;
    D3DCOLOR color;
};
constexpr DWORD kColourVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

using TexelFunction = uint32_t (*)(int x, int y);

// Builds a one-level texture by calling texel for each position. The caller owns the result and
// must Release it; null means that creating or locking failed.
IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, int width, int height, TexelFunction texel) {
    IDirect3DTexture9* texture = nullptr;
    if (device->CreateTexture(UINT(width), UINT(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr) !=
        D3D_OK) {
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    if (texture->LockRect(0, &locked, nullptr, 0) != D3D_OK) {
        texture->Release();
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        // Rows are found through Pitch, not width * 4, because the driver may pad them.
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch);
        for (int x = 0; x < width; ++x) {
            row[x] = texel(x, y);
        }
    }
    texture->UnlockRect(0);
    return texture;
}

// Squares of 4 x 4 texels with a gradient inside each, so that a shift of one texel changes the
// colour even within a square. For x and y up to 63 each channel stays within a byte (the lowest
// light red is 0xE0 - 63 = 161), which is why nothing is masked before the shifts. A larger
// texture would spill into the neighbouring channel.
uint32_t CheckerTexel(int x, int y) {
    const bool dark = ((x / 4) + (y / 4)) % 2 == 0;
    const uint32_t r = dark ? 0x30 + x : 0xE0 - y;
    const uint32_t g = dark ? 0x40 + 2 * y : 0xC0 - x;
    const uint32_t b = dark ? 0xD0 - x - y : 0x20 + x + y;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Alpha falls from 255 to 0 over the outer 4 texels of a circle of radius 30. At (60, 32) the
// distance is about 28.5, so edge is 1.5, coverage 0.37 and alpha 95. Texels outside keep their
// colour under zero alpha, so filtering at the rim doesn't pull in black.
uint32_t DiscTexel(int x, int y) {
    const double dx = x + 0.5 - 32.0;
    const double dy = y + 0.5 - 32.0;
    const double edge = 30.0 - std::sqrt(dx * dx + dy * dy);  // > 0 inside
    const double coverage = edge >= 4.0 ? 1.0 : edge <= 0.0 ? 0.0 : edge / 4.0;
    const uint32_t a = uint32_t(std::lround(255.0 * coverage));
    return a << 24 | uint32_t(0xF0 - 2 * y) << 16 | uint32_t(0x60 + 2 * x) << 8 | 0x30u;
}

// The pattern repeats every 6 texels: x = 0 is light, 1 dark, 2 and 3 light, 4 and 5 dark. Green
// is the complement of red, so a light stripe is reddish and a dark one greenish.
uint32_t StripesTexel(int x, int y) {
    const int band = x % 6;  // one texel light, one dark, two light, two dark
    const bool light = band == 0 || band == 2 || band == 3;
    const uint32_t level = light ? 0xF0 - uint32_t(y) * 2 : 0x20 + uint32_t(x) / 2;
    return 0xFF000000u | level << 16 | (0xFF - level) << 8 | uint32_t(0x80 + y);
}

// A sprite quad as the drawables build it: the picture less one pixel from
// (0, 0), texture coordinates 0 to 1, turned, scaled and moved by the world.
void DrawSprite(const SceneResources& r, IDirect3DTexture9* texture, float x, float y, float scale, float angle) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    // One less than the texture size while the coordinates still run from 0 to 1: 64 texels are
    // spread over 63 pixels, about 1.016 texels per pixel. Sampling therefore drifts off the texel
    // centres even at integer positions and scale 1.
    const float w = float(desc.Width) - 1.0f;
    const float h = float(desc.Height) - 1.0f;
    const SpriteVertex quad[4] = {{0.0f, h, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f},
                                  {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f},
                                  {w, h, 1.0f, 0.0f, 0.0f, -1.0f, 1.0f, 1.0f},
                                  {w, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f}};
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (r.device->CreateVertexBuffer(sizeof(quad), 0, kSpriteVertexFVF, D3DPOOL_MANAGED, &buffer, nullptr) != D3D_OK) {
        return;
    }
    void* data = nullptr;
    if (buffer->Lock(0, 0, &data, 0) == D3D_OK) {
        std::memcpy(data, quad, sizeof(quad));
        buffer->Unlock();
    }
    D3DXMATRIX rotation, scaling, translation, world;
    D3DXMatrixRotationYawPitchRoll(&rotation, 0.0f, 0.0f, angle);
    D3DXMatrixScaling(&scaling, scale, scale, 1.0f);
    D3DXMatrixTranslation(&translation, x, y, 0.0f);
    // D3DX matrices act on row vectors, so the order is turn, scale, then move. With the
    // translation last, x and y stay in pixels whatever the scale is, and the sprite turns about
    // its (0, 0) corner, not its middle.
    D3DXMatrixMultiply(&world, &rotation, &scaling);
    D3DXMatrixMultiply(&world, &world, &translation);
    r.device->SetTransform(D3DTS_PROJECTION, &r.projection);
    r.device->SetTransform(D3DTS_VIEW, &r.view);
    r.device->SetTransform(D3DTS_WORLD, &world);
    r.device->SetRenderState(D3DRS_ZENABLE, FALSE);
    r.device->SetFVF(kSpriteVertexFVF);
    r.device->SetStreamSource(0, buffer, 0, sizeof(SpriteVertex));
    r.device->SetTexture(0, texture);
    r.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // The device holds a reference to whatever is bound. Unbinding the stream lets the Release
    // below free the buffer, and no texture stays set for the next draw.
    r.device->SetTexture(0, nullptr);
    r.device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

// The cells are 140 x 120 pixels and the widest sprite is 127, so no two overlap and a difference
// can be traced to one sprite.
void SpritesAtIntegerPositions(const SceneResources& r) {
    IDirect3DTexture9* textures[3] = {r.checker, r.disc, r.stripes};
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            DrawSprite(r, textures[(row + column) % 3], 20.0f + 140.0f * column, 20.0f + 120.0f * row, 1.0f, 0.0f);
        }
    }
}

void SpritesAtFractionalPositions(const SceneResources& r) {
    const float fractions[4] = {0.25f, 0.5f, 0.75f, 0.4f};
    IDirect3DTexture9* textures[3] = {r.checker, r.disc, r.stripes};
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            const float fx = fractions[column % 4];
            // Taking the row into account here but not for fx pairs each x fraction with each y
            // fraction: column 0 has fx = 0.25 and meets fy = 0.25, 0.5, 0.75 and 0.4 in rows 0 to
            // 3.
            const float fy = fractions[(row + column) % 4];
            DrawSprite(r, textures[(row + column) % 3], 20.0f + 140.0f * column + fx, 20.0f + 120.0f * row + fy, 1.0f,
                       0.0f);
        }
    }
}

void SpritesScaledAndTurned(const SceneResources& r) {
    const float scales[5] = {0.5f, 0.75f, 1.3f, 1.5f, 2.0f};
    const float angles[6] = {0.0f, 15.0f, 45.0f, 90.0f, 137.5f, 200.0f};
    IDirect3DTexture9* textures[3] = {r.checker, r.disc, r.stripes};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 6; ++column) {
            const float angle = angles[column] * kPi / 180.0f;
            // Each row has one scale and each column one angle. The 0.3 * row term also moves the
            // lower rows off whole pixels, by 1.2 in the last.
            DrawSprite(r, textures[(row + column) % 3], 90.0f + 160.0f * column + 0.3f * row, 70.0f + 150.0f * row,
                       scales[row], angle);
        }
    }
}

// Lines need the screen camera and their vertices before they draw.
void Place(const SceneResources& r, cLine* line) {
    line->m_matProjection = r.projection;
    line->SetViewSize(int(kScreenWidth), int(kScreenHeight));
    line->Update();
}

void SolidLines(const SceneResources& r) {
    const float angles[4] = {0.0f, 27.0f, 45.0f, 90.0f};
    for (int width = 1; width <= 18; ++width) {
        for (int a = 0; a < 4; ++a) {
            const float angle = angles[a] * kPi / 180.0f;
            // The fourth angle is vertical and needs its own layout. The other three stack
            // downwards, 40 pixels per width, while the vertical lines stand side by side, 11
            // pixels apart: x = 761 for width 1 and 948 for width 18.
            const float x = 30.0f + 240.0f * a + (a == 3 ? 11.0f * width : 0.0f);
            // For vertical lines the width terms cancel and y is 50 for each width, so a length of
            // 700 ends at 750, inside the screen.
            const float y = 20.0f + 40.0f * width - (a == 3 ? 40.0f * width - 30.0f : 0.0f);
            const float length = a == 3 ? 700.0f : 170.0f;
            const D3DCOLOR colour = D3DCOLOR_XRGB(0x40 + 10 * width, 0xF0 - 6 * width, 0x60 + 40 * a);
            cLine line(r.device, float(width), x, y, x + length * std::cos(angle), y + length * std::sin(angle),
                       colour);
            Place(r, &line);
            line.Draw();
        }
    }
}

void DashedAndTranslucentLines(const SceneResources& r) {
    for (int width = 1; width <= 18; ++width) {
        const float y = 20.0f + 38.0f * width;
        cDashedLine dashes(r.device, 400.0f, float(width), D3DCOLOR_ARGB(0xC0, 0xFF, 0xF0, 0x40));
        // Dash ends every 10 pixels along the line; starting at x = 20.3 keeps
        // them off pixel centres (see kNearTie).
        dashes.m_Start = D3DXVECTOR2(20.3f, y + 0.3f);
        // The slope grows with the width, from a fall of 0.37 pixels over the 400 to one of 6.66,
        // so the dashes are nearly but not quite horizontal.
        dashes.m_End = D3DXVECTOR2(420.3f, y + 0.3f + 0.37f * width);
        Place(r, &dashes);
        dashes.Draw();

        // Alpha rises with the width from 58 to 228, which covers both faint and strong blending
        // without passing 255.
        cLine translucent(r.device, float(width), 460.0f, y, 760.0f, y + 25.0f,
                          D3DCOLOR_ARGB(0x30 + 10 * width, 0x40, 0xA0, 0xFF));
        Place(r, &translucent);
        translucent.Draw();
    }
    // Overlapping translucent lines and arrows across the right side.
    for (int i = 0; i < 6; ++i) {
        const float angle = (20.0f + 28.0f * i) * kPi / 180.0f;
        cArrow arrow(r.device, 180.0f, 2.0f + i, D3DCOLOR_ARGB(0x90, 0xFF, 0x50 + 30 * i, 0x40));
        arrow.m_Start = D3DXVECTOR2(890.0f, 380.0f);
        // The tips lie on a half ellipse, 120 pixels wide and 270 high from its centre, at angles
        // from 20 to 160 degrees. All six arrows start at the same point, so their translucent
        // shafts blend over one another there and the result depends on the drawing order.
        arrow.m_End = D3DXVECTOR2(890.0f + 120.0f * std::cos(angle), 380.0f - 300.0f * std::sin(angle) * 0.9f);
        Place(r, &arrow);
        arrow.Draw();
    }
}

void GlyphQuads(const SceneResources& r) {
    // Bytes above 0x7F are single-byte character codes. The literal is broken before the "e"
    // because a hex escape takes every hex digit that follows, so \xDF and e would be read as one
    // number too large for a char.
    const char* lines[4] = {"Zielen und treffen: zwei Bewegungen",
                            "Geschwindigkeit  Masse  Kugel  Gr\xF6\xDF"
                            "e",
                            "0123456789 +-*/ (ABCXYZ) [abcxyz] \xC4\xD6\xDC\xE4\xF6\xFC", "Federspannung 42,5 % ;:!?"};
    for (int i = 0; i < 4; ++i) {
        const float y = 30.0f + 44.0f * i;
        r.font12->DrawString(30.0f, y, 0xFFFFFFFF, lines[i]);
        r.font14B->DrawString(520.0f, y, 0xFFFFE040, lines[i]);
        // Fractional positions: the quads fall between pixel centres.
        r.font12->DrawString(30.3f, y + 200.0f, 0xFFA0FFA0, lines[i]);
        // Alpha below 0xFF here and in the next call adds the text colour's translucency to that
        // of the glyph edges.
        r.font14B->DrawString(520.5f, y + 200.5f, 0xC0FFFFFF, lines[i]);
        r.font12->DrawString(30.75f, y + 400.25f, 0x80FF8080, lines[i]);
    }
}

// Expects three vertices per triangle; the division below drops an incomplete last one. Nothing is
// drawn when the buffer cannot be made.
void DrawColourTriangles(const SceneResources& r, const std::vector<ColourVertex>& vertices) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    const UINT bytes = UINT(vertices.size() * sizeof(ColourVertex));
    if (r.device->CreateVertexBuffer(bytes, 0, kColourVertexFVF, D3DPOOL_MANAGED, &buffer, nullptr) != D3D_OK) {
        return;
    }
    void* data = nullptr;
    if (buffer->Lock(0, 0, &data, 0) == D3D_OK) {
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
    }
    r.device->SetRenderState(D3DRS_ZENABLE, FALSE);
    r.device->SetTexture(0, nullptr);
    r.device->SetFVF(kColourVertexFVF);
    r.device->SetStreamSource(0, buffer, 0, sizeof(ColourVertex));
    r.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(vertices.size() / 3));
    r.device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

// The two devices snap and offset vertices in different arithmetic (Wine adds
// its pixel-centre offset in single precision on the GPU), so an edge that
// passes within a thousandth of a pixel of a pixel centre may fall either way
// there. Exact ties (edges through centres, as in the grid) are kept: both
// resolve them by the top-left rule. Near ones are kept out: free vertices
// step by 1/64 pixel until every edge keeps kNearTie from every centre.
constexpr double kNearTie = 1.0 / 1024.0;
// A power of two, so screen coordinates on this grid are exact in a float and repeated steps
// gather no rounding error.
constexpr float kVertexStep = 1.0f / 64.0f;

// Tests the integer points, which are the pixel centres in Direct3D 9, in the box around the edge.
// Distance is measured to the endless line, so a point just past an end can also count; that only
// rejects more. From (0, 0) to (64, 1/64), the point (1, 0) is 1/4096 away, less than kNearTie, so
// the result is true.
bool PassesNearACentre(float x0, float y0, float x1, float y1) {
    const double dx = double(x1) - x0;
    const double dy = double(y1) - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Equal end points have no direction, and the division by length below would fail.
    if (length == 0.0) {
        return false;
    }
    for (int py = int(std::floor(std::min(y0, y1))); py <= int(std::ceil(std::max(y0, y1))); ++py) {
        for (int px = int(std::floor(std::min(x0, x1))); px <= int(std::ceil(std::max(x0, x1))); ++px) {
            const double distance = std::abs(dx * (py - y0) - dy * (px - x0)) / length;
            // Exactly zero is a true tie and is allowed. The sums are done in double so that ties
            // on the 1/64 grid come out as zero and not as a tiny remainder.
            if (distance != 0.0 && distance < kNearTie) {
                return true;
            }
        }
    }
    return false;
}

// Puts (x, y) on the 1/64 grid (the axis-aligned spokes become exact ties),
// then moves it in steps until the edges from both fixed points are clear.
void StepClear(float fx0, float fy0, float fx1, float fy1, float* x, float* y) {
    *x = std::round(*x / kVertexStep) * kVertexStep;
    *y = std::round(*y / kVertexStep) * kVertexStep;
    // Both edges are tested again after each step, because a move that clears one can bring the
    // other close to a centre. Only the free point moves; the fixed points stay as given.
    while (PassesNearACentre(fx0, fy0, *x, *y) || PassesNearACentre(fx1, fy1, *x, *y)) {
        *x += kVertexStep;
        *y += kVertexStep;
    }
}

// Translucent triangles that share edges and corners: a pixel covered twice
// shows as a darker blend, one covered by none as the background.
void FillRuleTriangles(const SceneResources& r) {
    std::vector<ColourVertex> v;
    auto triangle = [&v](float x0, float y0, float x1, float y1, float x2, float y2, D3DCOLOR c) {
        v.push_back({x0, y0, 0.5f, 1.0f, c});
        v.push_back({x1, y1, 0.5f, 1.0f, c});
        v.push_back({x2, y2, 0.5f, 1.0f, c});
    };
    // Fans about centres on a pixel corner, a pixel centre and an odd point.
    const float centres[3][2] = {{150.0f, 150.0f}, {400.5f, 150.5f}, {650.3f, 149.7f}};
    for (int f = 0; f < 3; ++f) {
        const int spokes = 12 + 5 * f;
        const float cx = centres[f][0];
        const float cy = centres[f][1];
        // The rim points, each placed clear of pixel centres along its spoke
        // and along the rim from the point before it.
        std::vector<float> rimX(size_t(spokes) + 1), rimY(size_t(spokes) + 1);
        for (int i = 0; i < spokes; ++i) {
            const float angle = 2.0f * kPi * i / spokes;
            rimX[i] = cx + 110.0f * std::cos(angle);
            rimY[i] = cy + 110.0f * std::sin(angle);
            // The first point has no predecessor, so the centre stands in and the same spoke is
            // simply tested twice.
            const float previousX = i > 0 ? rimX[i - 1] : cx;
            const float previousY = i > 0 ? rimY[i - 1] : cy;
            StepClear(cx, cy, previousX, previousY, &rimX[i], &rimY[i]);
        }
        // The last rim edge closes on the first point.
        while (PassesNearACentre(rimX[spokes - 1], rimY[spokes - 1], rimX[0], rimY[0])) {
            // The point must be moved before StepClear is called: it already clears its spoke and
            // the previous rim edge, so StepClear alone would leave it where it is and the loop
            // would never end.
            rimX[spokes - 1] += kVertexStep;
            rimY[spokes - 1] += kVertexStep;
            StepClear(cx, cy, rimX[spokes - 2], rimY[spokes - 2], &rimX[spokes - 1], &rimY[spokes - 1]);
        }
        // The first point is copied, not computed again from an angle of 2 pi, so the last
        // triangle shares its edge with the first one bit for bit. A rounding difference could
        // open a gap or cover a pixel twice.
        rimX[spokes] = rimX[0];
        rimY[spokes] = rimY[0];
        for (int i = 0; i < spokes; ++i) {
            // The remainders keep red in 0x40 to 0xFF and green in 0x80 to 0xFF, while
            // neighbouring triangles get different colours.
            const D3DCOLOR c = D3DCOLOR_ARGB(0x80, 0x40 + (i * 37) % 0xC0, 0xFF - (i * 23) % 0x80, 0x50 + 20 * f);
            triangle(cx, cy, rimX[i], rimY[i], rimX[i + 1], rimY[i + 1], c);
        }
    }
    // A grid of quads split along alternating diagonals, with corners on
    // integers, halves and thirds.
    const float offsets[3] = {0.0f, 0.5f, 1.0f / 3.0f};
    for (int g = 0; g < 3; ++g) {
        const float left = 80.0f + 300.0f * g + offsets[g];
        const float top = 330.0f + offsets[g];
        for (int j = 0; j < 8; ++j) {
            for (int i = 0; i < 8; ++i) {
                const float x0 = left + 27.0f * i, x1 = x0 + 27.0f;
                const float y0 = top + 23.0f * j, y1 = y0 + 23.0f;
                const D3DCOLOR c = D3DCOLOR_ARGB(0x90, 0xF0 - 20 * i, 0x50 + 20 * j, 0xC0);
                // Even cells are cut from top right to bottom left, odd ones from top left to
                // bottom right, so edges of both slopes meet at the corners.
                if ((i + j) % 2 == 0) {
                    triangle(x0, y0, x1, y0, x0, y1, c);
                    triangle(x1, y0, x1, y1, x0, y1, c);
                } else {
                    triangle(x0, y0, x1, y0, x1, y1, c);
                    triangle(x0, y0, x1, y1, x0, y1, c);
                }
            }
        }
    }
    // Slivers and tiny triangles between pixel centres.
    for (int i = 0; i < 40; ++i) {
        const float x = 40.3f + 24.0f * i;
        const D3DCOLOR c = D3DCOLOR_ARGB(0xFF, 0xFF, 0x80 + 3 * i, 0x40);
        float tipX = x + 0.3f * i, tipY = 740.0f;
        float endX = x + 1.0f + 0.1f * i, endY = 560.25f;
        // The sliver is settled one vertex at a time: first the tip against the fixed corner,
        // given twice as there is only one edge yet, then the end against both. The order matters,
        // as the second call uses the final tip.
        StepClear(x, 560.0f, x, 560.0f, &tipX, &tipY);
        StepClear(x, 560.0f, tipX, tipY, &endX, &endY);
        triangle(x, 560.0f, tipX, tipY, endX, endY, c);
        float smallX = x + 10.7f, smallY = 602.9f;
        StepClear(x + 10.2f, 600.4f, x + 11.6f, 601.3f, &smallX, &smallY);
        triangle(x + 10.2f, 600.4f, x + 11.6f, 601.3f, smallX, smallY, c);
    }
    DrawColourTriangles(r, v);
}

}  // namespace

// Built on the first call and kept, so references to it stay valid. The name is also the stem of
// the picture files that render_compare opens, and the kind selects its tolerance.
const std::vector<Scene>& AllScenes() {
    static const std::vector<Scene> scenes = {
        {"sprites_integer", SceneKind::Filtered, SpritesAtIntegerPositions},
        {"sprites_fractional", SceneKind::Filtered, SpritesAtFractionalPositions},
        {"sprites_scaled_turned", SceneKind::Filtered, SpritesScaledAndTurned},
        {"lines_solid", SceneKind::Blended, SolidLines},
        {"lines_dashed_translucent", SceneKind::Blended, DashedAndTranslucentLines},
        {"glyphs", SceneKind::Filtered, GlyphQuads},
        {"fill_rule_triangles", SceneKind::Blended, FillRuleTriangles},
    };
    return scenes;
}

// On false, whatever was made stays in r for ReleaseSceneResources, which accepts null textures. A
// font without a texture counts as a failure too. The device is borrowed: no reference is taken
// here and none is released later.
bool CreateSceneResources(IDirect3DDevice9* device, SceneResources* r) {
    r->device = device;
    r->checker = MakeTexture(device, 64, 64, CheckerTexel);
    r->disc = MakeTexture(device, 64, 64, DiscTexel);
    r->stripes = MakeTexture(device, 128, 32, StripesTexel);
    r->font12 = new cFont(device, ".\\Graphics\\Arial12.FNT");
    r->font14B = new cFont(device, ".\\Graphics\\Arial14B.FNT");
    D3DXMatrixOrthoLH(&r->projection, kScreenWidth, kScreenHeight, 0.1f, 1000.0f);
    D3DXMatrixIdentity(&r->view);
    // Turns y downwards and moves the origin to the top left: (x, y) becomes (x - 512, 384 - y),
    // so (0, 0) lands on (-512, 384), the corner of the orthographic volume.
    r->view._22 = -1.0f;
    r->view._41 = -kScreenWidth / 2.0f;
    r->view._42 = kScreenHeight / 2.0f;
    // Moves geometry at z = 0 to depth 0.2, past the near plane at 0.1; without it such geometry
    // would be clipped.
    r->view._43 = 0.2f;
    return r->checker && r->disc && r->stripes && r->font12->m_pTexture && r->font14B->m_pTexture;
}

void ReleaseSceneResources(SceneResources* r) {
    // Goes through pointers to the members so that they can be set to null, which makes a second
    // call do nothing.
    for (IDirect3DTexture9** texture : {&r->checker, &r->disc, &r->stripes}) {
        if (*texture) {
            (*texture)->Release();
        }
        *texture = nullptr;
    }
    delete r->font12;
    delete r->font14B;
    r->font12 = nullptr;
    r->font14B = nullptr;
}

// Blending is switched off so that translucent texels and vertices still leave a mark.
// render_compare takes any pixel that is not black as covered, so a scene's vertex colours must
// not be black. The states stay set until the caller changes them.
void SetCoverageStates(IDirect3DDevice9* device) {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
}
