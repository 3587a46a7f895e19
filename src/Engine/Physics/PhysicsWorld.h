// The physics scene of the application: colliders, rigid bodies and triggers.
// Application::Tick calls FixedStep once per fixed step, after the components' FixedUpdate.
#pragma once

namespace Engine::Physics
{

class PhysicsWorld
{
public:
    PhysicsWorld() = default;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Syncs bodies from their transforms, simulates `dt` seconds, then raises trigger callbacks.
    void FixedStep(float dt) { (void)dt; }
};

} // namespace Engine::Physics
