// Push buttons, check boxes and radio buttons under the mouse.
#include "gui/button.h"

#include "gui/mouse.h"
#include "tests/gui/gui_fixture.h"

namespace {

// A button at (100, 50), 25 x 20 pixels.
constexpr int kInsideX = 110;
constexpr int kInsideY = 60;
// This point lies right of and below every widget these tests place, so a press, move or release
// here hits nothing.
constexpr int kOutsideX = 300;
constexpr int kOutsideY = 300;

struct PushCase {
    const char* name;
    int pressX, pressY;
    int detourX, detourY;  // where the mouse goes between press and release
    int releaseX, releaseY;
    // Read straight after the press, before the detour: 1 when the press hit button 5, otherwise
    // 0.
    int framePressed;  // frame between press and release
    // The whole expected content of g_raised after the release, in the text form RecordEvent
    // writes. An empty list means that no click was raised.
    std::vector<std::string> raised;
};

// GoogleTest finds this function through the namespace of PushCase and prints the case name in
// failure messages, so it has to stay in the same namespace as the struct.
void PrintTo(const PushCase& c, std::ostream* out) {
    *out << c.name;
}

class PushButtonTest : public GuiTest, public ::testing::WithParamInterface<PushCase> {};

// Button 5 at (100, 50), button 6 below it at (100, 100).
TEST_P(PushButtonTest, ReleaseRaisesOnlyWhatThePressBeganOn) {
    const PushCase& c = GetParam();
    cButton* button = AddWidget<cButton>(100, 50, 5);
    // Button 6 covers y 100 to 120 and button 5 ends at y 70, so no point can hit both.
    AddWidget<cButton>(100, 100, 6);
    Press(c.pressX, c.pressY);
    EXPECT_EQ(button->m_CurrentFrame, c.framePressed);
    MoveTo(c.detourX, c.detourY);
    Release(c.releaseX, c.releaseY);
    // These two hold in every case: wherever the release lands, button 5 is back at frame 0 and
    // has given up its press.
    EXPECT_EQ(button->m_CurrentFrame, 0);
    EXPECT_FALSE(button->m_Pressed);
    EXPECT_EQ(g_raised, c.raised);
}

constexpr int kOtherY = 110;  // inside button 6

// Each row reads press, detour, release. InsideOffAndBack presses at (110, 60), wanders to (300,
// 300) and releases at (115, 60): still a click, because only the two end points count. The lambda
// turns the name into part of the test name, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PushButtonTest,
    ::testing::Values(
        PushCase{"InsideInside", kInsideX, kInsideY, kInsideX, kInsideY, kInsideX, kInsideY, 1, {"event 5 0"}},
        PushCase{
            "InsideOffAndBack", kInsideX, kInsideY, kOutsideX, kOutsideY, kInsideX + 5, kInsideY, 1, {"event 5 0"}},
        PushCase{"InsideOutside", kInsideX, kInsideY, kInsideX, kInsideY, kOutsideX, kOutsideY, 1, {}},
        PushCase{"OutsideInside", kOutsideX, kOutsideY, kOutsideX, kOutsideY, kInsideX, kInsideY, 0, {}},
        PushCase{"OtherButtonInside", kInsideX, kOtherY, kInsideX, kOtherY, kInsideX, kInsideY, 0, {}},
        PushCase{
            "OtherButtonOverThisAndBack", kInsideX, kOtherY, kInsideX, kInsideY, kInsideX, kOtherY, 0, {"event 6 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, PushButtonPressWhoseReleaseWentUnseenIsNotKept) {
    cButton* button = AddWidget<cButton>(100, 50, 5);
    Press(kInsideX, kInsideY);
    EXPECT_TRUE(button->m_Pressed);
    // The button was let go outside the window: no release arrives. The next
    // press begins elsewhere, and its release over the button is not a click.
    Press(kOutsideX, kOutsideY);
    // The press elsewhere is what drops the old one. Check boxes and radio buttons behave
    // differently: theirs survives a press outside.
    EXPECT_FALSE(button->m_Pressed);
    Release(kInsideX, kInsideY);
    EXPECT_TRUE(g_raised.empty());
}

TEST_F(GuiTest, OneFramePushButtonKeepsFrameZeroWhilePressed) {
    // The last argument writes a single picture, so there is no frame 1 to switch to on a press.
    cButton* button = AddWidget<cButton>(100, 50, 5, 1);
    Press(kInsideX, kInsideY);
    EXPECT_EQ(button->m_CurrentFrame, 0);
}

TEST_F(GuiTest, OwnClickHandlerRunsAfterTheContainerCallback) {
    cButton* withHandler = AddWidget<cButton>(100, 50, 5);
    // RecordClick and RecordEvent append to the same list, which is what makes the order of the
    // two calls visible.
    withHandler->m_OnClick = RecordClick;
    AddWidget<cButton>(100, 100, 6);  // no handler of its own
    Click(kInsideX, kInsideY);
    // y 110 falls in button 6, which reports only its event because it has no handler.
    Click(kInsideX, 110);
    EXPECT_EQ(g_raised, (std::vector<std::string>{"event 5 0", "click 5", "event 6 0"}));
}

TEST_F(GuiTest, ReleaseWithoutCallbackRaisesOnlyTheOwnHandler) {
    // The container belongs to this one test and SetUp installs the callback again for the next,
    // so nothing has to be restored.
    m_GUI.m_Callback = nullptr;
    cButton* button = AddWidget<cButton>(100, 50, 5);
    button->m_OnClick = RecordClick;
    Click(kInsideX, kInsideY);
    EXPECT_EQ(g_raised, std::vector<std::string>{"click 5"});
}

TEST_F(GuiTest, CheckBoxTogglesOnEachClickAndShowsItsState) {
    cCheckButton* box = AddWidget<cCheckButton>(100, 50, kNoEvent);
    Press(kInsideX, kInsideY);
    EXPECT_TRUE(box->m_Pressed);
    EXPECT_EQ(box->m_CurrentFrame, 0);  // the press shows nothing
    Release(kInsideX, kInsideY);
    EXPECT_TRUE(box->m_Checked);
    EXPECT_EQ(box->m_CurrentFrame, 1);
    EXPECT_FALSE(box->m_Pressed);
    // The second click takes the box back to unchecked and frame 0, so a click flips the state and
    // does not merely set it.
    Click(kInsideX, kInsideY);
    EXPECT_FALSE(box->m_Checked);
    EXPECT_EQ(box->m_CurrentFrame, 0);
    EXPECT_TRUE(g_raised.empty());
}

TEST_F(GuiTest, CheckBoxTogglesOnALaterReleaseWithoutANewPress) {
    cCheckButton* box = AddWidget<cCheckButton>(100, 50, kNoEvent);
    Press(kInsideX, kInsideY);
    // A release that misses the box neither toggles it nor uses up the press.
    Release(kOutsideX, kOutsideY);
    EXPECT_FALSE(box->m_Checked);
    EXPECT_TRUE(box->m_Pressed);
    // This press hits nothing and leaves the earlier one in place, so the release that follows
    // still toggles the box.
    Press(kOutsideX, kOutsideY);
    Release(kInsideX, kInsideY);
    EXPECT_TRUE(box->m_Checked);
    Release(kInsideX, kInsideY);  // the press is used up
    // A second toggle would have turned this back to false.
    EXPECT_TRUE(box->m_Checked);
}

TEST_F(GuiTest, OneFrameCheckBoxTogglesButAlwaysShowsFrameZero) {
    cCheckButton* box = AddWidget<cCheckButton>(100, 50, kNoEvent, 1);
    Click(kInsideX, kInsideY);
    // State and picture are separate: m_Checked changes even though there is no second frame to
    // show it.
    EXPECT_TRUE(box->m_Checked);
    EXPECT_EQ(box->m_CurrentFrame, 0);
}

TEST_F(GuiTest, SetCheckedWithFrameShowsTheStateOnlyOnCheckAndRadioButtons) {
    cButton* button = AddWidget<cButton>(100, 50, 5);
    cCheckButton* box = AddWidget<cCheckButton>(100, 100, kNoEvent);
    cRadioButton* radio = AddWidget<cRadioButton>(100, 150, 16);
    // The casts give the list a single element type, so every call goes through a cButton pointer.
    // The differing frames below then show that the outcome depends on the actual class of the
    // object.
    for (cButton* widget : {button, static_cast<cButton*>(box), static_cast<cButton*>(radio)}) {
        widget->SetCheckedWithFrame(true);
        EXPECT_TRUE(widget->m_Checked);
    }
    EXPECT_EQ(button->m_CurrentFrame, 0);
    EXPECT_EQ(box->m_CurrentFrame, 1);
    EXPECT_EQ(radio->m_CurrentFrame, 1);
    box->SetCheckedWithFrame(false);
    EXPECT_FALSE(box->m_Checked);
    EXPECT_EQ(box->m_CurrentFrame, 0);
}

TEST_F(GuiTest, RadioGroupMembersClearEachOthersPressAndCheck) {
    cRadioButton* first = AddWidget<cRadioButton>(100, 50, 16);
    cRadioButton* second = AddWidget<cRadioButton>(100, 100, 16);
    // The event id acts as the group number here: the first two share 16, this one has 18. No
    // click on any of them reaches the callback, as the last line expects.
    cRadioButton* otherGroup = AddWidget<cRadioButton>(100, 150, 18);
    Click(kInsideX, kInsideY);
    Click(kInsideX, 160);
    EXPECT_TRUE(first->m_Checked);
    EXPECT_EQ(first->m_CurrentFrame, 1);
    EXPECT_TRUE(first->m_Pressed);  // a radio button keeps its press after the click

    // The press alone already moves m_Pressed from first to second. The checks are compared after
    // the release.
    Press(kInsideX, 110);
    EXPECT_FALSE(first->m_Pressed);
    EXPECT_TRUE(second->m_Pressed);
    EXPECT_TRUE(otherGroup->m_Pressed);  // another group is not touched
    Release(kInsideX, 110);
    EXPECT_TRUE(second->m_Checked);
    EXPECT_EQ(second->m_CurrentFrame, 1);
    EXPECT_TRUE(second->m_Pressed);
    EXPECT_FALSE(first->m_Checked);
    EXPECT_EQ(first->m_CurrentFrame, 0);
    EXPECT_TRUE(otherGroup->m_Checked);
    EXPECT_TRUE(g_raised.empty());
}

TEST_F(GuiTest, RadioButtonPressedElsewhereAndReleasedOutsideChangesNothing) {
    cRadioButton* radio = AddWidget<cRadioButton>(100, 50, 16);
    Press(kInsideX, kInsideY);
    // Pressed on the button but released off it, the radio button stays unchecked and keeps its
    // press.
    Release(kOutsideX, kOutsideY);
    EXPECT_FALSE(radio->m_Checked);
    Press(kOutsideX, kOutsideY);
    EXPECT_TRUE(radio->m_Pressed);  // a press outside clears nothing
}

TEST_F(GuiTest, OverlappingRadioButtonsOfOneGroupLeaveTheHighestIndexPressed) {
    cRadioButton* lower = AddWidget<cRadioButton>(100, 50, 16);
    cRadioButton* upper = AddWidget<cRadioButton>(100, 50, 16);
    // Both buttons lie under the mouse, yet only the one added last may end up pressed. The
    // release then checks that one alone.
    Press(kInsideX, kInsideY);
    EXPECT_FALSE(lower->m_Pressed);
    EXPECT_TRUE(upper->m_Pressed);
    Release(kInsideX, kInsideY);
    EXPECT_TRUE(upper->m_Checked);
    EXPECT_FALSE(lower->m_Checked);
}

TEST_F(GuiTest, RadioPressClearsHiddenMembersOfItsGroup) {
    cRadioButton* first = AddWidget<cRadioButton>(10, 10, 18);
    cRadioButton* second = AddWidget<cRadioButton>(10, 40, 18);
    cRadioButton* otherGroup = AddWidget<cRadioButton>(10, 70, 16);
    Click(15, 15);
    Click(15, 75);
    // Both presses must be in place first, otherwise the expectations after the next press would
    // prove nothing.
    ASSERT_TRUE(first->m_Pressed);
    ASSERT_TRUE(otherGroup->m_Pressed);
    first->m_Visible = false;
    Press(15, 45);
    EXPECT_TRUE(second->m_Pressed);
    EXPECT_FALSE(first->m_Pressed);  // hidden, but in the group
    EXPECT_TRUE(otherGroup->m_Pressed);
}

}  // namespace
