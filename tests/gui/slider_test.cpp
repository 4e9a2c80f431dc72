// Sliders: the value mapping both ways, dragging, the knob rectangle versus
// the slider's own rectangle, and drawing.
#include "gui/slider.h"

#include <filesystem>

#include "tests/support/log_capture.h"

#include "gui/mouse.h"
#include "platform/graphics_platform.h"
#include "tests/gui/gui_fixture.h"

namespace {

constexpr int kKnobWidth = 25;
constexpr int kKnobHeight = 20;

class SliderTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        WriteSliderPictures(3, kKnobWidth, kKnobHeight);
    }
    cSlideButton* AddHorizontal(float x, float y, float endValue, float startValue) {
        cSlideButton* slider = Keep(new cSlideButton(m_Device, endValue, startValue));
        Place(slider, x, y, kNoEvent);
        return slider;
    }
    cInvVSlideButton* AddVertical(float x, float y, float bottomValue, float topValue, int range) {
        cInvVSlideButton* slider = Keep(new cInvVSlideButton(m_Device, bottomValue, topValue, range));
        Place(slider, x, y, kNoEvent);
        return slider;
    }
};

TEST_F(SliderTest, ConstructorsTakeTheirPicturesAndRanges) {
    cSlideButton* horizontal = AddHorizontal(0, 0, 200, 60);
    cInvVSlideButton* vertical = AddVertical(0, 0, 10, 100, 90);
    EXPECT_EQ(horizontal->GetType(), kHorizontalSliderKind);
    EXPECT_EQ(vertical->GetType(), kVerticalSliderKind);
    EXPECT_EQ(horizontal->m_Range, 200);
    EXPECT_EQ(vertical->m_Range, 90);
    EXPECT_EQ(horizontal->m_Value, 0.0f);
    EXPECT_EQ(horizontal->m_FrameCount, 3);
    EXPECT_EQ(horizontal->GetWidth(), kKnobWidth);
    EXPECT_EQ(vertical->GetHeight(), kKnobHeight);
}

struct MappingCase {
    bool vertical;
    float atRange;  // end value (horizontal) or bottom value (vertical)
    float atZero;   // start value or top value
    int range;
    float value;
    float offset;
};

TEST_F(SliderTest, ValueAndOffsetMapBothWays) {
    const MappingCase cases[] = {
        {false, 200.0f, 60.0f, 200, 130.0f, 100.0f},
        {false, 200.0f, 60.0f, 200, 60.0f, 0.0f},
        {false, 200.0f, 60.0f, 200, 200.0f, 200.0f},
        {false, 5.0f, 0.5f, 200, 2.5f, static_cast<float>(2.0 / 4.5 * 200.0)},
        {true, 10.0f, 100.0f, 90, 100.0f, 0.0f},
        {true, 10.0f, 100.0f, 90, 10.0f, 90.0f},
        {true, 10.0f, 100.0f, 90, 55.0f, 45.0f},
        {false, 200.0f, 60.0f, 200, 40.0f, static_cast<float>(-20.0 / 140.0 * 200.0)},  // not clamped
    };
    for (const MappingCase& c : cases) {
        cButton* slider = c.vertical ? static_cast<cButton*>(AddVertical(0, 0, c.atRange, c.atZero, c.range))
                                     : static_cast<cButton*>(AddHorizontal(0, 0, c.atRange, c.atZero));
        slider->SetValue(c.value);
        EXPECT_FLOAT_EQ(slider->m_Value, c.offset) << c.value;
        EXPECT_FLOAT_EQ(slider->GetValue(), c.value) << c.value;
        slider->m_Value = c.offset;
        EXPECT_FLOAT_EQ(slider->GetValue(), c.value) << c.offset;
    }
}

// Both mappings are evaluated in double and rounded to float once; each case
// gives another float when computed in float.
TEST_F(SliderTest, MappingIsEvaluatedInDoubleAndRoundedOnce) {
    struct Case {
        bool vertical;
        float atRange;
        float atZero;
        int range;
        bool set;  // SetValue(input) gives m_Value, else m_Value input gives GetValue
        float input;
        float result;
    };
    const Case cases[] = {
        {false, 5.0f, 0.5f, 200, true, 2.5f, 88.8888855f},     // in float: 88.8888931
        {false, 5.0f, 0.5f, 200, false, 33.0f, 1.24249995f},   // in float: 1.24250007
        {true, 10.0f, 100.0f, 90, true, 43.21f, 56.7900009f},  // in float: 56.7899971
        {true, 10.3f, 100.0f, 90, false, 17.0f, 83.0566635f},  // in float: 83.0566711
    };
    for (const Case& c : cases) {
        cButton* slider = c.vertical ? static_cast<cButton*>(AddVertical(0, 0, c.atRange, c.atZero, c.range))
                                     : static_cast<cButton*>(AddHorizontal(0, 0, c.atRange, c.atZero));
        if (c.set) {
            slider->SetValue(c.input);
            EXPECT_EQ(slider->m_Value, c.result) << c.input;
        } else {
            slider->m_Value = c.input;
            EXPECT_EQ(slider->GetValue(), c.result) << c.input;
        }
    }
}

TEST_F(SliderTest, DegenerateSlidersGiveFiniteValues) {
    cInvVSlideButton* noTrack = AddVertical(0, 0, 10, 100, 0);
    noTrack->m_Value = 0.0f;
    EXPECT_EQ(noTrack->GetValue(), 100.0f);
    noTrack->SetValue(50.0f);
    EXPECT_EQ(noTrack->m_Value, 0.0f);

    cSlideButton* sameEnds = AddHorizontal(0, 0, 3.0f, 3.0f);
    sameEnds->SetValue(7.0f);
    EXPECT_EQ(sameEnds->m_Value, 0.0f);
    EXPECT_EQ(sameEnds->GetValue(), 3.0f);
}

TEST_F(SliderTest, DraggingFollowsTheMouseWithinTheTrack) {
    cSlideButton* slider = AddHorizontal(100, 300, 200, 60);
    slider->m_Value = 100.0f;  // knob centre at x 200
    Press(205, 310);
    EXPECT_TRUE(slider->m_Pressed);
    EXPECT_EQ(slider->m_CurrentFrame, kDraggedKnobFrame);
    EXPECT_EQ(slider->m_Value, 105.0f);  // the centre jumps under the pointer
    const struct {
        int x, y;
        float value;
    } moves[] = {{150, 900, 50.0f}, {0, 310, 0.0f}, {1000, 0, 200.0f}, {300, 310, 200.0f}, {299, 310, 199.0f}};
    for (const auto& move : moves) {
        MoveTo(move.x, move.y);
        EXPECT_EQ(slider->m_Value, move.value) << move.x;
    }
    Release(250, 600);  // the move before the release still drags
    EXPECT_EQ(slider->m_Value, 150.0f);
    EXPECT_FALSE(slider->m_Pressed);
    EXPECT_EQ(slider->m_CurrentFrame, 0);
    MoveTo(120, 310);
    EXPECT_EQ(slider->m_Value, 150.0f);  // no drag after the release
}

TEST_F(SliderTest, VerticalSliderDragsAlongY) {
    cInvVSlideButton* slider = AddVertical(900, 491, 10, 100, 90);
    Press(905, 491);  // the knob at offset 0 reaches from y 481 to 501
    ASSERT_TRUE(slider->m_Pressed);
    MoveTo(0, 536);
    EXPECT_EQ(slider->m_Value, 45.0f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 55.0f);
    MoveTo(0, 1000);
    EXPECT_EQ(slider->m_Value, 90.0f);
}

TEST_F(SliderTest, OnlyTheKnobTakesPresses) {
    cSlideButton* slider = AddHorizontal(100, 300, 200, 60);
    slider->m_Value = 100.0f;  // knob from x 187.5 to 212.5, drawn from 188 to 213
    Press(150, 310);           // on the track beside the knob
    EXPECT_FALSE(slider->m_Pressed);
    EXPECT_EQ(slider->m_Value, 100.0f);
    EXPECT_EQ(slider->m_CurrentFrame, 0);
    Press(187, 310);  // the knob's left edge, truncated from 187.5
    EXPECT_TRUE(slider->m_Pressed);
    EXPECT_EQ(slider->m_Value, 87.0f);
}

TEST_F(SliderTest, PressOnTheKnobLeftOfTheTrackStartClampsToZero) {
    cSlideButton* slider = AddHorizontal(100, 300, 200, 60);
    slider->m_Value = 0.0f;  // knob from x 87 to 112
    Press(90, 310);
    EXPECT_TRUE(slider->m_Pressed);
    EXPECT_EQ(slider->m_Value, 0.0f);
    slider->m_Pressed = false;
    slider->m_Value = 200.0f;  // knob from x 287 to 312
    Press(310, 310);
    EXPECT_TRUE(slider->m_Pressed);
    EXPECT_EQ(slider->m_Value, 200.0f);
}

// The vertical knob is centred at y + m_Value and as wide as the picture: at
// offset 45 it covers y 526 to 546 and x 900 to 925.
TEST_F(SliderTest, VerticalKnobRectangleAndTheValueRightAfterThePress) {
    struct Case {
        int mx, my;
        bool hit;
        float value;
    };
    const Case cases[] = {
        {905, 530, true, 39.0f},  {905, 526, true, 35.0f},  {925, 546, true, 55.0f},  {900, 536, true, 45.0f},
        {905, 525, false, 45.0f}, {905, 547, false, 45.0f}, {926, 536, false, 45.0f}, {899, 536, false, 45.0f},
        {905, 495, false, 45.0f},  // where the knob would be at offset 0
    };
    cInvVSlideButton* slider = AddVertical(900, 491, 10, 100, 90);
    for (const Case& c : cases) {
        slider->m_Value = 45.0f;
        slider->m_Pressed = false;
        slider->m_CurrentFrame = kKnobFrame;
        Press(c.mx, c.my);
        EXPECT_EQ(slider->m_Pressed, c.hit) << c.mx << "," << c.my;
        EXPECT_EQ(slider->m_CurrentFrame, c.hit ? kDraggedKnobFrame : kKnobFrame) << c.mx << "," << c.my;
        EXPECT_EQ(slider->m_Value, c.value) << c.mx << "," << c.my;
    }
}

// The slider switches the depth test off itself: with a depth buffer that
// refuses everything it still shows its track and knob.
TEST_F(SliderTest, DrawsWithoutTheDepthTest) {
    constexpr uint32_t kBackground = 0xFF0000FF;
    constexpr uint32_t kKnob = 0xFF202020;
    cSlideButton* slider = AddHorizontal(100, 300, 200, 60);
    StartDrawCount();
    m_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 0.0f, 0);
    slider->Draw();
    m_TestDevice.ReadBack();
    EXPECT_EQ(m_TestDevice.Pixel(100, 310) | 0xFF000000u, kKnob);
}

// A drag past the end stops at the end also where the pointer is less than
// a pixel beyond it.
TEST_F(SliderTest, DragJustPastTheEndClampsToTheRange) {
    cSlideButton* slider = AddHorizontal(100.5f, 300, 200, 60);
    slider->m_Value = 100.0f;
    Press(200, 310);
    ASSERT_TRUE(slider->m_Pressed);
    MoveTo(301, 310);  // 200.5 pixels along the track
    EXPECT_EQ(slider->m_Value, 200.0f);
    MoveTo(100, 310);  // half a pixel before its start
    EXPECT_EQ(slider->m_Value, 0.0f);
}

TEST_F(SliderTest, EventRectangleIsKnobSizedAtTheTrackStart) {
    cSlideButton* slider = AddHorizontal(100, 300, 200, 60);
    slider->m_EventId = 7;
    slider->m_Value = 100.0f;
    Click(200, 310);  // on the knob
    EXPECT_TRUE(g_raised.empty());
    Release(110, 310);  // over the track's start, where the knob is not
    EXPECT_EQ(g_raised, std::vector<std::string>{"event 7 0"});
}

TEST_F(SliderTest, HiddenSliderEndsItsDragWithoutEvent) {
    cSlideButton* slider = AddHorizontal(100, 300, 200, 60);
    slider->m_EventId = 7;
    Press(100, 310);
    ASSERT_TRUE(slider->m_Pressed);
    slider->m_Visible = false;
    MoveTo(150, 310);
    EXPECT_EQ(slider->m_Value, 50.0f);  // the drag goes on while hidden
    Release(110, 310);
    EXPECT_FALSE(slider->m_Pressed);
    EXPECT_EQ(slider->m_CurrentFrame, 0);
    EXPECT_TRUE(g_raised.empty());
}

TEST_F(SliderTest, DrawingLeavesTheSliderWhereItWasPlaced) {
    cSlideButton* horizontal = AddHorizontal(100.5f, 300.25f, 200, 60);
    cInvVSlideButton* vertical = AddVertical(900, 491, 10, 100, 90);
    horizontal->SetValue(130.0f);
    vertical->SetValue(55.0f);
    StartDrawCount();
    for (int pass = 0; pass < 3; ++pass) {
        m_GUI.DrawAll();
    }
    EXPECT_EQ(DrawCount(), 3 * 4);  // track and knob of each
    for (cButton* slider : {static_cast<cButton*>(horizontal), static_cast<cButton*>(vertical)}) {
        EXPECT_EQ(slider->m_Scale, D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    }
    EXPECT_EQ(horizontal->m_Position, D3DXVECTOR3(100.5f, 300.25f, 0.0f));
    EXPECT_EQ(vertical->m_Position, D3DXVECTOR3(900.0f, 491.0f, 0.0f));
    EXPECT_EQ(horizontal->GetWidth(), kKnobWidth);
}

// The knob's place is computed in double: at x = 2^24 a float sum would lose
// the knob offset of 1 pixel. The knob is drawn from m_OldPosition's place.
TEST_F(SliderTest, KnobPlaceIsComputedInDouble) {
    constexpr float kFar = 16777216.0f;
    cSlideButton* horizontal = AddHorizontal(kFar, 300, 200, 60);
    cInvVSlideButton* vertical = AddVertical(900, kFar, 10, 100, 90);
    horizontal->m_Value = 1.0f;
    vertical->m_Value = 1.0f;
    StartDrawCount();
    ASSERT_EQ(horizontal->Draw(), S_OK);
    ASSERT_EQ(vertical->Draw(), S_OK);
    EXPECT_EQ(DrawCount(), 4);
    // kFar + 1 - 12 (half the 25-pixel knob, the half of 20 for the vertical one)
    EXPECT_EQ(horizontal->m_OldPosition.x, 16777205.0f);
    EXPECT_EQ(vertical->m_OldPosition.y, 16777207.0f);
    EXPECT_EQ(horizontal->m_Position, D3DXVECTOR3(kFar, 300.0f, 0.0f));
    EXPECT_EQ(vertical->m_Position, D3DXVECTOR3(900.0f, kFar, 0.0f));
}

// Drawing outside a scene fails on this device, so the track's draw call
// fails: the slider still has its own scale and position afterwards.
TEST_F(SliderTest, FailedTrackDrawRestoresTheScale) {
    cSlideButton* horizontal = AddHorizontal(100, 300, 200, 60);
    cInvVSlideButton* vertical = AddVertical(900, 491, 10, 100, 90);
    horizontal->SetValue(130.0f);
    vertical->SetValue(55.0f);
    LogCapture log;
    for (cButton* slider : {static_cast<cButton*>(horizontal), static_cast<cButton*>(vertical)}) {
        const D3DXVECTOR3 placed = slider->m_Position;
        EXPECT_NE(slider->Render(), S_OK);
        EXPECT_EQ(slider->m_Scale, D3DXVECTOR3(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(slider->m_Position, placed);
        EXPECT_EQ(slider->GetWidth(), kKnobWidth);
        EXPECT_EQ(slider->GetHeight(), kKnobHeight);
    }
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_NE(line.find("cObject2D::Render-DrawPrimitive"), std::string::npos) << line;
    }
}

TEST_F(SliderTest, SliderWithoutTrackPictureDrawsOnlyTheKnob) {
    std::filesystem::remove("Graphics/SlideButton02.png");
    cSlideButton* slider = AddHorizontal(100, 300, 200, 60);
    ASSERT_EQ(slider->m_FrameCount, 2);
    slider->m_CurrentFrame = 5;  // no such frame: nothing to draw
    StartDrawCount();
    m_GUI.DrawAll();
    EXPECT_EQ(DrawCount(), 0);
    slider->m_CurrentFrame = 1;
    m_GUI.DrawAll();
    EXPECT_EQ(DrawCount(), 1);
}

}  // namespace

namespace {

// The knob is centred on the offset and the track starts at the position and
// runs a quarter knob beyond the travel: with a 25-pixel knob at offset 0 the
// knob covers x - 12 to x + 12, the track x to about x + 198.
TEST_F(SliderTest, KnobAndTrackLandWhereTheyBelong) {
    constexpr uint32_t kBackground = 0xFF0000FF;
    constexpr uint32_t kKnob = 0xFF202020;   // frame 0 of the test pictures
    constexpr uint32_t kTrack = 0xFF606060;  // frame 2
    cSlideButton* slider = AddHorizontal(100, 300, 200, 60);
    StartDrawCount();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    slider->Draw();
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = platform::ReadBackBuffer(m_Device, &width, &height);
    ASSERT_EQ(width, 1024);
    auto at = [&](int x) { return pixels[static_cast<size_t>(310) * width + x] | 0xFF000000u; };
    const struct {
        int x;
        uint32_t color;
    } probes[] = {{86, kBackground}, {90, kKnob},   {110, kKnob},      {115, kTrack},
                  {290, kTrack},     {296, kTrack}, {302, kBackground}};
    for (const auto& probe : probes) {
        EXPECT_EQ(at(probe.x), probe.color) << probe.x;
    }
}

}  // namespace
