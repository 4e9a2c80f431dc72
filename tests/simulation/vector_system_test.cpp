// The vector diagram's geometry: the normal child at right angles from the
// midpoint, the two components and the parallelogram of dashed lines.
#include "simulation/vector_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawables/arrow.h"
#include "drawables/line.h"
#include "drawables/sprite.h"
#include "gui/button.h"
#include "tests/support/world_fixture.h"

namespace {

void ExpectPoint(D3DXVECTOR2 actual, double x, double y, const char* what) {
    EXPECT_NEAR(actual.x, x, 1e-3) << what;
    EXPECT_NEAR(actual.y, y, 1e-3) << what;
}

// A root like the scene's: a 2-pixel line and ball B's velocity arrow as its
// normal child, with both components and the helper lines. Lines without a
// device still keep their geometry.
struct Diagram {
    explicit Diagram(D3DXVECTOR2 from, D3DXVECTOR2 to, float velocityLength) {
        auto* root = new cLine(nullptr, 2.0f, 4.0f, 0x00000000);
        root->m_Start = from;
        root->m_End = to;
        root->Update();
        velocity = new cArrow(nullptr, velocityLength, 4.0f, 0xFF2233CC);
        velocity->m_End = D3DXVECTOR2(velocityLength, 0.0f);
        velocity->Update();
        angled = new cArrow(nullptr, 0.0f, 4.0f, 0xFF00FF00);
        horizontal = new cArrow(nullptr, 0.0f, 4.0f, 0xFF2233CC);
        system = std::make_unique<cVectorSystem>(root, "", nullptr);
        system->AttachNormalChild(velocity, "", nullptr);
        system->AttachAngledChild(angled, "", nullptr);
        system->AttachHorizontalChild(horizontal, "", nullptr);
        system->CreateHelperLines(1024, 768);
    }
    std::unique_ptr<cVectorSystem> system;
    cArrow* velocity;
    cArrow* angled;
    cArrow* horizontal;
};

TEST(VectorSystem, AtAngleZeroTheComponentsAreTheVerticalAndHorizontalExtents) {
    // Root from (200, 200) to (202, 202): turned by a right angle and flipped
    // by the sign, the normal child points up and to the right.
    Diagram d(D3DXVECTOR2(200, 200), D3DXVECTOR2(202, 202), 100.0f * std::sqrt(2.0f));
    d.system->m_Angle = 0.0f;
    d.system->m_Sign = -1;
    d.system->UpdateVectors();
    ExpectPoint(d.velocity->m_Start, 201, 201, "N start at the root's midpoint");
    ExpectPoint(d.velocity->m_End, 301, 101, "N end");
    EXPECT_NEAR(d.velocity->m_Length, 100.0 * std::sqrt(2.0), 1e-3);
    ExpectPoint(d.angled->m_Start, 201, 201, "G start");
    ExpectPoint(d.angled->m_End, 201, 101, "G end: vertical, N's vertical extent");
    ExpectPoint(d.horizontal->m_End, 301, 201, "H end: N's horizontal extent");
    ExpectPoint(d.system->m_HelperLine1->m_Start, 201, 101, "D1 from G's end");
    ExpectPoint(d.system->m_HelperLine1->m_End, 301, 101, "D1 to N's end");
    ExpectPoint(d.system->m_HelperLine2->m_Start, 301, 201, "D2 from H's end");
    ExpectPoint(d.system->m_HelperLine2->m_End, 301, 101, "D2 to N's end");
    EXPECT_EQ(d.system->m_HelperLine1->m_DashLength, 5);
    EXPECT_EQ(d.system->m_HelperLine1->m_StartColor, 0x66FFFFFFu);
}

TEST(VectorSystem, ALeaningAngleSplitsNIntoALaunchComponentAndTheHorizontalRest) {
    Diagram d(D3DXVECTOR2(200, 200), D3DXVECTOR2(202, 202), 100.0f * std::sqrt(2.0f));
    d.system->m_Angle = 0.4f;
    d.system->m_Sign = -1;
    d.system->UpdateVectors();
    const double shift = std::tan(0.4) * 100.0;
    ExpectPoint(d.angled->m_End, 201 + shift, 101, "G leans by the angle");
    ExpectPoint(d.horizontal->m_End, 301 - shift, 201, "H is the rest");
    ExpectPoint(d.system->m_HelperLine1->m_Start, 201 + shift, 101, "D1 start");
    ExpectPoint(d.system->m_HelperLine2->m_Start, 301 - shift, 201, "D2 start");

    // A second pass places everything at the same points.
    const D3DXVECTOR2 end = d.velocity->m_End;
    const D3DXVECTOR2 angledEnd = d.angled->m_End;
    d.system->UpdateVectors();
    EXPECT_EQ(d.velocity->m_End, end);
    EXPECT_EQ(d.angled->m_End, angledEnd);
    EXPECT_NEAR(d.velocity->m_Length, 100.0 * std::sqrt(2.0), 1e-3);
}

TEST(VectorSystem, AHorizontalNormalChildHasNoLaunchComponent) {
    // A vertical root turns into a horizontal N pointing left.
    Diagram d(D3DXVECTOR2(100, 100), D3DXVECTOR2(100, 102), 50.0f);
    d.system->m_Angle = 0.3f;
    d.system->UpdateVectors();
    ExpectPoint(d.velocity->m_End, 50, 101, "N end");
    ExpectPoint(d.angled->m_End, 100, 101, "G has length 0");
    EXPECT_NEAR(d.angled->m_Length, 0.0, 1e-3);
    ExpectPoint(d.horizontal->m_End, 50, 101, "H equals N");
}

// In the scene, ball B's diagram after a launch at angle a from the horizontal
// start speed S: the green arrow is the launch velocity, the blue one S.
class SceneDiagram : public WorldTest {
protected:
    // The frame drawn with the arrows on matches the next one drawn with them
    // off: with ball A at rest too, no arrow, direction line or dashed line is
    // drawn anywhere, in any colour. Only the check box itself changes.
    void ExpectNoDiagram(const std::vector<uint32_t>& arrowsOn) {
        ClickWidget(world->m_ArrowsCheckIndex);
        Pass();
        const std::vector<uint32_t> arrowsOff = Frame();
        cButton* check = Widget(world->m_ArrowsCheckIndex);
        const int checkLeft = static_cast<int>(check->m_Position.x);
        const int checkTop = static_cast<int>(check->m_Position.y);
        const int checkRight = checkLeft + static_cast<int>(check->GetWidth());
        const int checkBottom = checkTop + static_cast<int>(check->GetHeight());
        int differing = 0;
        for (int y = 0; y < 768; ++y) {
            for (int x = 0; x < 1024; ++x) {
                if (x >= checkLeft && x < checkRight && y >= checkTop && y < checkBottom) {
                    continue;
                }
                const size_t i = static_cast<size_t>(y) * 1024 + static_cast<size_t>(x);
                if (arrowsOn[i] != arrowsOff[i] && ++differing <= 5) {
                    ADD_FAILURE() << "diagram pixel at " << x << "," << y << ": " << std::hex << arrowsOn[i]
                                  << " instead of " << arrowsOff[i];
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }
};

TEST_F(SceneDiagram, GreenShowsTheLaunchAndBlueTheStartSpeedInEveryDirection) {
    ClickWidget(world->m_ArrowsCheckIndex);
    Pass();
    struct Case {
        float aim;
        float vx, vy;
    };
    const float launch = 72.0f;
    const Case cases[] = {
        {0.2f, 130.0f + launch * std::sin(0.2f), -launch * std::cos(0.2f)},
        {-0.3f, 130.0f + launch * std::sin(-0.3f), -launch * std::cos(-0.3f)},
        {0.0f, -80.0f, -launch},  // moving left
        {0.0f, 0.0f, -launch},    // straight up from rest (goal from rest at angle 0)
    };
    for (const Case& c : cases) {
        world->m_Halted = true;
        world->m_AimAngle = c.aim;
        world->m_BallB->SetPosition(400, 300, 1);
        world->m_BallB->m_Velocity = D3DXVECTOR3(c.vx, c.vy, 0.0f);
        Pass();
        cArrow* b = world->m_VelocityArrowB;
        const D3DXVECTOR2 v = b->m_End - b->m_Start;
        EXPECT_NEAR(v.x, c.vx, 0.05) << "arrow B along the velocity, aim " << c.aim;
        EXPECT_NEAR(v.y, c.vy, 0.05);
        const D3DXVECTOR2 green = world->m_ComponentArrow->m_End - world->m_ComponentArrow->m_Start;
        const D3DXVECTOR2 blue = world->m_HorizontalArrow->m_End - world->m_HorizontalArrow->m_Start;
        EXPECT_NEAR(green.y, c.vy, 0.05);
        EXPECT_NEAR(green.x, std::tan(c.aim) * std::fabs(c.vy), 0.05);
        EXPECT_NEAR(blue.x, c.vx - std::tan(c.aim) * std::fabs(c.vy), 0.05);
        EXPECT_EQ(blue.y, 0.0f);
        EXPECT_EQ(world->m_VectorSystem->m_Sign, c.vx >= 0 ? 1 : -1);
    }
}

TEST_F(SceneDiagram, BallBAtRestDrawsNoDiagramAndNoNumberGoesWrong) {
    ClickWidget(world->m_ArrowsCheckIndex);
    Pass();
    world->m_Halted = true;
    world->m_BallA->m_Velocity = D3DXVECTOR3(0, 0, 0);
    world->m_BallB->m_Velocity = D3DXVECTOR3(0, 0, 0);
    Pass();
    for (cLine* line : {static_cast<cLine*>(world->m_VelocityArrowB), world->m_DirectionLine,
                        static_cast<cLine*>(world->m_ComponentArrow)}) {
        EXPECT_TRUE(std::isfinite(line->m_End.x) && std::isfinite(line->m_End.y));
    }
    // Nothing red or green near ball B.
    const std::vector<uint32_t> frame = Frame();
    const int cx = static_cast<int>(CentreX(world->m_BallB));
    const int cy = static_cast<int>(CentreY(world->m_BallB));
    for (int y = cy - 5; y <= cy + 5; ++y) {
        for (int x = cx - 5; x <= cx + 5; ++x) {
            const uint32_t p = frame[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
            EXPECT_NE(p & 0x00FFFFFF, 0x0000FF00u) << x << "," << y;
        }
    }
    ExpectNoDiagram(frame);
}

// In goal-from-rest both balls wait at rest while the run is neither on nor
// halted; ball B's arrow, placed by a pass in spring mode before, is not drawn.
TEST_F(SceneDiagram, TheWaitingBallBInGoalFromRestHasNoArrowOrDiagram) {
    ClickWidget(world->m_ArrowsCheckIndex);
    Pass();
    ClickWidget(world->m_RestModeRadioIndex);
    Pass();
    ASSERT_FALSE(world->m_Running);
    ASSERT_FALSE(world->m_Halted);
    ASSERT_EQ(world->m_BallA->m_Velocity, D3DXVECTOR3(0, 0, 0));
    ASSERT_EQ(world->m_BallB->m_Velocity, D3DXVECTOR3(0, 0, 0));
    ExpectNoDiagram(Frame());
}

}  // namespace
