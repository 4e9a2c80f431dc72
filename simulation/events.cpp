// The push buttons' events: start, stop and step the run, aim the launcher or
// widen the fan, reset, show and leave the info screen, end the program.
#include <windows.h>

#include "core/globals.h"
#include "drawables/line.h"
#include "drawables/sprite.h"
#include "gui/gui.h"
#include "gui/viewport.h"
#include "simulation/simulation.h"
#include "simulation/world_ids.h"

namespace {

// The launch angle is stepped only while it is inside pi/8 on either side;
// one step may pass that bound, so the angle ends at +-0.4.
constexpr double kAimBound = 0.39269908169872414;
// Float constants in doubles, on purpose: the steps are the float nearest to
// 0.1 (0.100000001490116...), and the angle and the fan's scale after many
// clicks follow from exactly that value.
constexpr double kAimStep = 0.1f;
constexpr double kFanStep = 0.1f;
constexpr float kFanNarrowest = 0.5f;
constexpr float kFanWidest = 1.5f;
constexpr double kFirstGhostAtStart = 1.5;

}  // namespace

void EventCallback(int eventId, int /*param*/) {
    if (g_eventWorld) {
        g_eventWorld->OnEvent(eventId);
    }
}

void cSimulation::OnEvent(int eventId) {
    switch (eventId) {
        case kStartEvent:
            m_GhostTimer = kFirstGhostAtStart;
            m_Running = true;
            m_HaltReason = eHaltReason::None;
            m_LaunchImpulse = static_cast<float>(2 * (m_SpringRest - m_SpringLength));
            return;
        case kStopEvent:
            // A run halted already keeps the reason it halted for.
            if (m_Running) {
                m_HaltReason = eHaltReason::Stop;
            }
            m_Halted = true;
            m_Running = false;
            return;
        case kStepEvent:
            m_Stepping = true;
            m_Running = true;
            m_HaltReason = eHaltReason::None;
            return;
        case kLeftEvent:
            TurnLeft();
            return;
        case kRightEvent:
            TurnRight();
            return;
        case kEndEvent:
            if (m_InfoShown) {
                LeaveInfoScreen();
                mainVP->SetVisible(m_InfoScreenIndex, false);
                return;
            }
            PostQuitMessage(0);
            return;
        case kResetEvent:
            m_Halted = false;
            Reset();
            return;
        case kInfoEvent:
            m_Running = false;
            if (!m_InfoShown) {
                EnterInfoScreen();
                return;
            }
            mainVP->SetVisible(m_InfoScreenIndex, false);
            LeaveInfoScreen();
            return;
        default:
            return;  // keys (14, 15) and ids without a meaning
    }
}

// Only the launcher modes aim, and only in the set-up state; before the first
// pass has chosen a mode nothing is aimed.
bool cSimulation::CanAim() const {
    const bool launcherMode = m_Mode == kSpringMode || m_Mode == kRestMode || m_Mode == kMovementMode;
    return launcherMode && !m_Running && !m_Halted;
}

void cSimulation::TurnLeft() {
    if (CanAim() && m_AimAngle > -kAimBound) {
        m_AimAngle = static_cast<float>(m_AimAngle - kAimStep);
    }
    if (m_Mode == kVentilatorMode && m_Fan->m_Scale.x >= kFanNarrowest) {
        m_Fan->SetScale(static_cast<float>(m_Fan->m_Scale.x - kFanStep), 1.0f, 1.0f);
    }
}

void cSimulation::TurnRight() {
    if (CanAim() && m_AimAngle < kAimBound) {
        m_AimAngle = static_cast<float>(m_AimAngle + kAimStep);
    }
    if (m_Mode == kVentilatorMode && m_Fan->m_Scale.x <= kFanWidest) {
        m_Fan->SetScale(static_cast<float>(m_Fan->m_Scale.x + kFanStep), 1.0f, 1.0f);
    }
}

// The widgets that give way to the info screen, in the order they are hidden
// and shown again.
std::vector<int> cSimulation::InfoScreenWidgets() const {
    return {m_StartButtonIndex,         m_StopButtonIndex,          m_StepButtonIndex,      m_ResetButtonIndex,
            m_SpeedSliderIndex,         m_SpeedLabelIndex,          m_MassSliderIndex,      m_MassLabelIndex,
            m_LeftButtonIndex,          m_RightButtonIndex,         m_GridCheckIndex,       m_GridLabelIndex,
            m_ArrowsLabelIndex,         m_ArrowsCheckIndex,         m_SpringModeRadioIndex, m_SpringModeLabelIndex,
            m_VentilatorModeRadioIndex, m_VentilatorModeLabelIndex, m_RestModeRadioIndex,   m_RestModeLabelIndex,
            m_MovementModeRadioIndex,   m_MovementModeLabelIndex,   m_SpringSliderIndex};
}

// The run stands still under the info screen; positions and traces are kept.
void cSimulation::EnterInfoScreen() {
    m_InfoShown = true;
    for (int index : InfoScreenWidgets()) {
        m_GUI->SetVisible(index, false);
    }
    for (cLine* line : m_SpringLines) {
        line->m_Visible = false;
    }
    for (cObject2D* object : {m_BallA, m_BallB, m_Fan, m_Launcher}) {
        object->m_Visible = false;
    }
    HideTraces();
    for (cLine* line : m_GridLines) {
        line->m_Visible = false;
    }
    mainVP->SetVisible(m_InfoScreenIndex, true);
}

// Back from the info screen a new set-up begins; the grid follows its check
// box again.
void cSimulation::LeaveInfoScreen() {
    m_InfoShown = false;
    for (int index : InfoScreenWidgets()) {
        m_GUI->SetVisible(index, true);
    }
    for (cObject2D* object : {m_BallA, m_BallB, m_Fan}) {
        object->m_Visible = true;
    }
    Reset();
    for (cLine* line : m_GridLines) {
        line->m_Visible = m_GridShown;
    }
}
