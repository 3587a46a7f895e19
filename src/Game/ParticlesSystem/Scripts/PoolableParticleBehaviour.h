// A pooled particle effect: taken from its pool, shown with EnableAndPlayAt, and back in
// the pool once its particle system's main duration has passed, even if particles
// emitted near the end are still alive. Owned by its object, which the pool keeps.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Game/ParticlesSystem/Scripts/Data/ParticleId.h"
#include "Game/PoolSystem/Runtime/Scripts/IPoolable.h"

namespace Engine::Particles
{
class ParticleSystem;
}

namespace Game::Particle::Scripts
{

class PoolableParticleBehaviour : public Engine::Component, public ::Game::Scripts::PoolSystem::IPoolable
{
public:
    // The pool this effect belongs to (authored).
    ::Game::ParticlesSystem::Scripts::Data::ParticleId ParticleId() const { return _particleId; }

    // Moves the effect to `position` (world), activates it and plays it from the start.
    void EnableAndPlayAt(const glm::vec3& position);

    void OnLeavingPool() override {}
    void OnReturningToPool() override {}

    void Reflect(Engine::FieldReader& reader) override;
    // The effect needs a particle system on the same object.
    void Validate() const override;
    // Finds the particle system on the same object and reads its main duration.
    void Awake() override;
    // Counts the time since the effect was played and returns it to the pool at the duration.
    void Update() override;

    float AliveTimer() const { return _aliveTimer; }

private:
    ::Game::ParticlesSystem::Scripts::Data::ParticleId _particleId{};
    Engine::Ref<Engine::Particles::ParticleSystem> _particleSystem;
    float _duration = 0.0f;
    float _aliveTimer = 0.0f;
};

} // namespace Game::Particle::Scripts
