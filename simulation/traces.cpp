// The traces a run leaves (trail points along both paths, stroboscope images
// every 1.5 seconds) and the drawing of the launcher's spring.
#include <cmath>

#include <d3dx9.h>

#include "drawables/line.h"
#include "drawables/sprite.h"
#include "simulation/simulation.h"

namespace {

// A new trail point after this many pixels of travel.
constexpr int kTrailSpacing = 40;
constexpr double kGhostInterval = 1.5;
constexpr float kTopPlateWidth = 8.0f;
// The top plate reaches this far past the other lines.
constexpr int kTopPlateOverhang = 2;

}  // namespace

void cSimulation::CentreOn(cObject2D* point, cObject2D* ball) {
    point->m_OldPosition.x = point->m_Position.x;
    point->m_Position.x = ball->m_Position.x + ball->GetWidth() * 0.5f - point->GetWidth() * 0.5f;
    point->UpdateMatrices();
    point->m_OldPosition.y = point->m_Position.y;
    point->m_Position.y = ball->m_Position.y + ball->GetHeight() * 0.5f - point->GetHeight() * 0.5f;
    point->UpdateMatrices();
    point->m_Visible = true;
}

// Ball A travels horizontally: only its x distance from the last point counts.
void cSimulation::PlaceTrailPointA() {
    if (m_TrailANext >= m_TrailCount) {
        return;
    }
    const float centreX = m_BallA->m_Position.x + m_BallA->GetWidth() * 0.5f;
    const int centreColumn = static_cast<int>(centreX);
    if (static_cast<int>(std::fabs(m_TrailALastX - static_cast<float>(centreColumn))) < kTrailSpacing) {
        return;
    }
    m_TrailALastX = centreX;
    CentreOn(m_TrailA[m_TrailANext], m_BallA);
    ++m_TrailANext;
}

void cSimulation::PlaceTrailPointB() {
    if (m_TrailBNext >= m_TrailCount) {
        return;
    }
    const float centreX = m_BallB->m_Position.x + m_BallB->GetWidth() * 0.5f;
    const float centreY = m_BallB->m_Position.y + m_BallB->GetHeight() * 0.5f;
    const int dx = static_cast<int>(std::fabs(m_TrailBLastX - static_cast<float>(static_cast<int>(centreX))));
    const int dy = static_cast<int>(std::fabs(m_TrailBLastY - static_cast<float>(static_cast<int>(centreY))));
    if (dx * dx + dy * dy < kTrailSpacing * kTrailSpacing) {
        return;
    }
    m_TrailBLastX = centreX;
    m_TrailBLastY = centreY;
    CentreOn(m_TrailB[m_TrailBNext], m_BallB);
    ++m_TrailBNext;
}

// A pair of translucent images over both balls: ball A's, then ball B's.
void cSimulation::PlaceGhostPair() {
    if (m_GhostTimer < kGhostInterval || m_GhostNext >= m_GhostCount) {
        return;
    }
    m_GhostTimer = 0.0;
    for (cObject2D* ball : {m_BallA, m_BallB}) {
        if (m_GhostNext >= m_GhostCount) {
            return;
        }
        cObject2D* ghost = m_Ghosts[m_GhostNext];
        ghost->SetPosition(ball->m_Position.x, ball->m_Position.y, 1.0f);
        ghost->m_Visible = true;
        ++m_GhostNext;
    }
}

// Six lines: the top plate, four zigzag strokes and the base, between the
// base height and the spring's current height, turned with the launcher
// about the middle of the spring half a launcher height above the base.
void cSimulation::LayoutSpring() {
    const int baseX = m_LauncherX;
    const int baseY = m_LauncherY;
    const int length = m_SpringLength;
    const int width = m_SpringWidth;
    struct Stroke {
        int x1, y1, x2, y2;
    };
    const Stroke strokes[] = {
        {baseX, baseY - length, baseX + width + kTopPlateOverhang, baseY - length},
        {baseX, baseY - 3 * length / 4, baseX + width, baseY - length},
        {baseX, baseY - 3 * length / 4, baseX + width, baseY - length / 2},
        {baseX, baseY - length / 4, baseX + width, baseY - length / 2},
        {baseX, baseY - length / 4, baseX + width, baseY},
        {baseX, baseY, baseX + width, baseY},
    };
    if (m_SpringLines.empty()) {
        return;
    }
    m_SpringLines[0]->m_Width = kTopPlateWidth;
    m_SpringLines[0]->Update();
    const D3DXVECTOR3 pivot(-static_cast<float>(baseX + width / 2),
                            static_cast<float>(m_Launcher->GetHeight() * 0.5 - baseY), 0.0f);
    const size_t count = std::min(m_SpringLines.size(), std::size(strokes));
    for (size_t i = 0; i < count; ++i) {
        cLine* line = m_SpringLines[i];
        const Stroke& stroke = strokes[i];
        line->m_Start = D3DXVECTOR2(static_cast<float>(stroke.x1), static_cast<float>(stroke.y1));
        line->m_End = D3DXVECTOR2(static_cast<float>(stroke.x2), static_cast<float>(stroke.y2));
        line->Update();
        line->m_RotationCenter = pivot;
        line->UpdateMatrices();
        line->m_Rotation = D3DXVECTOR3(m_AimAngle, 0.0f, 0.0f);
        line->UpdateMatrices();
    }
}
