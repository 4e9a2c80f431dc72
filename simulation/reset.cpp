// The four modes and the reset that starts a new set-up in each of them.
#include <d3dx9.h>

#include "drawables/arrow.h"
#include "drawables/line.h"
#include "drawables/sprite.h"
#include "gui/gui.h"
#include "simulation/simulation.h"
#include "simulation/world_ids.h"

namespace {

constexpr float kFarAway = 1000.0f;

}  // namespace

// The constructor calls this before it builds the grid, the trails and the balls, because those
// steps read their coordinates from these four members.
void cSimulation::PutBallStarts() {
    m_BallAStartX = kBallAStartX;
    m_BallAStartY = kBallAStartY;
    m_BallBStartX = kBallBStartX;
    m_BallBStartY = kBallBStartY;
}

// x of a ball placed over the launcher, so that a ball of any mass (scaled
// by its mass) stands centred over the spring.
float cSimulation::LauncherColumn() const {
    // With the launcher at x 350, mass 4 gives 338, mass 2.5 gives 15 + 338 = 353 and mass 5 gives
    // -10 + 338 = 328: the heavier and larger ball starts further left.
    return static_cast<float>((4.0 - m_Mass) * 10.0 + (m_LauncherX - 12));
}

void cSimulation::PlaceOverLauncher(cObject2D* ball) {
    ball->m_OldPosition.x = ball->m_Position.x;
    ball->m_Position.x = LauncherColumn();
    ball->UpdateMatrices();
}

void cSimulation::ShowModeObjects(bool launcher, bool fan, bool springParts) {
    m_Launcher->m_Visible = launcher;
    m_Fan->m_Visible = fan;
    m_GUI->SetVisible(m_SpringSliderIndex, springParts);
    m_GUI->SetVisible(m_LeftButtonIndex, true);
    m_GUI->SetVisible(m_RightButtonIndex, true);
    for (cLine* line : m_SpringLines) {
        line->m_Visible = springParts;
    }
}

void cSimulation::HideTraces() {
    for (int i = 0; i < m_TrailCount; ++i) {
        m_TrailA[i]->m_Visible = false;
        m_TrailB[i]->m_Visible = false;
    }
    for (int i = 0; i < m_GhostCount; ++i) {
        m_Ghosts[i]->m_Visible = false;
    }
}

// Clears the state of the run but keeps the mode, the mass and the aim angle. SelectMode stores
// the new mode before calling this, since the visible objects and the balls' places are chosen
// from m_Mode.
void cSimulation::Reset() {
    ++m_Resets;
    m_HaltReason = eHaltReason::None;
    m_GhostTimer = 0.0;
    m_Running = m_Stepping = m_InfoShown = m_Halted = m_Launched = false;
    HideTraces();
    PutBallStarts();
    m_BallA->m_Velocity = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_BallB->m_Velocity = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_BallA->SetPosition(static_cast<float>(m_BallAStartX), static_cast<float>(m_BallAStartY), 1.0f);
    m_BallB->SetPosition(static_cast<float>(m_BallBStartX), static_cast<float>(m_BallBStartY), 1.0f);
    if (m_Mode == kSpringMode) {
        ShowModeObjects(true, false, true);
    }
    if (m_Mode == kVentilatorMode) {
        ShowModeObjects(false, true, false);
    }
    if (m_Mode == kRestMode) {
        ShowModeObjects(true, false, true);
        // Has to follow the SetPosition calls above, which would put x back to the start column.
        // The height stays at the start value.
        PlaceOverLauncher(m_BallA);
        PlaceOverLauncher(m_BallB);
    }
    if (m_Mode == kMovementMode) {
        ShowModeObjects(true, false, true);
        // Ball B is left at its own start here, because in this mode it is the one that moves in.
        PlaceOverLauncher(m_BallA);
    }
    m_TrailALastX = m_TrailALastY = m_TrailBLastX = m_TrailBLastY = kFarAway;
    m_TrailANext = m_TrailBNext = m_GhostNext = m_StepFrames = 0;
    // LaunchFromSpring and PushWithFan recolour this arrow, so a new set-up has to restore the
    // colour of the waiting ball.
    m_VelocityArrowB->m_StartColor = m_ArrowColor;
    m_VelocityArrowB->m_EndColor = m_ArrowColor;
    m_VelocityArrowB->Update();
}
