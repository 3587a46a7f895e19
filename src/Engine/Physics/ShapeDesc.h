// What a collider's shape is, in world units, without naming the physics library:
// each collider type describes itself and the physics backend builds the matching
// collision shape. A plain value; the world rebuilds from a fresh one after size changes.
#pragma once

#include "Engine/Core/Math.h"

namespace Engine::Physics
{

enum class ShapeKind
{
    Box,
    Sphere,
    Capsule,
};

struct ShapeDesc
{
    ShapeKind Kind = ShapeKind::Box;
    glm::vec3 HalfExtents{0.5f}; // box
    float Radius = 0.5f;         // sphere and capsule
    float Height = 2.0f;         // capsule, cap to cap
    int Axis = 1;                // capsule's long axis: 0 = X, 1 = Y, 2 = Z
};

} // namespace Engine::Physics
