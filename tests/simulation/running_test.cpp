// Running the experiment: launches and the fan, the end of a run, Start, Stop
// and Step, aiming, traces, the spring, the info screen and frames of runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "app/window_procedure.h"
#include "core/globals.h"
#include "drawables/arrow.h"
#include "drawables/line.h"
#include "drawables/sprite.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/mouse.h"
#include "gui/viewport.h"
#include "simulation/simulation.h"
#include "simulation/world_ids.h"
#include "tests/support/world_fixture.h"

namespace {

// Long flights run at a low pass rate, so that they take few passes.
constexpr double kFlightRate = 25.0;

class RunTest : public WorldTest {
protected:
    // Chooses a mode by clicking its radio button and sets the run up.
    void ChooseMode(int mode) {
        // Indexed by the mode constant, so the order here has to follow the values of the four
        // constants.
        const int radios[] = {world->m_SpringModeRadioIndex, world->m_VentilatorModeRadioIndex,
                              world->m_RestModeRadioIndex, world->m_MovementModeRadioIndex};
        // The world has no mode until its first pass, which chooses spring mode. Clicking after
        // that pass keeps this first choice from mixing with the one under test.
        Pass();
        ClickWidget(radios[mode]);
        Passes(2);
        // A fatal assertion leaves only this helper. After a mismatch the calling test still goes
        // on, in the wrong mode.
        ASSERT_EQ(world->m_Mode, mode);
    }
    void SetSlider(int index, float value) {
        Widget(index)->SetValue(value);
        Pass();
    }
    // Runs until ball B has been launched; the number of running passes.
    int PassesUntilLaunched(int limit, double rate = kFlightRate) {
        // Counts from 1 and includes the launching pass, so a launch in the very first pass gives
        // 1. When the limit runs out the result is -1, which is why callers assert a value above
        // 0.
        for (int i = 1; i <= limit; ++i) {
            Pass(rate);
            if (world->m_Launched) {
                return i;
            }
        }
        return -1;
    }
    bool WmQuitPosted(WPARAM* code) {
        MSG message{};
        // Messages are taken off the queue and dropped up to the first WM_QUIT, so a second call
        // reports only a quit posted since. Without a quit the caller's code keeps its value.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                *code = message.wParam;
                return true;
            }
        }
        return false;
    }
};

TEST_F(RunTest, SetUpScalesBothBallsByTheMassAndSetsBallBOnTheSpring) {
    ChooseMode(kSpringMode);
    struct Case {
        float mass;
        // The scale is (mass - 1) / 6 + 0.5: mass 2.5 gives 0.75, mass 5 gives 1.1667 and mass 0.5
        // gives 0.4167.
        float scale;
    };
    // The bottom of ball B rests 3 pixels below the relaxed spring's top, 586 - 100 + 3.
    for (const Case& c : {Case{2.5f, 0.75f}, Case{5.0f, 1.1666666f}, Case{0.5f, 0.41666666f}}) {
        SCOPED_TRACE("mass " + std::to_string(c.mass));
        SetSlider(world->m_MassSliderIndex, c.mass);
        EXPECT_FLOAT_EQ(world->m_Mass, c.mass);
        for (cObject2D* ball : {world->m_BallA, world->m_BallB, world->m_Ghosts[0], world->m_Ghosts[29]}) {
            EXPECT_FLOAT_EQ(ball->m_Scale.x, c.scale);
            EXPECT_FLOAT_EQ(ball->m_Scale.y, c.scale);
        }
        // Positions are top left corners, so a heavier and larger ball must sit higher for its
        // bottom to stay at 489. At mass 2.5 the height is 126 * 0.75 = 94.5 and the corner lies
        // at 394.5.
        EXPECT_FLOAT_EQ(world->m_BallB->m_Position.y + world->m_BallB->GetHeight(), 489.0f);
        EXPECT_FLOAT_EQ(world->m_BallB->GetHeight(), 126.0f * c.scale);
        EXPECT_EQ(world->m_BallA->m_Position.y, 70.0f);
        EXPECT_EQ(world->m_BallB->m_Velocity, D3DXVECTOR3(130.0f, 0.0f, 0.0f));
    }
}

TEST_F(RunTest, MovementModeLaunchAddsTheSpringsSpeedUpwardsAtTheLaunchPoint) {
    ChooseMode(kMovementMode);
    SetSlider(world->m_SpringSliderIndex, 10.0f);
    world->OnEvent(kStartEvent);
    EXPECT_EQ(world->m_LaunchImpulse, 180.0f);
    // From x = 20 to the launch point at 350 ball B covers 330 pixels, 5.2 in each pass at 25
    // passes per second. That is about 64 passes, so the limit of 1000 is reached only when no
    // launch comes at all.
    ASSERT_GT(PassesUntilLaunched(1000), 0);
    EXPECT_GE(world->m_BallB->m_Position.x, 350.0f);
    // The impulse of 180 divided by the mass of 2.5 is 72 pixels per second. It is negative
    // because y grows downwards.
    EXPECT_FLOAT_EQ(world->m_BallB->m_Velocity.y, -72.0f);
    EXPECT_FLOAT_EQ(world->m_BallB->m_Velocity.x, 130.0f);
    EXPECT_EQ(world->m_BallA->m_Velocity, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(world->m_VelocityArrowB->m_EndColor, world->m_LaunchedColor);
}

TEST_F(RunTest, RestModeLaunchesInTheEighthPassFromSpringTenAndNotAtAllFromHundred) {
    ChooseMode(kRestMode);
    SetSlider(world->m_SpringSliderIndex, 10.0f);
    world->OnEvent(kStartEvent);
    // The spring gains 10 a pass, from 10 to 20 in the first and to 90 in the eighth. The launch
    // thus comes one pass before the spring stands at its full 100.
    EXPECT_EQ(PassesUntilLaunched(20), 8);
    EXPECT_FLOAT_EQ(world->m_BallB->m_Velocity.y, -72.0f);
    EXPECT_EQ(world->m_BallB->m_Velocity.x, 0.0f);

    world->OnEvent(kResetEvent);
    SetSlider(world->m_SpringSliderIndex, 100.0f);
    const D3DXVECTOR3 start = world->m_BallB->m_Position;
    world->OnEvent(kStartEvent);
    EXPECT_EQ(world->m_LaunchImpulse, 0.0f);
    // A spring that is already relaxed launches in the first running pass, but an impulse of 0
    // gives ball B no speed. That is why it still lies at its start after fifty more passes.
    EXPECT_EQ(PassesUntilLaunched(1), 1);
    Passes(50);
    EXPECT_EQ(world->m_BallB->m_Position, start);
}

TEST_F(RunTest, InRestModeTheSpringRelaxesTenAPassFromTheFirstRunningPassToItsRestHeight) {
    ChooseMode(kRestMode);
    SetSlider(world->m_SpringSliderIndex, 10.0f);
    world->OnEvent(kStartEvent);
    std::vector<int> lengths;
    for (int i = 0; i < 11; ++i) {
        Pass(kFlightRate);
        lengths.push_back(world->m_SpringLength);
    }
    // The first running pass already adds 10 to the length of 10 that was set, and the ninth
    // reaches 100. The two extra passes show that the length is held there.
    EXPECT_EQ(lengths, (std::vector<int>{20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100}));
}

TEST_F(RunTest, InSpringModeTheSpringRelaxesOnlyOnceBallBIsAnEighthOfItsWidthBeforeTheLaunchPoint) {
    ChooseMode(kSpringMode);
    SetSlider(world->m_SpringSliderIndex, 10.0f);
    world->OnEvent(kStartEvent);
    Pass();
    // 350 - 94.5 / 8 = 338.1875: just before it the spring waits.
    world->m_BallB->SetPosition(338.0f, world->m_BallB->m_Position.y, 1);
    // Without speed ball B stays exactly where the test puts it, so each pass below judges the x
    // given here and not one moved on by 1.3 pixels.
    world->m_BallB->m_Velocity = D3DXVECTOR3(0, 0, 0);
    Pass();
    EXPECT_EQ(world->m_SpringLength, 10);
    world->m_BallB->SetPosition(338.25f, world->m_BallB->m_Position.y, 1);
    std::vector<int> lengths;
    for (int i = 0; i < 10; ++i) {
        Pass();
        lengths.push_back(world->m_SpringLength);
    }
    EXPECT_EQ(lengths, (std::vector<int>{20, 30, 40, 50, 60, 70, 80, 90, 100, 100}));
    // A relaxed spring alone does not launch in this mode: ball B stands at 338.25, still short of
    // the launch point at 350.
    EXPECT_FALSE(world->m_Launched);
}

struct LaunchCase {
    int mode;
    bool adds;  // the launch adds to the horizontal start speed
};

class LaunchVelocity : public RunTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchVelocity, RestModeReplacesTheVelocityTheOthersAddToIt) {
    const LaunchCase& c = GetParam();
    ChooseMode(c.mode);
    world->OnEvent(kRightEvent);
    world->OnEvent(kRightEvent);
    SetSlider(world->m_SpringSliderIndex, 10.0f);
    world->OnEvent(kStartEvent);
    ASSERT_GT(PassesUntilLaunched(1000), 0);
    // With an aim of 0.2 the launch speed of 72 splits into sin(0.2) * 72 = 14.3 sideways and
    // cos(0.2) * 72 = 70.6 upwards. Where the launch adds to the start speed, x becomes 144.3; in
    // rest mode it is 14.3 alone.
    const double launchX = std::sin(static_cast<double>(world->m_AimAngle)) * 180.0 / 2.5;
    EXPECT_NEAR(world->m_BallB->m_Velocity.x, (c.adds ? 130.0 : 0.0) + launchX, 1e-3);
    EXPECT_NEAR(world->m_BallB->m_Velocity.y, -std::cos(static_cast<double>(world->m_AimAngle)) * 72.0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Modes, LaunchVelocity,
                         ::testing::Values(LaunchCase{kSpringMode, true}, LaunchCase{kRestMode, false},
                                           LaunchCase{kMovementMode, true}),
                         [](const auto& info) { return ModeName(info.param.mode); });

TEST_F(RunTest, ContactIsTestedBeforeMotionSoTheRunStopsOnePassLater) {
    ChooseMode(kSpringMode);
    world->OnEvent(kStartEvent);
    Pass();
    // Ball B straight below ball A, rising: the next pass brings them into contact.
    cObject2D* a = world->m_BallA;
    cObject2D* b = world->m_BallB;
    a->SetPosition(500, 70, 1);
    a->m_Velocity = D3DXVECTOR3(0, 0, 0);
    b->SetPosition(500, 160, 1);
    // At 100 passes per second this is 10 pixels a pass. The corners are 90 apart now, just over
    // the 89 at which contact begins, and 80 apart after one pass.
    b->m_Velocity = D3DXVECTOR3(0, -1000, 0);
    world->m_Launched = true;
    ASSERT_FALSE(world->BallsTouch(a, b));
    Pass();
    ASSERT_TRUE(world->BallsTouch(a, b));
    EXPECT_TRUE(world->m_Running);
    // The pass that brought the balls together still counts as running. The next one finds the
    // contact before it moves anything, so the balls rest where they met and do not go 10 pixels
    // deeper.
    const D3DXVECTOR3 touched = b->m_Position;
    Pass();
    EXPECT_FALSE(world->m_Running);
    EXPECT_TRUE(world->m_Halted);
    EXPECT_EQ(b->m_Position, touched);
}

TEST_F(RunTest, BallsTouchOnlyWhenTheCentresAreCloserThanTheSumOfTheRadii) {
    ChooseMode(kSpringMode);
    // At mass 2.5 the 126-pixel pictures are 94.5 pixels wide: radii
    // trunc((94.5 - 0.75 * 7) / 2) = 44 for ball A and trunc((94.5 - 0.75 * 6) / 2) = 45
    // for ball B, 89 in all.
    cObject2D* a = world->m_BallA;
    cObject2D* b = world->m_BallB;
    ASSERT_EQ(a->GetWidth(), 94.5f);
    // Both pictures are equally large, so the distance between the corners is also the distance
    // between the centres. Exactly 89 does not count as contact.
    a->SetPosition(500, 70, 1);
    b->SetPosition(500, 70 + 89, 1);
    EXPECT_FALSE(world->BallsTouch(a, b));
    b->SetPosition(500, 70 + 88, 1);
    EXPECT_TRUE(world->BallsTouch(a, b));
    // Sideways: centres 89 pixels apart touch not, 88 do.
    b->SetPosition(500 + 89, 70, 1);
    EXPECT_FALSE(world->BallsTouch(a, b));
    b->SetPosition(500 + 88, 70, 1);
    EXPECT_TRUE(world->BallsTouch(a, b));
}

struct EndCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores only.
    const char* name;
    float ballBX, ballBY;
    bool ends;
};

class EndOfRun : public RunTest, public ::testing::WithParamInterface<EndCase> {};

// Each case lets one condition decide. At (60, 130) the balls are 40 across and 60 down apart,
// 72.1 pixels and so below 89, while 130 is far under the path. At x = 600 ball A is out of reach
// and only the height counts: 76 ends the run, 77 does not. At y = 300 only the right edge is
// left, between 1030 and 1031.
TEST_P(EndOfRun, EndsWhenBallBReachesBallAsPathOrLeavesTheField) {
    const EndCase& c = GetParam();
    ChooseMode(kSpringMode);
    world->OnEvent(kStartEvent);
    Pass();
    world->m_BallA->SetPosition(20, 70, 1);
    world->m_BallB->SetPosition(c.ballBX, c.ballBY, 1);
    // With no speed the pass judges the very coordinates of the case. A single step of motion
    // would blur limits that lie one pixel apart.
    world->m_BallB->m_Velocity = D3DXVECTOR3(0, 0, 0);
    world->m_Launched = true;
    Pass();
    EXPECT_EQ(world->m_Halted, c.ends);
    EXPECT_EQ(world->m_Running, !c.ends);
}

INSTANTIATE_TEST_SUITE_P(Conditions, EndOfRun,
                         ::testing::Values(EndCase{"TouchesBallA", 60, 130, true},
                                           EndCase{"ReachedPath", 600, 76, true}, EndCase{"BelowPath", 600, 77, false},
                                           EndCase{"LeftTheField", 1031, 300, true},
                                           EndCase{"AtTheEdge", 1030, 300, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, BallAPastTheFieldFreezesThePhysicsWhileTheRunStaysOn) {
    ChooseMode(kSpringMode);
    world->OnEvent(kStartEvent);
    Pass();
    world->m_BallA->SetPosition(1024.5f, 70, 1);
    const D3DXVECTOR3 b = world->m_BallB->m_Position;
    // Ball B would cover 20 * 1.3 = 26 pixels in these passes if the physics still ran, so an
    // unchanged position is a real sign of the freeze.
    Passes(20);
    EXPECT_TRUE(world->m_Running);
    EXPECT_EQ(world->m_BallA->m_Position.x, 1024.5f);
    EXPECT_EQ(world->m_BallB->m_Position, b);
}

TEST_F(RunTest, StartAfterStopResumesWithoutASecondLaunch) {
    ChooseMode(kMovementMode);
    SetSlider(world->m_SpringSliderIndex, 10.0f);
    world->OnEvent(kStartEvent);
    ASSERT_GT(PassesUntilLaunched(1000), 0);
    Passes(3);
    world->OnEvent(kStopEvent);
    Pass();
    // Taken only after one pass has followed Stop, so the test does not depend on whether that
    // pass still moves the ball.
    const D3DXVECTOR3 stopped = world->m_BallB->m_Position;
    const D3DXVECTOR3 velocity = world->m_BallB->m_Velocity;
    Passes(5);
    EXPECT_EQ(world->m_BallB->m_Position, stopped);
    world->OnEvent(kStartEvent);
    // Start by itself does not clear the halt. The flag is still set here, and ball B moves on in
    // the pass that follows.
    EXPECT_TRUE(world->m_Halted);
    Pass();
    // Moved on from where it stopped, with the velocity of the first launch.
    EXPECT_FLOAT_EQ(world->m_BallB->m_Position.y, stopped.y + velocity.y / 100.0f);
    // A second launch would show at once: in this mode it adds to the velocity, which would take y
    // from -72 to -144.
    EXPECT_EQ(world->m_BallB->m_Velocity, velocity);
}

TEST_F(RunTest, StartWhileRunningStampsAStroboscopePairInTheNextPass) {
    ChooseMode(kSpringMode);
    world->OnEvent(kStartEvent);
    Pass();
    // A pair takes two slots, the even one for ball A and the odd one for ball B, so the index of
    // the next free slot moves by 2.
    EXPECT_EQ(world->m_GhostNext, 2);
    Passes(10);
    // Ten passes are only 0.1 seconds, far from the 1.5 seconds between regular pairs. The pair
    // that follows can therefore only come from the second Start.
    EXPECT_EQ(world->m_GhostNext, 2);
    world->OnEvent(kStartEvent);
    Pass();
    EXPECT_EQ(world->m_GhostNext, 4);
    EXPECT_TRUE(world->m_Ghosts[3]->m_Visible);
}

TEST_F(RunTest, StepRunsATenthOfASecondOfPassesAndLeavesTheWorldHalted) {
    ChooseMode(kSpringMode);
    const float x0 = world->m_BallA->m_Position.x;
    world->OnEvent(kStepEvent);
    // At 100 passes per second a step ends in the pass whose count reaches 10.
    int passes = 0;
    while (world->m_Running && passes < 100) {
        Pass();
        ++passes;
    }
    EXPECT_EQ(passes, 11);
    EXPECT_TRUE(world->m_Halted);
    EXPECT_FALSE(world->m_Stepping);
    EXPECT_EQ(world->m_StepFrames, 0);
    // The pass that ends the step still moves the balls, so one step is 11 * 1.3 = 14.3 pixels.
    EXPECT_NEAR(world->m_BallA->m_Position.x, x0 + 11 * 1.3f, 1e-3);
    world->OnEvent(kStepEvent);
    EXPECT_TRUE(RunUntilHalted(100));
    // The step counter went back to 0 above. A second step therefore lasts as long as the first
    // and ends at 28.6 pixels in all.
    EXPECT_NEAR(world->m_BallA->m_Position.x, x0 + 22 * 1.3f, 1e-3);
}

TEST_F(RunTest, LeftAndRightStepTheAimBetweenMinusAndPlusPointFourOnlyInSetUp) {
    ChooseMode(kSpringMode);
    const float left[] = {-0.1f, -0.2f, -0.3f, -0.4f, -0.4f};
    for (float expected : left) {
        world->OnEvent(kLeftEvent);
        EXPECT_FLOAT_EQ(world->m_AimAngle, expected);
    }
    // Ten steps of 0.1 from -0.4 would lead to 0.6, so the result shows the upper bound at work.
    for (int i = 0; i < 10; ++i) {
        world->OnEvent(kRightEvent);
    }
    EXPECT_FLOAT_EQ(world->m_AimAngle, 0.4f);
    EXPECT_EQ(world->m_Fan->m_Scale.x, 1.0f);

    world->OnEvent(kStartEvent);
    world->OnEvent(kLeftEvent);
    EXPECT_FLOAT_EQ(world->m_AimAngle, 0.4f);
    // A stopped run is not the set-up: the aim stays locked until the world is reset, so that a
    // resumed flight keeps the aim it began with.
    world->OnEvent(kStopEvent);
    world->OnEvent(kLeftEvent);
    EXPECT_FLOAT_EQ(world->m_AimAngle, 0.4f);
}

// The mouse as a pupil moves it: press at one pixel, move, release at another.
class PointerTest : public RunTest {
protected:
    void PressAt(int x, int y) {
        // The press and the release take no coordinates of their own, so the pointer has to be
        // moved to the pixel first.
        MoveTo(x, y);
        OnMouseDown();
    }
    void ReleaseAt(int x, int y) {
        MoveTo(x, y);
        OnMouseUp();
    }
    void MoveTo(int x, int y) {
        // The mouse handlers get the container and the pixel through globals. These must be set
        // before the call, or the handler works with those of an earlier move.
        g_gui = world->m_GUI;
        g_mouseX = x;
        g_mouseY = y;
        OnMouseMove();
    }
    // The middle of a widget's picture.
    int MiddleX(int index) const {
        cButton* w = Widget(index);
        return static_cast<int>(w->m_Position.x + w->GetWidth() / 2);
    }
    int MiddleY(int index) const {
        cButton* w = Widget(index);
        return static_cast<int>(w->m_Position.y + w->GetHeight() / 2);
    }
};

TEST_F(PointerTest, SpringKnobDraggedDownAndLetGoOverLeftLeavesTheAim) {
    ChooseMode(kSpringMode);
    cButton* spring = Widget(world->m_SpringSliderIndex);
    const int knobX = static_cast<int>(spring->m_Position.x + spring->GetWidth() / 2);
    // The knob lies as many pixels below the top of the track as the slider's value, so one pixel
    // of dragging is one unit.
    const int knobY = static_cast<int>(spring->m_Position.y + spring->m_Value);
    const int leftX = MiddleX(world->m_LeftButtonIndex);
    const int leftY = MiddleY(world->m_LeftButtonIndex);
    ASSERT_GT(leftY, spring->m_Position.y + spring->m_Range);  // Left lies below the track's end

    PressAt(knobX, knobY);
    ASSERT_TRUE(spring->m_Pressed);
    MoveTo(knobX, leftY - 40);
    ReleaseAt(leftX, leftY);
    Pass();
    // The release ends the drag although the pointer is no longer over the slider. The value is
    // held at the end of the track, and Left, which never saw the press, neither fires nor changes
    // its picture.
    EXPECT_FALSE(spring->m_Pressed);
    EXPECT_EQ(spring->m_Value, static_cast<float>(spring->m_Range));  // the knob went all the way down
    EXPECT_EQ(world->m_AimAngle, 0.0f);
    EXPECT_EQ(Widget(world->m_LeftButtonIndex)->m_CurrentFrame, 0);

    // The counterpart: pressed and released on Left itself, the same pixel does raise the event.
    // This proves that the coordinates above really hit the button.
    PressAt(leftX, leftY);
    EXPECT_EQ(Widget(world->m_LeftButtonIndex)->m_CurrentFrame, 1);
    ReleaseAt(leftX, leftY);
    EXPECT_FLOAT_EQ(world->m_AimAngle, -0.1f);
}

TEST_F(PointerTest, PressOnStartReleasedOnStopRaisesNothing) {
    ChooseMode(kSpringMode);
    const float x0 = world->m_BallA->m_Position.x;
    PressAt(MiddleX(world->m_StartButtonIndex), MiddleY(world->m_StartButtonIndex));
    ReleaseAt(MiddleX(world->m_StopButtonIndex), MiddleY(world->m_StopButtonIndex));
    Passes(5);
    EXPECT_FALSE(world->m_Running);
    EXPECT_FALSE(world->m_Halted);
    EXPECT_EQ(world->m_BallA->m_Position.x, x0);

    // Start pressed, moved off and back on, released: it starts the run.
    PressAt(MiddleX(world->m_StartButtonIndex), MiddleY(world->m_StartButtonIndex));
    MoveTo(MiddleX(world->m_StopButtonIndex), MiddleY(world->m_StopButtonIndex));
    ReleaseAt(MiddleX(world->m_StartButtonIndex), MiddleY(world->m_StartButtonIndex));
    Passes(5);
    EXPECT_TRUE(world->m_Running);
    EXPECT_GT(world->m_BallA->m_Position.x, x0);
}

TEST_F(RunTest, BeforeTheFirstPassChoosesAModeLeftAndRightAimNothing) {
    ASSERT_EQ(world->m_Mode, kNoMode);
    world->OnEvent(kLeftEvent);
    EXPECT_EQ(world->m_AimAngle, 0.0f);
    world->OnEvent(kRightEvent);
    world->OnEvent(kRightEvent);
    EXPECT_EQ(world->m_AimAngle, 0.0f);
    EXPECT_EQ(world->m_Fan->m_Scale.x, 1.0f);
    // Once the first pass has chosen spring mode they aim again.
    Pass();
    // A single step to 0.1 also shows that the two early Rights were not kept for later; with them
    // the aim would be 0.3.
    world->OnEvent(kRightEvent);
    EXPECT_FLOAT_EQ(world->m_AimAngle, 0.1f);
}

TEST_F(RunTest, InVentilatorModeLeftAndRightWidenTheFanAlsoDuringARun) {
    ChooseMode(kVentilatorMode);
    world->OnEvent(kStartEvent);
    Pass();
    const float aim = world->m_AimAngle;
    std::vector<float> widths;
    for (int i = 0; i < 8; ++i) {
        world->OnEvent(kRightEvent);
        widths.push_back(world->m_Fan->m_Scale.x);
    }
    // The fifth click has the fan at its upper bound of 1.5, and the sixth changes nothing.
    EXPECT_FLOAT_EQ(widths[4], 1.5f);
    EXPECT_EQ(widths[5], widths[4]);
    // Fifteen clicks in steps of 0.1 would take the width from 1.5 to 0, so ending at 0.5 shows
    // the lower bound.
    for (int i = 0; i < 15; ++i) {
        world->OnEvent(kLeftEvent);
    }
    EXPECT_FLOAT_EQ(world->m_Fan->m_Scale.x, 0.5f);
    EXPECT_EQ(world->m_Fan->m_Scale.y, 1.0f);
    EXPECT_EQ(world->m_AimAngle, aim);
}

TEST_F(RunTest, TrailPointsMarkEveryFortyPixelsAndStroboscopePairsEveryOneAndAHalfSeconds) {
    ChooseMode(kSpringMode);
    world->OnEvent(kStartEvent);
    Pass();
    // The first running pass places a point for each ball and the first pair.
    EXPECT_EQ(world->m_TrailANext, 1);
    EXPECT_EQ(world->m_TrailBNext, 1);
    EXPECT_EQ(world->m_GhostNext, 2);
    // The image is stamped before the pass moves the ball, so ball A is already one step of 130 /
    // 100 = 1.3 pixels further on.
    EXPECT_EQ(world->m_Ghosts[0]->m_Position.x, world->m_BallA->m_Position.x - 1.3f);
    EXPECT_TRUE(world->m_TrailA[0]->m_Visible);
    EXPECT_FALSE(world->m_TrailA[1]->m_Visible);
    // At 130 px/s and 100 passes per second ball A moves 1.3 px a pass: its
    // centre is 40 whole pixels from the first point in pass 33.
    Passes(31);
    EXPECT_EQ(world->m_TrailANext, 1);
    Pass();
    EXPECT_EQ(world->m_TrailANext, 2);
    EXPECT_TRUE(world->m_TrailA[1]->m_Visible);
    const float spacing = CentreX(world->m_TrailA[1]) - CentreX(world->m_TrailA[0]);
    EXPECT_GE(spacing, 40.0f);
    // The distance is measured in whole pixels and only once a pass. A point can therefore come up
    // to one pixel and one step of 1.3 late, but never before 40.
    EXPECT_LT(spacing, 40.0f + 1.0f + 1.3f);
    EXPECT_FLOAT_EQ(CentreY(world->m_TrailA[1]), CentreY(world->m_BallA));
    // 0.33 s have passed; at 25 passes per second the pair after 1.5 s comes
    // in the 31st pass.
    Passes(30, kFlightRate);
    // Thirty passes of 0.04 seconds bring the time from 0.33 to 1.53, but the thirtieth began at
    // 1.49. Only the next pass finds the 1.5 seconds reached.
    EXPECT_EQ(world->m_GhostNext, 2);
    Pass(kFlightRate);
    EXPECT_EQ(world->m_GhostNext, 4);
    // At 25 passes per second one step is 130 / 25 = 5.2 pixels. Again the image shows the ball as
    // it was before the step.
    EXPECT_EQ(world->m_Ghosts[3]->m_Position.x, world->m_BallB->m_Position.x - 5.2f);
    EXPECT_EQ(world->m_Ghosts[3]->m_Scale.x, world->m_BallB->m_Scale.x);
}

TEST_F(RunTest, BallBLeavesAPointFortyPixelsAwayInAnyDirection) {
    ChooseMode(kSpringMode);
    world->OnEvent(kStartEvent);
    Pass();
    ASSERT_EQ(world->m_TrailBNext, 1);
    // With both balls at rest only SetPosition changes the distance, so no step of motion can add
    // to the exact offsets below.
    world->m_BallA->m_Velocity = D3DXVECTOR3(0, 0, 0);
    world->m_BallB->m_Velocity = D3DXVECTOR3(0, 0, 0);
    // Ball B's centre lies 47.25 pixels inside its corner: (348, 298) here.
    world->m_BallB->SetPosition(300.75f, 250.75f, 1);
    Pass();
    ASSERT_EQ(world->m_TrailBNext, 2);
    // 24 across and 31 up is short of 40 pixels; 24 across and 32 up is 40.
    world->m_BallB->SetPosition(300.75f + 24, 250.75f - 31, 1);
    Pass();
    // 24 * 24 + 31 * 31 = 1537, a distance of 39.2. One pixel more makes 576 + 1024 = 1600,
    // exactly 40, and that is enough for a point.
    EXPECT_EQ(world->m_TrailBNext, 2);
    EXPECT_FALSE(world->m_TrailB[2]->m_Visible);
    world->m_BallB->SetPosition(300.75f + 24, 250.75f - 32, 1);
    Pass();
    EXPECT_EQ(world->m_TrailBNext, 3);
    EXPECT_TRUE(world->m_TrailB[2]->m_Visible);
    // The point lies on the ball's centre, 348 + 24 = 372 across and 298 - 32 = 266 down.
    EXPECT_FLOAT_EQ(CentreX(world->m_TrailB[2]), 372.0f);
    EXPECT_FLOAT_EQ(CentreY(world->m_TrailB[2]), 266.0f);
    EXPECT_TRUE(world->m_Running);
}

TEST_F(RunTest, ABallThatMovesLessThanFortyPixelsLeavesNoFurtherPoints) {
    ChooseMode(kRestMode);  // both balls wait
    world->OnEvent(kStartEvent);
    // Four simulated seconds pass, yet each ball keeps only the point from its first running pass:
    // points follow distance and not time.
    Passes(100, kFlightRate);
    EXPECT_EQ(world->m_TrailANext, 1);
    EXPECT_EQ(world->m_TrailBNext, 1);
}

// The world position of a point of a spring line after its rotation.
D3DXVECTOR2 Turned(const cLine* line, D3DXVECTOR2 p) {
    // D3DX multiplies row vectors by the matrix, so the translation stands in _41 and _42. The
    // point has z = 0, which leaves the third row out.
    const D3DXMATRIX& m = line->m_matWorld;
    return D3DXVECTOR2(p.x * m._11 + p.y * m._21 + m._41, p.x * m._12 + p.y * m._22 + m._42);
}

struct SpringCase {
    int length;
    float aim;
    // Start x, start y, end x and end y of each line before the rotation. The first line is the
    // plate on top, the other five zigzag down to the base at y = 586.
    float strokes[6][4];
};

class SpringLayout : public RunTest, public ::testing::WithParamInterface<SpringCase> {};

TEST_P(SpringLayout, SixLinesFollowTheLengthAndLeanWithTheLauncher) {
    const SpringCase& c = GetParam();
    Pass();
    world->m_SpringLength = c.length;
    world->m_AimAngle = c.aim;
    world->LayoutSpring();
    EXPECT_EQ(world->m_SpringLines[0]->m_Width, 8.0f);
    EXPECT_EQ(world->m_SpringLines[1]->m_Width, 4.0f);
    // The middle of the relaxed spring, 50 above the base. It does not move with the current
    // length.
    const D3DXVECTOR2 pivot(400.0f, 586.0f - 50.0f);
    for (int i = 0; i < 6; ++i) {
        const cLine* line = world->m_SpringLines[i];
        SCOPED_TRACE("line " + std::to_string(i));
        // The end points are kept unturned and the lean is only in the world matrix, which is why
        // the leaning cases expect the same strokes as the upright one.
        EXPECT_EQ(line->m_Start, D3DXVECTOR2(c.strokes[i][0], c.strokes[i][1]));
        EXPECT_EQ(line->m_End, D3DXVECTOR2(c.strokes[i][2], c.strokes[i][3]));
        // Turned by the aim about the pivot: distances kept, the top leaning
        // the way the launcher aims.
        const D3DXVECTOR2 start = Turned(line, line->m_Start);
        const D3DXVECTOR2 rel = line->m_Start - pivot;
        const double angle = c.aim;
        // For aim 0.4 the plate's left end (350, 486) lies at (-50, -50) from the pivot. It turns
        // to x = 400 - 46.1 + 19.5 = 373.4 and y = 536 - 19.5 - 46.1 = 470.5.
        EXPECT_NEAR(start.x, pivot.x + rel.x * std::cos(angle) - rel.y * std::sin(angle), 1e-3);
        EXPECT_NEAR(start.y, pivot.y + rel.x * std::sin(angle) + rel.y * std::cos(angle), 1e-3);
    }
    // x = 401 is the middle of the plate, which runs from 350 to 452. At length 100 and aim 0.4 it
    // moves to about 420.4, so a wrong sign of the angle cannot go unnoticed.
    const D3DXVECTOR2 plate = Turned(world->m_SpringLines[0], D3DXVECTOR2(401.0f, 586.0f - c.length));
    if (c.aim > 0) {
        EXPECT_GT(plate.x, 401.0f);
    }
    if (c.aim < 0) {
        EXPECT_LT(plate.x, 401.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SpringLayout,
                         ::testing::Values(SpringCase{100,
                                                      0.0f,
                                                      {{350, 486, 452, 486},
                                                       {350, 511, 450, 486},
                                                       {350, 511, 450, 536},
                                                       {350, 561, 450, 536},
                                                       {350, 561, 450, 586},
                                                       {350, 586, 450, 586}}},
                                           SpringCase{10,
                                                      0.0f,
                                                      {{350, 576, 452, 576},
                                                       {350, 579, 450, 576},
                                                       {350, 579, 450, 581},
                                                       {350, 584, 450, 581},
                                                       {350, 584, 450, 586},
                                                       {350, 586, 450, 586}}},
                                           SpringCase{100,
                                                      0.4f,
                                                      {{350, 486, 452, 486},
                                                       {350, 511, 450, 486},
                                                       {350, 511, 450, 536},
                                                       {350, 561, 450, 536},
                                                       {350, 561, 450, 586},
                                                       {350, 586, 450, 586}}},
                                           SpringCase{100,
                                                      -0.4f,
                                                      {{350, 486, 452, 486},
                                                       {350, 511, 450, 486},
                                                       {350, 511, 450, 536},
                                                       {350, 561, 450, 536},
                                                       {350, 561, 450, 586},
                                                       {350, 586, 450, 586}}}),
                         [](const auto& info) {
                             const SpringCase& c = info.param;
                             // The lean is put into words because the minus sign and the point of
                             // -0.4 may not stand in a test name.
                             const std::string lean = c.aim > 0   ? "LeaningRight"
                                                      : c.aim < 0 ? "LeaningLeft"
                                                                  : "Upright";
                             return "Length" + std::to_string(c.length) + lean;
                         });

// Ball B over the fan for one simulated second at a given pass rate.
D3DXVECTOR3 FanFlight(cSimulation* world, double rate, float* vy) {
    // Place and speed are set afresh, so two flights in the same run start alike and differ only
    // in the pass rate.
    world->m_BallB->SetPosition(300, 400, 1);
    world->m_BallB->m_Velocity = D3DXVECTOR3(130, 0, 0);
    g_frameRate = rate;
    // As many passes as the rate make one second. This holds only for whole rates, since a
    // fraction would be cut off.
    const int passes = static_cast<int>(rate);
    for (int i = 0; i < passes; ++i) {
        world->FrameUpdate();
    }
    *vy = world->m_BallB->m_Velocity.y;
    return world->m_BallB->m_Position;
}

TEST_F(RunTest, TheFansPushIsTheSameAtAnyPassRate) {
    ChooseMode(kVentilatorMode);
    world->OnEvent(kStartEvent);
    Pass();
    float slowVy = 0;
    float fastVy = 0;
    const D3DXVECTOR3 slow = FanFlight(world, 60.0, &slowVy);
    const D3DXVECTOR3 fast = FanFlight(world, 600.0, &fastVy);
    // 50000 / (60 m) pixels per second per second at mass 2.5.
    EXPECT_NEAR(slowVy, -50000.0 / 60.0 / 2.5, 1e-2);
    EXPECT_NEAR(fastVy, slowVy, 1.0);
    // The rise differs only by the step of the integration, a*(1/60-1/600)/2.
    EXPECT_NEAR(fast.y, slow.y, 3.0);
    // Half of 333.3 is a rise of about 167 pixels, which puts ball B near y = 233. The bound of
    // 250 makes sure that it really rose and that the two flights do not agree merely by standing
    // still.
    EXPECT_LT(fast.y, 400.0f - 150.0f);
    EXPECT_EQ(world->m_Fan->m_AnimationRate, 24);
}

TEST_F(RunTest, TheFirstPassWithoutAMeasuredRateMovesAndPushesNothing) {
    ChooseMode(kVentilatorMode);
    world->OnEvent(kStartEvent);
    world->m_BallB->SetPosition(300, 400, 1);
    // A pass lasts 1 / rate seconds. Zero would make that infinite and NaN would make it NaN,
    // while an infinite rate leaves no time at all. In each case the world has to stand still.
    for (double rate : {0.0, std::nan(""), HUGE_VAL}) {
        g_frameRate = rate;
        world->FrameUpdate();
        EXPECT_EQ(world->m_BallB->m_Position, D3DXVECTOR3(300, 400, 1));
        EXPECT_EQ(world->m_BallB->m_Velocity.y, 0.0f);
        // The timer adds up over the run, so a single infinite or NaN step would stay in it and
        // upset every later stroboscope pair.
        EXPECT_TRUE(std::isfinite(world->m_GhostTimer));
    }
}

// Visibility of every widget and scene object.
std::vector<bool> Visibility(cSimulation* world) {
    // Widgets come first and then the scene's objects, each in the order of their container. Two
    // results can be compared only as long as nothing is added or reordered in between.
    std::vector<bool> shown;
    for (cObject* w : world->m_GUI->m_Widgets) {
        shown.push_back(w->m_Visible);
    }
    for (cObject* o : world->mainVP->m_Objects) {
        shown.push_back(o->m_Visible);
    }
    return shown;
}

TEST_F(RunTest, TheInfoScreenHidesTheExperimentAndLeavingRestoresIt) {
    ChooseMode(kSpringMode);
    ClickWidget(world->m_GridCheckIndex);
    Pass();
    ASSERT_TRUE(world->m_GridShown);
    const std::vector<bool> before = Visibility(world);

    ClickWidget(world->m_InfoButtonIndex);
    Pass();
    ASSERT_TRUE(world->m_InfoShown);
    const std::vector<int> staying = {world->m_EndButtonIndex,   world->m_InfoButtonIndex,   world->m_EnglishRadioIndex,
                                      world->m_GermanRadioIndex, world->m_TurkishRadioIndex, world->m_EnglishLabelIndex,
                                      world->m_GermanLabelIndex, world->m_TurkishLabelIndex};
    // All 31 widgets are checked, so one that is wrongly left on the screen fails as surely as one
    // of the eight that is wrongly hidden.
    for (int i = 0; i < 31; ++i) {
        const bool stays = std::find(staying.begin(), staying.end(), i) != staying.end();
        EXPECT_EQ(Widget(i)->m_Visible, stays) << "widget " << i;
    }
    for (int i = 0; i < 239; ++i) {
        EXPECT_EQ(SceneObject(i)->m_Visible, i == world->m_TitleIndex || i == world->m_InfoScreenIndex)
            << "scene object " << i;
    }
    // The setting outlives the hiding of the lines. Leaving the info screen can therefore bring
    // the grid back without another click.
    EXPECT_TRUE(world->m_GridShown);

    ClickWidget(world->m_InfoButtonIndex);
    Pass();
    EXPECT_FALSE(world->m_InfoShown);
    EXPECT_EQ(Visibility(world), before);
}

TEST_F(RunTest, EndWithTheInfoScreenShownOnlyClosesItAndASecondEndQuits) {
    Pass();
    // Starts at a value other than the expected 0, so the last check also proves that the code was
    // filled in.
    WPARAM code = 99;
    // Also empties the queue, so a quit found later must come from the End events below.
    ASSERT_FALSE(WmQuitPosted(&code));
    world->OnEvent(kInfoEvent);
    world->OnEvent(kEndEvent);
    EXPECT_FALSE(world->m_InfoShown);
    EXPECT_FALSE(SceneObject(world->m_InfoScreenIndex)->m_Visible);
    EXPECT_TRUE(Widget(world->m_StartButtonIndex)->m_Visible);
    EXPECT_FALSE(WmQuitPosted(&code));
    world->OnEvent(kEndEvent);
    EXPECT_TRUE(WmQuitPosted(&code));
    EXPECT_EQ(code, 0u);
}

// What the world's widget container handed on, before the world got it.
std::vector<std::pair<int, int>>& HandedOn() {
    // The container calls back through a plain function, which cannot carry a list of its own. The
    // recorder and the test share this one, and it keeps its entries until it is cleared.
    static std::vector<std::pair<int, int>> events;
    return events;
}
void RecordAndHandOn(int eventId, int param) {
    HandedOn().emplace_back(eventId, param);
    // Passing the event on keeps the world in the chain. Otherwise an unchanged world would prove
    // nothing about how it treats keys.
    EventCallback(eventId, param);
}

// Everything of the world a push button's event can change.
struct EventState {
    float aim;
    float fanScale;
    int mode;
    bool running;
    bool halted;
    bool stepping;
    bool infoShown;
    int64_t resets;
    float launchImpulse;
    double ghostTimer;
    D3DXVECTOR3 ballA;
    D3DXVECTOR3 ballB;
    std::vector<bool> visible;  // the widgets, then the scene's objects

    // Compares member by member, floats bit for value without tolerance, so even the smallest
    // change of a position or timer counts.
    bool operator==(const EventState&) const = default;
};

EventState EventStateOf(const cSimulation& w) {
    // The values go in by position and must keep the order of the members. The empty braces stand
    // for the visibility list, which the loops fill.
    EventState state{w.m_AimAngle,          w.m_Fan->m_Scale.x,    w.m_Mode,   w.m_Running,       w.m_Halted,
                     w.m_Stepping,          w.m_InfoShown,         w.m_Resets, w.m_LaunchImpulse, w.m_GhostTimer,
                     w.m_BallA->m_Position, w.m_BallB->m_Position, {}};
    for (cObject* object : w.m_GUI->m_Widgets) {
        state.visible.push_back(object->m_Visible);
    }
    for (cObject* object : w.mainVP->m_Objects) {
        state.visible.push_back(object->m_Visible);
    }
    return state;
}

// Key messages pass the window procedure and the widget container and reach
// the world as codes 14 and 15 with the key, and change nothing: not in the
// set-up, where Left and Right would aim or widen the fan, nor in a run, and
// they end nothing.
TEST_F(RunTest, KeysReachTheWorldAs14And15AndChangeNothing) {
    const WPARAM keys[] = {VK_LEFT, VK_RIGHT, VK_RETURN, VK_SPACE, VK_ESCAPE, 'S', 'A'};
    std::vector<std::pair<int, int>> expected;
    for (WPARAM key : keys) {
        expected.emplace_back(kKeyDownEvent, static_cast<int>(key));
        expected.emplace_back(kKeyDownEvent, static_cast<int>(key));  // held: repeats
        expected.emplace_back(kKeyUpEvent, static_cast<int>(key));
    }
    struct Stage {
        const char* name;
        int mode;
        bool started;
    };
    for (const Stage& stage :
         {Stage{"spring set-up", kSpringMode, false}, Stage{"spring run", kSpringMode, true},
          Stage{"ventilator set-up", kVentilatorMode, false}, Stage{"ventilator run", kVentilatorMode, true}}) {
        SCOPED_TRACE(stage.name);
        ChooseMode(stage.mode);
        if (stage.started) {
            world->OnEvent(kStartEvent);
            Pass();
        }
        // The window procedure is given no container, so the global has to name the world's own
        // before keys are sent.
        ASSERT_EQ(g_gui, world->m_GUI);
        world->m_GUI->m_Callback = RecordAndHandOn;
        // The list outlives each stage and would otherwise still hold the keys of the one before.
        HandedOn().clear();
        const EventState before = EventStateOf(*world);
        for (WPARAM key : keys) {
            WndProc(nullptr, WM_KEYDOWN, key, 0);
            WndProc(nullptr, WM_KEYDOWN, key, 0);
            WndProc(nullptr, WM_KEYUP, key, 0);
        }
        world->m_GUI->m_Callback = EventCallback;
        EXPECT_EQ(HandedOn(), expected);
        EXPECT_TRUE(EventStateOf(*world) == before);
        WPARAM code = 0;
        EXPECT_FALSE(WmQuitPosted(&code));
        // The Left button still turns the launcher or narrows the fan.
        world->OnEvent(kLeftEvent);
        // Left is without effect only in a spring run, where the aim is locked. In the other three
        // stages the aim or the fan's width changes, which also shows that the comparison can
        // notice a difference.
        EXPECT_EQ(EventStateOf(*world) == before, stage.started && stage.mode == kSpringMode);
        // Takes the world back to the set-up, so the next stage does not begin in a run or with
        // the changed aim or fan.
        world->OnEvent(kResetEvent);
    }
}

// Frames of a run in each mode, with the arrows and the diagram on.
class RunFrames : public RunTest, public ::testing::WithParamInterface<int> {};

TEST_P(RunFrames, SetUpMidFlightAndEndLookAsBefore) {
    const int mode = GetParam();
    ChooseMode(mode);
    ClickWidget(world->m_ArrowsCheckIndex);
    ClickWidget(world->m_GridCheckIndex);
    world->OnEvent(kRightEvent);
    SetSlider(world->m_SpringSliderIndex, 30.0f);
    Pass();
    const std::string name = ModeName(mode);
    ExpectFrameMatches(name + "_setup");
    world->OnEvent(kStartEvent);
    // In rest mode the spring starts at once and has launched within ten passes. In the other
    // modes 75 passes are three seconds, in which a ball at 130 pixels per second covers 390
    // pixels.
    Passes(mode == kRestMode ? 10 : 75, kFlightRate);
    ExpectFrameMatches(name + "_flight");
    // The end frame has a meaning only once the run has stopped, so the test breaks off here if
    // the limit is reached first.
    ASSERT_TRUE(RunUntilHalted(3000, kFlightRate));
    Pass();
    ExpectFrameMatches(name + "_end");
}

INSTANTIATE_TEST_SUITE_P(Modes, RunFrames, ::testing::Values(kSpringMode, kVentilatorMode, kRestMode, kMovementMode),
                         [](const auto& info) { return ModeName(info.param); });

}  // namespace

namespace {

// Reset and the info screen hide every trace, the last stroboscope image and
// the last trail points included.
TEST_F(RunTest, ResetAndTheInfoScreenHideEveryTraceUpToTheLast) {
    for (const int event : {kResetEvent, kInfoEvent}) {
        ChooseMode(kSpringMode);
        for (const std::vector<cObject2D*>* trace : {&world->m_TrailA, &world->m_TrailB, &world->m_Ghosts}) {
            for (cObject2D* point : *trace) {
                // Switched on by hand, since a flight would rarely fill every slot: the 30 images
                // alone are 15 pairs at 1.5 seconds each.
                point->m_Visible = true;
            }
        }
        ASSERT_EQ(world->m_Ghosts.size(), 30u);
        world->OnEvent(event);
        Pass();
        for (const std::vector<cObject2D*>* trace : {&world->m_TrailA, &world->m_TrailB, &world->m_Ghosts}) {
            for (size_t i = 0; i < trace->size(); ++i) {
                EXPECT_FALSE((*trace)[i]->m_Visible) << "event " << event << ", point " << i;
            }
        }
        // The info event switches the screen on and off, so it is sent a second time to leave the
        // world as it was.
        if (world->m_InfoShown) {
            world->OnEvent(kInfoEvent);
            Pass();
        }
    }
}

// Choosing another mode during a run resets at once, in the pass that sees
// the radio button; choosing the mode that is on changes nothing.
TEST_F(RunTest, AModeChangeDuringARunResetsInTheSamePass) {
    ChooseMode(kSpringMode);
    world->OnEvent(kStartEvent);
    Passes(40);
    ASSERT_TRUE(world->m_Running);
    const float flownX = world->m_BallA->m_Position.x;
    // The 40 passes alone cover 40 * 1.3 = 52 pixels, enough to tell a ball in flight from one put
    // back to its start.
    ASSERT_GT(flownX, 40.0f);

    ClickWidget(world->m_SpringModeRadioIndex);  // the mode that is on
    Pass();
    EXPECT_TRUE(world->m_Running);
    // A reset would have put ball A back, so a larger x shows that the run simply went on.
    EXPECT_GT(world->m_BallA->m_Position.x, flownX);

    ClickWidget(world->m_MovementModeRadioIndex);
    Pass();
    EXPECT_EQ(world->m_Mode, kMovementMode);
    EXPECT_FALSE(world->m_Running);
    // The corner at 353 puts the centre at 353 + 47.25 = 400.25, next to the spring's pivot at x =
    // 400.
    EXPECT_EQ(world->m_BallA->m_Position.x, 353.0f);  // over the launcher at mass 2.5
    EXPECT_EQ(world->m_BallA->m_Position.y, 70.0f);
    EXPECT_EQ(world->m_BallB->m_Position.x, 20.0f);
    // All three traces begin again at their first slot.
    EXPECT_EQ(world->m_GhostNext + world->m_TrailANext + world->m_TrailBNext, 0);
}

// In goal-from-movement mode the mass slider scales ball A but leaves it
// where the reset put it, at either end of the slider.
TEST_F(RunTest, InGoalFromMovementTheMassRescalesBallAButNeverMovesIt) {
    ChooseMode(kMovementMode);
    const D3DXVECTOR3 placed = world->m_BallA->m_Position;
    for (const float mass : {5.0f, 0.5f, 2.5f}) {
        SetSlider(world->m_MassSliderIndex, mass);
        Pass();
        const float scale = (mass - 1.0f) / 6.0f + 0.5f;
        EXPECT_FLOAT_EQ(world->m_BallA->m_Scale.x, scale) << mass;
        // The corner stays, so the ball grows to the right and down: at mass 5 it is 126 * 1.1667
        // = 147 pixels wide and reaches from 353 to 500.
        EXPECT_EQ(world->m_BallA->m_Position, placed) << mass;
    }
}

// The grid check box shows the grid and, unchecked, hides it again.
TEST_F(RunTest, TheGridCheckBoxShowsAndHidesTheGrid) {
    ChooseMode(kSpringMode);
    // Without lines the loop below would check nothing and pass.
    ASSERT_FALSE(world->m_GridLines.empty());
    // Two rounds show that hiding the grid leaves it ready to be shown again.
    for (const bool shown : {true, false, true, false}) {
        ClickWidget(world->m_GridCheckIndex);
        Pass();
        EXPECT_EQ(world->m_GridShown, shown);
        for (size_t i = 0; i < world->m_GridLines.size(); ++i) {
            EXPECT_EQ(world->m_GridLines[i]->m_Visible, shown) << "line " << i;
        }
    }
}

}  // namespace
