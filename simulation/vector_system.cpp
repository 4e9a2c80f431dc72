/*
 * Places and draws a tree of nodes, each built around one line. Drawing starts at the root: a node
 * first places its children from its own vector, then each child does the same in its own draw
 * call, so positions flow outwards within a single pass. The normal child is placed before the
 * angled and horizontal ones and the dashed lines, because their ends are computed from its end. A
 * node owns its vector, children and helper lines, while the font is only borrowed.
 */
#include "simulation/vector_system.h"

#include <cmath>

#include <d3dx9.h>

#include "core/globals.h"
#include "drawables/font.h"
#include "drawables/line.h"

namespace {

constexpr float kHelperLineWidth = 1.0f;
constexpr D3DCOLOR kHelperLineColor = 0x66FFFFFF;
constexpr int kHelperDashLength = 5;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 1000.0f;
// Where a label stands relative to its vector's end.
constexpr double kLabelOffsetX = 50.0;
constexpr double kLabelOffsetY = 520.0;
constexpr double kLabelDistance = 10.0;

template <typename T>
void Destroy(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}

}  // namespace

cVectorSystem::cVectorSystem(cLine* vector, std::string label, cFont* font)
    : m_Vector(vector), m_Font(font), m_Label(std::move(label)) {}

cVectorSystem::~cVectorSystem() {
    Destroy(m_HelperLine1);
    Destroy(m_HelperLine2);
    Destroy(m_HorizontalChild);
    Destroy(m_AngledChild);
    Destroy(m_NormalChild);
    Destroy(m_TailChild);
    Destroy(m_Vector);
    m_Label.clear();
}

// Replaces the current child and its subtree. The old node deletes its vector first, so the vector
// passed in must not be the one it holds.
void cVectorSystem::AttachNormalChild(cLine* vector, std::string label, cFont* font) {
    delete m_NormalChild;
    m_NormalChild = new cVectorSystem(vector, std::move(label), font);
}

void cVectorSystem::AttachHorizontalChild(cLine* vector, std::string label, cFont* font) {
    delete m_HorizontalChild;
    m_HorizontalChild = new cVectorSystem(vector, std::move(label), font);
}

void cVectorSystem::AttachAngledChild(cLine* vector, std::string label, cFont* font) {
    delete m_AngledChild;
    m_AngledChild = new cVectorSystem(vector, std::move(label), font);
}

void cVectorSystem::CreateHelperLines(int width, int height) {
    IDirect3DDevice9* device = g_font12 ? g_font12->m_pDevice : nullptr;
    D3DXMATRIX projection;
    D3DXMatrixOrthoLH(&projection, static_cast<float>(width), static_cast<float>(height), kNearPlane, kFarPlane);
    cDashedLine** slots[] = {&m_HelperLine1, &m_HelperLine2};
    for (cDashedLine** slot : slots) {
        delete *slot;
        auto* line = new cDashedLine(device, 0.0f, kHelperLineWidth, kHelperLineColor);
        line->m_DashLength = kHelperDashLength;
        line->m_matProjection = projection;
        line->SetViewSize(width, height);
        *slot = line;
    }
}

// The normal child starts at this vector's midpoint and stands at right
// angles to it on the side of m_Sign, keeping its own length.
void cVectorSystem::PlaceNormalChild() {
    cLine* normal = m_NormalChild->m_Vector;
    // Read before the start moves: the end stays put at first, so the distance between the two
    // changes until SetLength restores this length.
    const float length = normal->m_Length;
    normal->m_Start = m_Vector->GetCenter();
    normal->Update();
    // Turns (x, y) into (-y, x): a vector from (0, 0) to (10, 0) gives (0, 10), so with m_Sign 1
    // the normal points towards larger y.
    D3DXVECTOR2 turned(m_Vector->m_Start.y - m_Vector->m_End.y, m_Vector->m_End.x - m_Vector->m_Start.x);
    D3DXVECTOR2 unit;
    D3DXVec2Normalize(&unit, &turned);
    normal->SetDirection(static_cast<float>(m_Sign) * unit.x, static_cast<float>(m_Sign) * unit.y);
    normal->SetLength(length);
}

void cVectorSystem::UpdateVectors() {
    if (m_TailChild) {
        m_TailChild->m_Vector->MoveTo(m_Vector->m_End);
    }
    // Everything below takes its position from the normal child's end, so without that child it
    // stays where it was.
    if (!m_NormalChild) {
        return;
    }
    PlaceNormalChild();
    const cLine* normal = m_NormalChild->m_Vector;
    const float tangent = static_cast<float>(std::tan(static_cast<double>(m_Angle)));
    // The absolute value lets the angle alone decide the sign of shift, whether the normal points
    // up or down.
    const float dy = std::fabs(normal->m_End.y - normal->m_Start.y);
    // With m_Angle at 45 degrees and a normal from (100, 100) to (130, 140), dy and shift are 40.
    // The angled child then ends at (140, 140) and the horizontal one at (90, 100); their offsets
    // (40, 40) and (-10, 0) add up to the normal's (30, 40).
    const float shift = tangent * dy;
    if (m_AngledChild) {
        cLine* angled = m_AngledChild->m_Vector;
        angled->m_Start = m_Vector->GetCenter();
        angled->Update();
        angled->m_End = D3DXVECTOR2(angled->m_Start.x + shift, normal->m_End.y);
        angled->Update();
    }
    if (m_HorizontalChild) {
        cLine* horizontal = m_HorizontalChild->m_Vector;
        horizontal->m_Start = m_Vector->GetCenter();
        horizontal->Update();
        horizontal->m_End = D3DXVECTOR2(normal->m_End.x - shift, horizontal->m_Start.y);
        horizontal->Update();
    }
    if (m_HelperLine1) {
        m_HelperLine1->m_Start = D3DXVECTOR2(normal->m_Start.x + shift, normal->m_End.y);
        m_HelperLine1->Update();
        m_HelperLine1->m_End = normal->m_End;
        m_HelperLine1->Update();
    }
    if (m_HelperLine2) {
        m_HelperLine2->m_Start = D3DXVECTOR2(normal->m_End.x - shift, normal->m_Start.y);
        m_HelperLine2->Update();
        m_HelperLine2->m_End = normal->m_End;
        m_HelperLine2->Update();
    }
}

void cVectorSystem::DrawVectors() {
    UpdateVectors();
    if (m_HelperLine1) {
        m_HelperLine1->Draw();
    }
    if (m_HelperLine2) {
        m_HelperLine2->Draw();
    }
    for (cVectorSystem* child : {m_HorizontalChild, m_AngledChild, m_NormalChild, m_TailChild}) {
        if (child) {
            child->DrawVectors();
        }
    }
    m_Vector->Draw();
    if (m_Label.empty() || !m_Font) {
        return;
    }
    // For an end at (100, -200), direction (0, 1) and m_Sign 1 the label goes to (150, 330).
    const double x = m_Vector->m_End.x + kLabelOffsetX + m_Sign * m_Vector->m_Direction.x * kLabelDistance;
    const double y = m_Vector->m_End.y + kLabelOffsetY + m_Sign * m_Vector->m_Direction.y * kLabelDistance;
    m_Font->DrawString(static_cast<float>(x), static_cast<float>(y), m_Vector->m_EndColor, m_Label.c_str());
}
