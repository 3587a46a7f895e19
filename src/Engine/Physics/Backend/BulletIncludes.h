// Bullet's headers, for the physics backend's source files only (nothing outside
// src/Engine/Physics includes Bullet). Marked as a system header so Bullet's own
// code does not trip our warning flags.
#pragma once
#pragma GCC system_header

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
