// Where a drawable is and how it moves: position, velocity, scale, rotation,
// and the matrices that follow from them. The root of every drawable.
#pragma once

#include <d3dx9.h>

class cMovement {
public:
    // Zero position, old position, velocity, rotation and rotation offset,
    // scale (1, 1, 1); the matrices are computed from these.
    cMovement();

    // Recomputes the four matrices from position, scale, rotation and rotation
    // offset. Code that writes those fields directly calls it afterwards.
    void UpdateMatrices();
    // Keeps the previous position in m_OldPosition.
    void SetPosition(float x, float y, float z);
    void SetScale(float x, float y, float z);
    // One step of m_Velocity over 1 / g_frameRate seconds; a pass without a
    // measured rate or slower than one second moves nothing.
    void Move();

    D3DXVECTOR3 m_Position;
    D3DXVECTOR3 m_OldPosition;
    D3DXVECTOR3 m_Velocity;
    D3DXVECTOR3 m_Scale;
    // Roll (about z, the turn within the screen), yaw (about y), pitch (about x).
    D3DXVECTOR3 m_Rotation;
    // The object turns about the point -m_RotationCenter of its own coordinates.
    D3DXVECTOR3 m_RotationCenter;
    D3DXMATRIX m_matTransform;  // scaling times translation
    D3DXMATRIX m_matRotation;   // rotation including the rotation offset
    D3DXMATRIX m_matScaling;
    D3DXMATRIX m_matWorld;  // rotation, then scaling, then translation
};
