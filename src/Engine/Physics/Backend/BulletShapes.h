// Builds the Bullet collision shape a collider describes. Backend sources only.
#pragma once

#include "Engine/Physics/Backend/BulletIncludes.h"
#include "Engine/Physics/ShapeDesc.h"

#include <memory>

namespace Engine::Physics::Detail
{

std::unique_ptr<btCollisionShape> CreateBulletShape(const ShapeDesc& shape);

} // namespace Engine::Physics::Detail
