// Sliders: the value mapping both ways, dragging, the knob rectangle versus
// the slider's own rectangle, and drawing.
#include "gui/slider.h"

#include <filesystem>

#include "gui/mouse.h"
#include "gui_fixture.h"
#include "platform/graphics_platform.h"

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
    } probes[] = {{86, kBackground}, {90, kKnob}, {110, kKnob}, {115, kTrack}, {290, kTrack}, {302, kBackground}};
    for (const auto& probe : probes) {
        EXPECT_EQ(at(probe.x), probe.color) << probe.x;
    }
}

}  // namespace
