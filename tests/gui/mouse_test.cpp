// The mouse handlers across widgets: rectangles and their edges, the order
// of events, hidden widgets, and callbacks that change widgets mid-release.
#include "gui/mouse.h"

#include "core/globals.h"
#include "gui/button.h"
#include "gui/slider.h"
#include "tests/gui/gui_fixture.h"

namespace {

TEST_F(GuiTest, BothEdgesBelongToTheRectangle) {
    struct Case {
        float x, y;  // the button's position; it is 25 x 20
        int mx, my;
        bool hit;
    };
    const Case cases[] = {
        {100, 50, 100, 50, true},     {100, 50, 125, 70, true},    {100, 50, 126, 60, false},
        {100, 50, 99, 60, false},     {100, 50, 110, 71, false},   {100, 50, 110, 49, false},
        {100.7f, 50, 100, 60, true},                                // left edge truncated to 100
        {100.7f, 50, 125, 60, true},                                // right edge trunc(125.7) = 125
        {100.7f, 50, 126, 60, false}, {-10.5f, 50, -10, 60, true},  // truncation toward zero
        {-10.5f, 50, -11, 60, false},
    };
    for (const Case& c : cases) {
        cButton* button = AddWidget<cButton>(c.x, c.y, 3);
        Press(c.mx, c.my);
        EXPECT_EQ(button->m_CurrentFrame == 1, c.hit) << c.x << " " << c.mx << "," << c.my;
        g_raised.clear();
        Release(c.mx, c.my);
        EXPECT_EQ(g_raised.size(), c.hit ? 1u : 0u) << c.x << " " << c.mx << "," << c.my;
        button->SetPosition(-1000.0f, -1000.0f, 0.0f);  // out of the way of the next case
    }
}

TEST_F(GuiTest, ScaledButtonHasTheScaledRectangle) {
    cButton* button = AddWidget<cButton>(100, 50, 3);
    button->SetScale(2.0f, 0.5f, 1.0f);
    Press(150, 60);
    EXPECT_EQ(button->m_CurrentFrame, 1);
    button->m_CurrentFrame = 0;
    Press(151, 60);
    Press(150, 61);
    EXPECT_EQ(button->m_CurrentFrame, 0);
}

TEST_F(GuiTest, OverlappingButtonsRaiseTheirEventsInIndexOrder) {
    AddWidget<cButton>(100, 50, 11);
    AddWidget<cButton>(110, 55, 2);
    AddWidget<cButton>(300, 50, 9);  // not hit
    Click(115, 60);
    EXPECT_EQ(g_raised, (std::vector<std::string>{"event 11 0", "event 2 0"}));
}

TEST_F(GuiTest, ReleaseOverAHiddenPushButtonRaisesNothingButResetsIt) {
    cButton* hidden = AddWidget<cButton>(100, 50, 0);
    Press(110, 60);
    ASSERT_EQ(hidden->m_CurrentFrame, 1);
    ASSERT_TRUE(hidden->m_Pressed);
    hidden->m_Visible = false;  // the world hides it, say behind the info screen
    Release(110, 60);
    EXPECT_TRUE(g_raised.empty());
    EXPECT_EQ(hidden->m_CurrentFrame, 0);
    EXPECT_FALSE(hidden->m_Pressed);
    Press(110, 60);  // hidden widgets take no presses either
    EXPECT_EQ(hidden->m_CurrentFrame, 0);
    EXPECT_FALSE(hidden->m_Pressed);
    Release(110, 60);
    EXPECT_TRUE(g_raised.empty());
}

TEST_F(GuiTest, EveryReleaseResetsEveryPushButtonAndSlider) {
    WriteSliderPictures(3, 25, 20);
    cButton* button = AddWidget<cButton>(100, 50, 0);
    cSlideButton* slider = Keep(new cSlideButton(m_Device, 200, 60));
    Place(slider, 100, 300, kNoEvent);
    for (cButton* widget : {button, static_cast<cButton*>(slider)}) {
        widget->m_CurrentFrame = 1;
        widget->m_Pressed = true;
    }
    slider->m_Visible = false;
    Release(700, 700);
    for (cButton* widget : {button, static_cast<cButton*>(slider)}) {
        EXPECT_EQ(widget->m_CurrentFrame, 0);
        EXPECT_FALSE(widget->m_Pressed);
    }
}

TEST_F(GuiTest, HiddenCheckAndRadioWidgetsKeepTheirStateOnRelease) {
    cCheckButton* box = AddWidget<cCheckButton>(100, 50, kNoEvent);
    cRadioButton* radio = AddWidget<cRadioButton>(100, 100, 18);
    Press(110, 60);
    Press(110, 110);
    box->m_Visible = false;
    radio->m_Visible = false;
    Release(110, 60);
    Release(110, 110);
    EXPECT_FALSE(box->m_Checked);
    EXPECT_FALSE(radio->m_Checked);
    EXPECT_TRUE(box->m_Pressed);  // the press waits until it is shown again
    box->m_Visible = true;
    Release(110, 60);
    EXPECT_TRUE(box->m_Checked);
}

// The callbacks below act on the widgets of this test through these.
cButton* g_target = nullptr;

void HideTarget(int eventId, int param) {
    RecordEvent(eventId, param);
    g_target->m_Visible = false;
}

void ShowTarget(int eventId, int param) {
    RecordEvent(eventId, param);
    g_target->m_Visible = true;
}

void CheckTarget(int eventId, int param) {
    RecordEvent(eventId, param);
    g_target->SetCheckedWithFrame(true);
}

struct CallbackCase {
    const char* name;
    void (*callback)(int, int);
    bool startVisible;
    std::vector<std::string> raised;
};

void PrintTo(const CallbackCase& c, std::ostream* out) {
    *out << c.name;
}

class CallbackTest : public GuiTest, public ::testing::WithParamInterface<CallbackCase> {};

// Info at index 0 and Start at index 1 on the same spot: the callback of
// Info's event changes Start before the loop reaches it. A Start that was
// hidden when the press came did not take that press, so showing it during
// the release does not make the release its click.
TEST_P(CallbackTest, CallbackChangesWidgetsWhileTheReleaseGoesOn) {
    const CallbackCase& c = GetParam();
    m_GUI.m_Callback = c.callback;
    AddWidget<cButton>(100, 50, 17);
    cButton* start = AddWidget<cButton>(100, 50, 0);
    start->m_Visible = c.startVisible;
    g_target = start;
    Press(110, 60);
    Release(110, 60);
    EXPECT_EQ(g_raised, c.raised);
    EXPECT_EQ(start->m_CurrentFrame, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackTest,
    ::testing::Values(CallbackCase{"HidingALaterButtonStopsItsEvent", HideTarget, true, {"event 17 0"}},
                      CallbackCase{"ShowingALaterButtonGivesItNoPress", ShowTarget, false, {"event 17 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, CallbackCheckingABoxTakesEffectForTheRestOfTheLoop) {
    cButton* button = AddWidget<cButton>(100, 50, 5);
    cCheckButton* box = AddWidget<cCheckButton>(100, 50, kNoEvent);
    m_GUI.m_Callback = CheckTarget;
    g_target = box;
    Press(110, 60);
    Release(110, 60);  // the button checks the box, then the box's own release toggles it
    EXPECT_EQ(g_raised, std::vector<std::string>{"event 5 0"});
    EXPECT_FALSE(box->m_Checked);
    EXPECT_EQ(box->m_CurrentFrame, 0);
    EXPECT_EQ(button->m_CurrentFrame, 0);
}

TEST_F(GuiTest, HandlersWithoutGuiOrWithForeignEntriesDoNothing) {
    cObject notAWidget;
    m_GUI.Add(&notAWidget);
    m_GUI.Add(nullptr);
    cButton* button = AddWidget<cButton>(0, 0, 4);
    Click(0, 0);  // the position a press has before any mouse move
    EXPECT_EQ(g_raised, std::vector<std::string>{"event 4 0"});
    g_gui = nullptr;
    OnMouseDown();
    OnMouseMove();
    OnMouseUp();
    EXPECT_EQ(g_raised.size(), 1u);
    EXPECT_EQ(button->m_CurrentFrame, 0);
}

}  // namespace
