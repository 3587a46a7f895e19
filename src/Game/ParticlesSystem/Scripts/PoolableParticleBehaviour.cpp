/*
 * Runs one pooled effect through its cycle: playing it resets a timer and activates the object,
 * and each update adds frame time until the duration read in Awake is reached. The object then
 * goes back to the pool and is deactivated.
 */
#include "Game/ParticlesSystem/Scripts/PoolableParticleBehaviour.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Game/PoolSystem/Runtime/Scripts/Pool.h"

LATTE_REGISTER_COMPONENT(Game::Particle::Scripts::PoolableParticleBehaviour)

namespace Game::Particle::Scripts
{

void PoolableParticleBehaviour::Reflect(Engine::FieldReader& reader)
{
    reader.Field("ParticleId", _particleId);
}

void PoolableParticleBehaviour::Validate() const
{
    if (GetObject().GetComponent<Engine::Particles::ParticleSystem>() == nullptr)
    {
        throw Engine::InvalidOperationException("PoolableParticleBehaviour on '" +
                                                GetObject().HierarchyPath() +
                                                "' needs a ParticleSystem on the same object.");
    }
}

void PoolableParticleBehaviour::Awake()
{
    // Validate has already refused an object without one.
    _particleSystem = Engine::Ref<Engine::Particles::ParticleSystem>(
        GetObject().GetComponent<Engine::Particles::ParticleSystem>());
    _duration = _particleSystem->Duration();
}

void PoolableParticleBehaviour::EnableAndPlayAt(const glm::vec3& position)
{
    GetTransform().SetPosition(position);
    // A reused effect still holds the time of its last run, which would send it back on its first
    // update.
    _aliveTimer = 0.0f;
    GetObject().SetActive(true);
    if (_particleSystem)
    {
        _particleSystem->Play();
    }
}

void PoolableParticleBehaviour::Update()
{
    _aliveTimer += Engine::Time::DeltaTime();
    // With a duration of 1.0 and frames of 0.4, the timer reads 0.4, 0.8, then 1.2, so the third
    // update releases it.
    if (_aliveTimer < _duration)
    {
        return;
    }
    if (auto pool = PoolSystem::Runtime::Scripts::Pool::Instance())
    {
        pool->ReleaseParticleOfType(_particleId, this);
    }
    // Again, in case the pool was gone or the release did not take it.
    GetObject().SetActive(false);
}

} // namespace Game::Particle::Scripts
