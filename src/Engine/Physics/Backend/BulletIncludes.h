// Bullet's headers, for the physics Backend sources only (no other engine file includes
// Bullet). Marked as a system header so Bullet's own code does not trip our warning flags.
#pragma once
#pragma GCC system_header

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
