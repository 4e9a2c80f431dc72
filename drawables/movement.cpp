/*
 * Turns position, scale and rotation into the world matrix an object is drawn with. The
 * constructor, the setters and Move change fields first and then run UpdateMatrices, which
 * rebuilds the matrices from those fields each time, so rounding errors don't build up over
 * repeated turns. Move advances the position by velocity times the seconds per pass, taken from
 * the global frame rate.
 */
#include "drawables/movement.h"

#include "core/globals.h"

cMovement::cMovement()
    : m_Position(0.0f, 0.0f, 0.0f),
      m_OldPosition(0.0f, 0.0f, 0.0f),
      m_Velocity(0.0f, 0.0f, 0.0f),
      m_Scale(1.0f, 1.0f, 1.0f),
      m_Rotation(0.0f, 0.0f, 0.0f),
      m_RotationCenter(0.0f, 0.0f, 0.0f) {
    UpdateMatrices();
}

void cMovement::UpdateMatrices() {
    const D3DXVECTOR3& centre = m_RotationCenter;
    // m_Rotation holds roll, yaw, pitch.
    const float roll = m_Rotation.x;
    const float yaw = m_Rotation.y;
    const float pitch = m_Rotation.z;

    if (centre.x == 0.0f && centre.y == 0.0f && centre.z == 0.0f) {
        D3DXMatrixRotationYawPitchRoll(&m_matRotation, yaw, pitch, roll);
    } else {
        // Move by +centre, rotate, move back by -centre: the object turns about -centre.
        D3DXMATRIX rotation;
        D3DXMatrixRotationYawPitchRoll(&rotation, yaw, pitch, roll);
        // With D3DX's row vectors the left factor of a product acts first. m_matTransform is only
        // scratch space here; it gets its final value below.
        D3DXMatrixTranslation(&m_matTransform, centre.x, centre.y, centre.z);
        D3DXMatrixMultiply(&m_matRotation, &m_matTransform, &rotation);
        D3DXMatrixTranslation(&m_matTransform, -centre.x, -centre.y, -centre.z);
        D3DXMatrixMultiply(&m_matRotation, &m_matRotation, &m_matTransform);
    }

    D3DXMatrixScaling(&m_matScaling, m_Scale.x, m_Scale.y, m_Scale.z);
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, m_Position.x, m_Position.y, m_Position.z);
    // Scaling stands on the left so that the position itself isn't scaled: x = 10 with scale 2 and
    // position 100 lands at 120, not 220.
    D3DXMatrixMultiply(&m_matTransform, &m_matScaling, &translation);
    D3DXMatrixMultiply(&m_matWorld, &m_matRotation, &m_matTransform);
}

void cMovement::SetPosition(float x, float y, float z) {
    m_OldPosition = m_Position;
    m_Position = D3DXVECTOR3(x, y, z);
    UpdateMatrices();
}

void cMovement::SetScale(float x, float y, float z) {
    m_Scale = D3DXVECTOR3(x, y, z);
    UpdateMatrices();
}

void cMovement::Move() {
    // Seconds per rendered pass; infinite before the first measurement.
    const double dt = 1.0 / g_frameRate;
    // Written as a negated range test so that NaN is turned away along with infinity. At 50 passes
    // per second dt is 0.02, and a velocity of 100 moves 2 units.
    if (!(dt > 0.0 && dt <= 1.0)) {
        return;
    }
    m_OldPosition = m_Position;
    m_Position.x = static_cast<float>(m_Position.x + m_Velocity.x * dt);
    m_Position.y = static_cast<float>(m_Position.y + m_Velocity.y * dt);
    m_Position.z = static_cast<float>(m_Position.z + m_Velocity.z * dt);
    UpdateMatrices();
}
