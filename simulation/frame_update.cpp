// One rendered pass of the world: mode, language and grid, the set-up from the
// sliders, the launcher and its spring, the end tests, the physics of the
// chosen mode, and the drawing of scene, widgets, arrows and diagram.
#include <cmath>
#include <cstdlib>

#include <d3dx9.h>

#include "core/globals.h"
#include "device/directx.h"
#include "drawables/arrow.h"
#include "drawables/line.h"
#include "drawables/sprite.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/viewport.h"
#include "simulation/simulation.h"
#include "simulation/vector_system.h"
#include "simulation/world_ids.h"

namespace {

// Ball B rests this far below the top of the relaxed spring.
constexpr int kRestOnSpring = 3;
// Ball B's top edge this far below ball A's start height ends the run.
constexpr int kReachedPathMargin = 6;
// Ball B beyond this x has left the field to the right: the run ends.
constexpr float kRightEdge = 1030.0f;
// Past this x ball A stops the physics while the run stays on, on purpose:
// nothing ends the run then, the picture stands until Stop or Reset, and the
// tests of a ball A that leaves the field expect exactly that.
constexpr float kBallAFieldEnd = 1024.0f;
// Pixels of horizontal shift of the launch point per radian of launch angle.
constexpr double kLaunchShiftPerRadian = 100.0;
// Ball B must reach down to within this many pixels of the relaxed spring top.
constexpr int kLaunchReach = 5;
// The spring relaxes once ball B is this part of its width before the launch point.
constexpr double kRelaxLead = 0.125;
constexpr int kRelaxStep = 10;
// In goal-from-rest the launch waits until the spring is this close to rest.
constexpr int kRestLaunchSlack = 20;
// The fan's push: 50000 / (60 r m) per pass is 50000 / (60 m) pixels per
// second per second, the same motion at any pass rate.
constexpr double kFanPush = 50000.0;
constexpr double kFanReferenceRate = 60.0;
// A single step lasts a tenth of a second of passes.
constexpr double kStepsPerSecond = 10.0;
constexpr D3DCOLOR kFieldColor = 0xFF00A918;
constexpr float kDirectionLineLength = 2.0f;
constexpr double kQuarterTurn = 1.5707963267948966;
// Transparent margin of the ball pictures per unit of scale.
constexpr double kBallAMargin = 7.0;
constexpr double kBallBMargin = 6.0;

float WidthOf(cObject* object) {
    return object->GetWidth();
}
float HeightOf(cObject* object) {
    return object->GetHeight();
}

D3DXVECTOR2 Centre(cObject2D* ball) {
    return D3DXVECTOR2(ball->m_Position.x + WidthOf(ball) / 2, ball->m_Position.y + HeightOf(ball) / 2);
}

bool IsChecked(cGUI* gui, int index) {
    return static_cast<cButton*>(gui->m_Widgets[index])->m_Checked;
}

float SliderValue(cGUI* gui, int index) {
    return static_cast<cButton*>(gui->m_Widgets[index])->GetValue();
}

void SetArrowColor(cArrow* arrow, D3DCOLOR color) {
    arrow->m_StartColor = color;
    arrow->m_EndColor = color;
    arrow->Update();
}

}  // namespace

void cSimulation::FrameUpdate() {
    SelectMode();
    UpdateLanguage();
    FollowGridCheckBox();
    if (!m_Running && !m_Halted) {
        SetUpFromSliders();
    }
    m_Launcher->m_Rotation = D3DXVECTOR3(m_AimAngle, 0.0f, 0.0f);
    m_Launcher->UpdateMatrices();
    LayoutSpring();
    if (m_Running) {
        TestEndConditions();
    }
    m_Fan->m_AnimationRate = 0;
    if (m_Running && m_BallA->m_Position.x <= kBallAFieldEnd) {
        AdvancePhysics();
    }
    DrawPass();
}

void cSimulation::SelectMode() {
    const int radios[] = {m_SpringModeRadioIndex, m_VentilatorModeRadioIndex, m_RestModeRadioIndex,
                          m_MovementModeRadioIndex};
    for (int mode = 0; mode < 4; ++mode) {
        if (IsChecked(m_GUI, radios[mode]) && m_Mode != mode) {
            m_Mode = mode;
            Reset();
        }
    }
}

void cSimulation::FollowGridCheckBox() {
    const bool checked = IsChecked(m_GUI, m_GridCheckIndex);
    if (checked == m_GridShown) {
        return;
    }
    for (cLine* line : m_GridLines) {
        line->m_Visible = checked;
    }
    m_GridShown = checked;
}

// Before a run the balls follow the sliders: mass (and so size), spring
// height, start speed; in the goal modes the waiting balls stay at rest.
void cSimulation::SetUpFromSliders() {
    m_Mass = SliderValue(m_GUI, m_MassSliderIndex);
    m_SpringLength = static_cast<int>(SliderValue(m_GUI, m_SpringSliderIndex));
    const float ballScale = static_cast<float>((m_Mass - 1.0) / 6.0 + 0.5);
    for (cObject2D* ball : {m_BallA, m_BallB}) {
        ball->m_Scale = D3DXVECTOR3(ballScale, ballScale, 1.0f);
        ball->UpdateMatrices();
    }
    m_BallB->m_OldPosition.y = m_BallB->m_Position.y;
    m_BallB->m_Position.y = static_cast<float>(m_LauncherY - m_SpringRest + kRestOnSpring) - HeightOf(m_BallB);
    m_BallB->UpdateMatrices();
    for (int i = 0; i < m_GhostCount; ++i) {
        m_Ghosts[i]->m_Scale = D3DXVECTOR3(ballScale, ballScale, 1.0f);
        m_Ghosts[i]->UpdateMatrices();
    }
    m_StartSpeed = SliderValue(m_GUI, m_SpeedSliderIndex);
    m_BallA->m_Velocity = D3DXVECTOR3(m_StartSpeed, 0.0f, 0.0f);
    m_BallB->m_Velocity = D3DXVECTOR3(m_StartSpeed, 0.0f, 0.0f);
    if (m_Mode == kRestMode) {
        m_BallA->m_Velocity = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        m_BallB->m_Velocity = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        PlaceOverLauncher(m_BallA);
        PlaceOverLauncher(m_BallB);
    }
    if (m_Mode == kMovementMode) {
        m_BallA->m_Velocity = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }
}

void cSimulation::StopRun(eHaltReason reason) {
    m_HaltReason = reason;
    m_Running = false;
    m_Halted = true;
}

void cSimulation::TestEndConditions() {
    if (BallsTouch(m_BallA, m_BallB)) {
        StopRun(eHaltReason::Hit);
        return;
    }
    if (static_cast<float>(m_BallAStartY + kReachedPathMargin) >= m_BallB->m_Position.y) {
        StopRun(eHaltReason::ReachedPath);
        return;
    }
    if (m_BallB->m_Position.x > kRightEdge) {
        StopRun(eHaltReason::LeftField);
    }
}

bool cSimulation::BallsTouch(cObject2D* ballA, cObject2D* ballB) {
    const int centreAX = static_cast<int>(ballA->m_Position.x + WidthOf(ballA) * 0.5);
    const int centreAY = static_cast<int>(ballA->m_Position.y + HeightOf(ballA) * 0.5);
    const int centreBX = static_cast<int>(ballB->m_Position.x + WidthOf(ballB) * 0.5);
    const int centreBY = static_cast<int>(ballB->m_Position.y + HeightOf(ballB) * 0.5);
    const int radiusA = static_cast<int>((WidthOf(ballA) - ballA->m_Scale.x * kBallAMargin) * 0.5);
    const int radiusB = static_cast<int>((WidthOf(ballB) - ballB->m_Scale.x * kBallBMargin) * 0.5);
    const int dx = std::abs(centreAX - centreBX);
    const int dy = std::abs(centreAY - centreBY);
    const int distance = static_cast<int>(static_cast<float>(std::sqrt(static_cast<float>(dx * dx + dy * dy))));
    return distance < radiusA + radiusB;
}

// Gives ball B the launch velocity of the spring's impulse along the aim;
// added to its horizontal speed, or replacing it for a ball at rest.
void cSimulation::LaunchFromSpring(bool addToSpeed) {
    m_Launched = true;
    const float cosAim = static_cast<float>(std::cos(static_cast<double>(m_AimAngle)));
    const float sinAim = static_cast<float>(std::sin(static_cast<double>(m_AimAngle)));
    const double impulse = m_LaunchImpulse;
    const double mass = m_Mass;
    D3DXVECTOR3& velocity = m_BallB->m_Velocity;
    const float sideways = static_cast<float>(sinAim * impulse / mass);
    velocity.x = addToSpeed ? sideways + velocity.x : sideways;
    velocity.y = -static_cast<float>(cosAim * impulse / mass);
    velocity.z = 0.0f;
    m_BallB->UpdateMatrices();
    SetArrowColor(m_VelocityArrowB, m_LaunchedColor);
}

void cSimulation::PushWithFan() {
    m_Fan->m_AnimationRate = kFanAnimationRate;
    const float fanX = m_Fan->m_Position.x;
    const float ballX = m_BallB->m_Position.x;
    const float halfBall = WidthOf(m_BallB) * 0.5f;
    if (!(fanX <= ballX + halfBall && fanX + WidthOf(m_Fan) >= ballX - halfBall)) {
        return;
    }
    m_BallB->m_Velocity.y =
        static_cast<float>(m_BallB->m_Velocity.y - kFanPush / (kFanReferenceRate * g_frameRate) / m_Mass);
    SetArrowColor(m_VelocityArrowB, m_LaunchedColor);
}

void cSimulation::AdvancePhysics() {
    const double rate = g_frameRate;
    // Without a measured rate (the very first pass) nothing can advance.
    if (!(rate > 0.0) || !std::isfinite(rate)) {
        return;
    }
    const float x = m_BallB->m_Position.x;
    const float bottom = m_BallB->m_Position.y + HeightOf(m_BallB);
    const bool reachesSpring = static_cast<float>(m_LauncherY - m_SpringRest - kLaunchReach) <= bottom;
    if (m_Mode == kSpringMode || m_Mode == kMovementMode) {
        const double launchPoint = m_AimAngle * kLaunchShiftPerRadian + m_LauncherX;
        if (!m_Launched && launchPoint <= x && reachesSpring) {
            LaunchFromSpring(true);
        }
        if (m_LauncherX - WidthOf(m_BallB) * kRelaxLead + m_AimAngle * kLaunchShiftPerRadian <= x) {
            if (m_SpringLength <= m_SpringRest) {
                m_SpringLength += kRelaxStep;
            }
            if (m_SpringLength > m_SpringRest) {
                m_SpringLength = m_SpringRest;
            }
        }
    }
    if (m_Mode == kVentilatorMode) {
        PushWithFan();
    }
    if (m_Mode == kRestMode) {
        if (!m_Launched && m_SpringLength >= m_SpringRest - kRestLaunchSlack && reachesSpring) {
            LaunchFromSpring(false);
        }
        if (m_SpringLength <= m_SpringRest - kRelaxStep) {
            m_SpringLength += kRelaxStep;
        }
    }
    PlaceTrailPointA();
    PlaceTrailPointB();
    PlaceGhostPair();
    if (m_Mode == kSpringMode || m_Mode == kVentilatorMode) {
        m_BallA->Move();
    }
    m_BallB->Move();
    m_GhostTimer += 1.0 / rate;
    ++m_PhysicsPasses;
    if (m_Stepping) {
        const int steppedFrames = m_StepFrames;
        m_StepFrames = steppedFrames + 1;
        if (rate / kStepsPerSecond <= steppedFrames) {
            StopRun(eHaltReason::StepEnd);
            m_Stepping = false;
            m_StepFrames = 0;
        }
    }
}

void cSimulation::DrawPass() {
    IDirect3DDevice9* device = mainVP->m_pDevice;
    if (device) {
        device->SetViewport(&mainVP->m_Viewport);
        if (!m_InfoShown) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, kFieldColor, 0.0f, 0);
        }
    }
    mainVP->RenderAll();
    m_GUI->DrawAll();
    if (m_InfoShown) {
        return;
    }
    if (IsChecked(m_GUI, m_ArrowsCheckIndex)) {
        DrawArrows();
    }
}

// Ball A's horizontal velocity arrow, and ball B's velocity split into the
// launch component and the horizontal component. A ball B at rest has no
// direction, so its diagram is left out.
void cSimulation::DrawArrows() {
    const D3DXVECTOR2 centreA = Centre(m_BallA);
    m_VelocityArrowA->m_Start = centreA;
    m_VelocityArrowA->Update();
    const float endA = m_BallA->m_Position.x + m_BallA->m_Velocity.x + WidthOf(m_BallA) / 2;
    m_VelocityArrowA->m_End = D3DXVECTOR2(endA, centreA.y);
    m_VelocityArrowA->Update();

    const double vx = m_BallB->m_Velocity.x;
    const double vy = m_BallB->m_Velocity.y;
    const bool ballBMoves = vx != 0.0 || vy != 0.0;
    if (ballBMoves) {
        m_VectorSystem->m_Angle = m_AimAngle;
        m_VelocityArrowB->SetLength(static_cast<float>(std::sqrt(static_cast<float>(vx * vx + vy * vy))));
        const D3DXVECTOR2 centreB = Centre(m_BallB);
        m_DirectionLine->m_Start = centreB;
        m_DirectionLine->Update();
        m_DirectionLine->m_End = centreB + D3DXVECTOR2(0.0f, kDirectionLineLength);
        m_DirectionLine->Update();
        const float slope = static_cast<float>(std::atan(static_cast<float>(vy / vx)));
        m_DirectionLine->SetAngle(static_cast<float>(slope - kQuarterTurn));
        m_VectorSystem->m_Sign = vx >= 0.0 ? 1 : -1;
        m_VectorSystem->UpdateVectors();
        m_VectorSystem->DrawVectors();
    }
    m_VelocityArrowA->Draw();
    // Ball A's arrow is drawn a second time on purpose, with ball B's after
    // it, so that both lie on top of the diagram while the run is on or not
    // halted; the reference frames of runs with arrows hold this picture.
    if (m_Running || !m_Halted) {
        m_VelocityArrowA->Draw();
        if (ballBMoves) {
            m_VelocityArrowB->Draw();
        }
    }
}
