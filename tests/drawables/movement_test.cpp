// Transforms and motion of the drawable base.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/globals.h"
#include "drawables/object.h"

namespace {

// v * m for a row vector (x, y, z, 1); the orthographic matrices keep w at 1.
D3DXVECTOR3 Transform(const D3DXMATRIX& m, D3DXVECTOR3 v) {
    // The fourth row is the translation, added unscaled because w is 1. There is no division by w
    // at the end.
    return D3DXVECTOR3(v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41, v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42,
                       v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43);
}

D3DXMATRIX Identity() {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return identity;
}

// Compares with a tolerance, since sines and cosines of float angles leave small remainders where
// the exact result is 0.
void ExpectNear(D3DXVECTOR3 actual, D3DXVECTOR3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

// Sets the global frame rate for one scope and puts the old value back when the scope ends, so a
// test that leaves early does not change the rate for later tests.
class FrameRate {
public:
    // The initialiser saves the old rate before the body overwrites it.
    explicit FrameRate(double rate) : m_Saved(g_frameRate) { g_frameRate = rate; }
    ~FrameRate() { g_frameRate = m_Saved; }

private:
    double m_Saved;
};

// The base object works without a device: Draw succeeds with nothing to draw, and the width is 0
// when there are no frames.
TEST(Movement, NewObjectIsIdentityAndVisible) {
    cObject object;
    EXPECT_TRUE(object.m_matWorld == Identity());
    EXPECT_TRUE(object.m_matRotation == Identity());
    EXPECT_TRUE(object.m_matTransform == Identity());
    EXPECT_TRUE(object.m_Scale == D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(object.m_Visible);
    EXPECT_EQ(object.m_pDevice, nullptr);
    EXPECT_EQ(object.m_pVertexBuffer, nullptr);
    EXPECT_TRUE(object.m_Frames.empty());
    EXPECT_EQ(object.GetWidth(), 0.0f);
    EXPECT_EQ(object.Draw(), S_OK);
}

// Two calls are needed to see the rule, as the second moves the first position into m_OldPosition.
// The world matrix follows at once, so the model origin lands on the new position.
TEST(Movement, SetPositionKeepsThePreviousOne) {
    cObject object;
    object.SetPosition(1.0f, 2.0f, 3.0f);
    object.SetPosition(4.0f, 5.0f, 6.0f);
    EXPECT_TRUE(object.m_OldPosition == D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(object.m_Position == D3DXVECTOR3(4.0f, 5.0f, 6.0f));
    ExpectNear(Transform(object.m_matWorld, D3DXVECTOR3(0.0f, 0.0f, 0.0f)), D3DXVECTOR3(4.0f, 5.0f, 6.0f));
}

struct MoveCase {
    double frameRate;
    D3DXVECTOR3 expected;  // from (10, 20, 0) at velocity (100, -50, 0)
};

// A step is velocity / frame rate: at 50 it is (2, -1, 0), giving (12, 19, 0). A rate below 1
// means a pass longer than a second and is skipped, which also keeps a rate of 0 out of the
// division.
TEST(Movement, MoveStepsOnlyForPassesOfAtMostOneSecond) {
    const MoveCase cases[] = {
        {0.0, {10.0f, 20.0f, 0.0f}},    // no rate measured yet
        {0.5, {10.0f, 20.0f, 0.0f}},    // a two-second pass moves nothing
        {1.0, {110.0f, -30.0f, 0.0f}},  // exactly one second
        {50.0, {12.0f, 19.0f, 0.0f}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.frameRate);
        FrameRate rate(c.frameRate);
        cObject object;
        object.SetPosition(10.0f, 20.0f, 0.0f);
        // A marker that no step could produce. It is still there afterwards only if Move left the
        // old position alone.
        object.m_OldPosition = D3DXVECTOR3(-1.0f, -1.0f, -1.0f);
        object.m_Velocity = D3DXVECTOR3(100.0f, -50.0f, 0.0f);
        object.Move();
        ExpectNear(object.m_Position, c.expected);
        ExpectNear(Transform(object.m_matWorld, D3DXVECTOR3(0.0f, 0.0f, 0.0f)), c.expected);
        // When a step was made, the old position must be the place it started from.
        const bool moved = !(c.expected == D3DXVECTOR3(10.0f, 20.0f, 0.0f));
        ExpectNear(object.m_OldPosition, moved ? D3DXVECTOR3(10.0f, 20.0f, 0.0f) : D3DXVECTOR3(-1.0f, -1.0f, -1.0f));
    }
}

// One model point and where the world matrix must take it. The rotation centre is given negated:
// (-10, 0, 0) turns about model point (10, 0).
struct TransformCase {
    const char* name;
    D3DXVECTOR3 rotation;
    D3DXVECTOR3 rotationCenter;
    D3DXVECTOR3 scale;
    D3DXVECTOR3 position;
    D3DXVECTOR3 model;
    D3DXVECTOR3 expected;
};

// For the turn about (10, 0), the point (11, 0) is shifted to (1, 0), turned to (0, 1) and shifted
// back to (10, 1). In the combined case (1, 0) turns to (0, 1), scales to (0, 3) and moves to
// (100, 53); scaling before the turn would give (100, 52).
TEST(Movement, WorldMatrixRotatesThenScalesThenMoves) {
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    const TransformCase cases[] = {
        {"quarter turn in the screen plane", {quarter, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"turn about model point (10, 0)", {quarter, 0, 0}, {-10, 0, 0}, {1, 1, 1}, {0, 0, 0}, {11, 0, 0}, {10, 1, 0}},
        {"centre of the turn stays", {quarter, 0, 0}, {-10, 0, 0}, {1, 1, 1}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}},
        {"scale then position", {0, 0, 0}, {0, 0, 0}, {2, 2, 1}, {100, 50, 0}, {1, 1, 0}, {102, 52, 0}},
        {"turn, scale and position", {quarter, 0, 0}, {0, 0, 0}, {2, 3, 1}, {100, 50, 0}, {1, 0, 0}, {100, 53, 0}},
        // The second angle turns about y (yaw), the third about x (pitch).
        {"yaw about y", {0, quarter, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        {"pitch about x", {0, 0, quarter}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        cObject object;
        // Rotation and centre are plain fields that rebuild nothing themselves, so they are
        // written before the setters that bring the world matrix up to date.
        object.m_Rotation = c.rotation;
        object.m_RotationCenter = c.rotationCenter;
        object.SetScale(c.scale.x, c.scale.y, c.scale.z);
        object.SetPosition(c.position.x, c.position.y, c.position.z);
        ExpectNear(Transform(object.m_matWorld, c.model), c.expected);
    }
}

TEST(Movement, ScreenViewMapsPixelCornersToClipCorners) {
    cObject object;
    object.SetViewSize(1024, 768);
    // The view moves the screen centre to the origin and flips y, so pixel (0, 0) becomes (-512,
    // 384). Halves of 1024 and 768 then scale it to (-1, 1), and the opposite corner to (1, -1).
    D3DXMatrixOrthoLH(&object.m_matProjection, 1024.0f, 768.0f, 0.1f, 1000.0f);
    const D3DXMATRIX viewProjection = object.m_matView * object.m_matProjection;
    const D3DXVECTOR3 topLeft = Transform(viewProjection, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    const D3DXVECTOR3 bottomRight = Transform(viewProjection, D3DXVECTOR3(1024.0f, 768.0f, 0.0f));
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-6);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-6);
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-6);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-6);
    // In front of the near plane, inside the depth range.
    EXPECT_GT(topLeft.z, 0.0f);
    EXPECT_LT(topLeft.z, 1.0f);
}

}  // namespace
