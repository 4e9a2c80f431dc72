// The widget container and the scene layer: indices, visibility, drawing,
// key delivery and the frame animation.
#include "gui/gui.h"
#include "gui/viewport.h"

#include <climits>

#include "core/globals.h"
#include "gui/button.h"
#include "tests/gui/gui_fixture.h"

namespace {

TEST_F(GuiTest, AddHandsOutIndicesInOrder) {
    cViewport viewport(m_Device);
    cObject a, b, c;
    EXPECT_EQ(m_GUI.Add(&a), 0);
    EXPECT_EQ(m_GUI.Add(&b), 1);
    EXPECT_EQ(m_GUI.Add(&c), 2);
    EXPECT_EQ(m_GUI.m_Count, 3);
    EXPECT_EQ(m_GUI.m_Widgets[1], &b);
    EXPECT_EQ(viewport.Add(&c), 0);
    EXPECT_EQ(viewport.Add(&a), 1);
    EXPECT_EQ(viewport.m_Count, 2);
}

TEST_F(GuiTest, SetVisibleChangesOnlyIndicesThatAddReturned) {
    cViewport viewport(m_Device);
    cObject a;
    const int index = viewport.Add(&a);
    viewport.SetVisible(index, false);
    EXPECT_FALSE(a.m_Visible);
    for (int bad : {-1, 1, 1000}) {
        viewport.SetVisible(bad, true);
        m_GUI.SetVisible(bad, true);
    }
    EXPECT_FALSE(a.m_Visible);
}

TEST_F(GuiTest, DrawAllDrawsOnlyVisibleWidgets) {
    cButton* first = AddWidget<cButton>(0, 0, 0);
    AddWidget<cButton>(50, 0, 1);
    cButton* third = AddWidget<cButton>(100, 0, 2);
    StartDrawCount();
    m_GUI.DrawAll();
    EXPECT_EQ(DrawCount(), 3);

    m_GUI.SetVisible(0, false);
    m_GUI.SetVisible(2, false);
    StartDrawCount();
    m_GUI.DrawAll();
    EXPECT_EQ(DrawCount(), 1);

    for (int i = 0; i < m_GUI.m_Count; ++i) {
        m_GUI.SetVisible(i, false);
    }
    StartDrawCount();
    m_GUI.DrawAll();
    EXPECT_EQ(DrawCount(), 0);
    EXPECT_FALSE(first->m_Visible);
    EXPECT_FALSE(third->m_Visible);
}

TEST_F(GuiTest, DrawAllNeverAnimates) {
    cButton* button = AddWidget<cButton>(0, 0, 0, 4);
    button->m_AnimationRate = 24;
    g_frameRate = 60.0;
    for (int pass = 0; pass < 10; ++pass) {
        m_GUI.DrawAll();
    }
    EXPECT_EQ(button->m_CurrentFrame, 0);
    EXPECT_EQ(button->m_AnimationCounter, 0);
}

TEST_F(GuiTest, KeysReachTheCallbackAsCodes14And15) {
    const WPARAM key = 0x41;
    m_GUI.KeyDown(key);
    m_GUI.KeyDown(key);  // held: repeats
    m_GUI.KeyUp(key);
    EXPECT_EQ(g_raised, (std::vector<std::string>{"event 14 65", "event 14 65", "event 15 65"}));
    m_GUI.m_Callback = nullptr;
    m_GUI.KeyDown(key);
    EXPECT_EQ(g_raised.size(), 3u);
}

TEST_F(GuiTest, ViewportCameraMapsPixelsOntoTheScreen) {
    cViewport viewport(m_Device);
    EXPECT_EQ(viewport.m_Width, 1024);
    EXPECT_EQ(viewport.m_Height, 768);
    EXPECT_EQ(viewport.m_Viewport.Width, 1024u);
    EXPECT_EQ(viewport.m_Viewport.Height, 768u);
    EXPECT_EQ(viewport.m_Viewport.MaxZ, 1.0f);
    viewport.UpdateProjection();
    viewport.m_matView = D3DXMATRIX(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
    viewport.UpdateView();
    // Every entry is given, none is left from before.
    EXPECT_TRUE(viewport.m_matView == D3DXMATRIX(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, -512, 384, 0.2f, 1));
    EXPECT_EQ(viewport.m_matView._41, -512.0f);
    EXPECT_EQ(viewport.m_matView._42, 384.0f);
    EXPECT_EQ(viewport.m_matView._43, 0.2f);
    EXPECT_EQ(viewport.m_matView._22, -1.0f);
    EXPECT_EQ(viewport.m_matView._12, 0.0f);
    // Pixel (0, 0) lands at the top left, (1024, 768) at the bottom right.
    const D3DXMATRIX camera = viewport.m_matView * viewport.m_matProjection;
    EXPECT_FLOAT_EQ(camera._41, -1.0f);
    EXPECT_FLOAT_EQ(camera._42, 1.0f);
    EXPECT_FLOAT_EQ(1024 * camera._11 + camera._41, 1.0f);
    EXPECT_FLOAT_EQ(768 * camera._22 + camera._42, -1.0f);
}

// RenderAll sets the viewport's own camera and renders every object with it:
// a 512 x 384 camera shows a sprite at twice its size and position on the
// 1024 x 768 screen. With the sprite's own camera (Draw) it would appear at
// its pixel position, with the camera left on the device not at all.
TEST_F(GuiTest, ViewportRendersWithItsOwnCamera) {
    constexpr uint32_t kBackground = 0xFF0000FF;
    constexpr uint32_t kFrame0 = 0xFF202020;  // the first test picture's colour
    const std::string base = WriteFrames(UniqueName("Sprite"), 1, 16, 8);
    cObject2D* sprite = Keep(new cObject2D(base, m_Device, &g_bytesLoaded, 0));
    sprite->SetPosition(100.0f, 50.0f, 0.0f);
    cViewport viewport(m_Device);
    viewport.m_Width = 512;
    viewport.m_Height = 384;
    viewport.UpdateProjection();
    viewport.UpdateView();
    viewport.Add(sprite);

    StartDrawCount();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    m_Device->SetTransform(D3DTS_PROJECTION, &identity);
    m_Device->SetTransform(D3DTS_VIEW, &identity);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    viewport.RenderAll();
    m_TestDevice.ReadBack();
    // The sprite's quad reaches from (0, 0) to (15, 7) in its own pixels:
    // (200, 100) to (230, 114) on the screen.
    for (auto [x, y] : {std::pair{202, 102}, {228, 112}, {215, 106}}) {
        EXPECT_EQ(m_TestDevice.Pixel(x, y) | 0xFF000000u, kFrame0) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{105, 53}, {197, 106}, {233, 106}, {215, 97}, {215, 117}}) {
        EXPECT_EQ(m_TestDevice.Pixel(x, y) | 0xFF000000u, kBackground) << x << "," << y;
    }
}

class AnimationTest : public GuiTest {
protected:
    cObject2D* AddSprite(cViewport& viewport, int frames, int rate) {
        const std::string base = WriteFrames(UniqueName("Sprite"), frames, 8, 8);
        cObject2D* sprite = Keep(new cObject2D(base, m_Device, &g_bytesLoaded, 0));
        sprite->m_AnimationRate = rate;
        viewport.Add(sprite);
        return sprite;
    }
    // The frames shown after each of `passes` passes.
    static std::vector<int> Run(cViewport& viewport, cObject2D* sprite, int passes) {
        std::vector<int> frames;
        for (int pass = 0; pass < passes; ++pass) {
            viewport.RenderAll();
            frames.push_back(sprite->m_CurrentFrame);
        }
        return frames;
    }
};

TEST_F(AnimationTest, RateAgainstFrameRateSetsTheStep) {
    struct Case {
        const char* name;
        int frames;
        int rate;
        double frameRate;
        std::vector<int> shown;
    };
    const Case cases[] = {
        // quotient 2.5: the frame advances in the pass that finds the counter at 3
        {"every fourth pass", 4, 24, 60.0, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0}},
        {"still", 4, 0, 60.0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"one frame", 1, 24, 60.0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"no rate measured yet", 3, 24, 0.0, {1, 2, 0, 1}},  // quotient 0
    };
    for (const Case& c : cases) {
        cViewport viewport(m_Device);
        cObject2D* sprite = AddSprite(viewport, c.frames, c.rate);
        g_frameRate = c.frameRate;
        EXPECT_EQ(Run(viewport, sprite, static_cast<int>(c.shown.size())), c.shown) << c.name;
    }
}

// The counter of an object whose frame never changes stops at the largest
// int instead of overflowing, as it does for a rate whose step the counter
// cannot reach; a step the counter reaches at its top still advances.
TEST_F(AnimationTest, CounterStopsAtItsLimit) {
    struct Case {
        const char* name;
        int rate;
        double frameRate;
        int frameAfter;
        int counterAfter;
    };
    const Case cases[] = {
        {"still", 0, 60.0, 0, INT_MAX},
        {"a step beyond the counter's reach", 1, 1.0e12, 0, INT_MAX},
        {"a step at the counter's top", 1, double(INT_MAX), 1, 0},
    };
    for (const Case& c : cases) {
        cViewport viewport(m_Device);
        cObject2D* sprite = AddSprite(viewport, 2, c.rate);
        sprite->m_AnimationCounter = INT_MAX - 3;
        g_frameRate = c.frameRate;
        for (int pass = 0; pass < 3; ++pass) {
            viewport.RenderAll();
        }
        EXPECT_EQ(sprite->m_AnimationCounter, INT_MAX) << c.name;
        for (int pass = 0; pass < 3; ++pass) {
            viewport.RenderAll();
            if (sprite->m_AnimationCounter != INT_MAX) {
                break;  // advanced: the frame moved on
            }
        }
        EXPECT_EQ(sprite->m_CurrentFrame, c.frameAfter) << c.name;
        EXPECT_EQ(sprite->m_AnimationCounter, c.counterAfter) << c.name;
    }
}

TEST_F(AnimationTest, HiddenObjectsKeepAnimatingButAreNotDrawn) {
    cViewport viewport(m_Device);
    viewport.UpdateProjection();
    viewport.UpdateView();
    cObject2D* hidden = AddSprite(viewport, 4, 24);
    cObject2D* shown = AddSprite(viewport, 4, 0);
    viewport.SetVisible(0, false);
    g_frameRate = 60.0;
    StartDrawCount();
    for (int pass = 0; pass < 8; ++pass) {
        viewport.RenderAll();
    }
    EXPECT_EQ(DrawCount(), 8);  // only the visible one
    EXPECT_EQ(hidden->m_CurrentFrame, 2);
    viewport.SetVisible(0, true);
    for (int pass = 0; pass < 4; ++pass) {
        viewport.RenderAll();
    }
    EXPECT_EQ(hidden->m_CurrentFrame, 3);  // goes on from the frame it reached
    EXPECT_EQ(shown->m_CurrentFrame, 0);
}

}  // namespace
