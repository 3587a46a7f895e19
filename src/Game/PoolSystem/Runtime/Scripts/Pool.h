// The pool system: ready-made, inactive copies of templates, so effects can be shown
// without creating objects during play. One first-in, first-out pool per template;
// on top of it one pool of particle effects per entry of the particle configuration.
// Copies are children of the pool's object (or of a pool's own parent) and end with it;
// references to taken copies stay valid as long as those objects live.
#pragma once

#include "Engine/Assets/TemplateRef.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Ref.h"
#include "Game/ParticlesSystem/Scripts/Data/ParticleId.h"
#include "Game/PoolSystem/Runtime/Scripts/IPoolable.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"

#include <deque>
#include <memory>
#include <unordered_map>

namespace Game::Particle::Scripts
{
class PoolableParticleBehaviour;
}
namespace Game::Particle::Scripts::Data
{
struct ParticleSpecification;
}
namespace Game::ParticlesSystem::Scripts::Data
{
class ParticleConfiguration;
}

namespace Game::PoolSystem::Runtime::Scripts
{

class Pool : public GameSystem::Scripts::GameSystemBase<Pool>
{
public:
    using ParticleId = ::Game::ParticlesSystem::Scripts::Data::ParticleId;
    using PoolableParticleBehaviour = ::Game::Particle::Scripts::PoolableParticleBehaviour;

    // The inactive copies of one template; T is a component that implements IPoolable.
    template <class T> class PoolContainer
    {
    public:
        std::deque<Engine::Ref<T>> Pool;    // ready to be taken, oldest first
        Engine::TemplateRef Prefab;         // what new copies are made from
        Engine::Ref<Engine::Object> Parent; // where new copies go, instead of under the pool

        // True when Parent is set and its object still exists.
        bool OverrideParent() const { return Parent.Get() != nullptr; }
    };

    // A ready effect of that kind, active; a new copy when all are out. KeyNotFoundException
    // when there is no pool for `id`. Show it with EnableAndPlayAt.
    PoolableParticleBehaviour& TakeParticleOfType(ParticleId id);
    // Puts the effect back (inactive). A destroyed or null effect, or one already back in the
    // pool, is ignored. KeyNotFoundException when there is no pool for `id`.
    void ReleaseParticleOfType(ParticleId id, Engine::Ref<PoolableParticleBehaviour> particle);

    // Effects waiting in the pool of `id`; 0 when there is no such pool.
    int ReadyCount(ParticleId id) const;

protected:
    // Builds the particle pools from the configuration registry's particle table.
    void OnInitialize() override;
    // Nothing to do: the pooled objects are children of the system and end with it.
    void OnShutdown() override {}

    // Empties the particle pools and builds one per entry of `configuration`, in order;
    // a later entry with the same identifier replaces the earlier pool.
    void
    CreateParticlePools(const ::Game::ParticlesSystem::Scripts::Data::ParticleConfiguration& configuration);

private:
    using ParticleSpecification = ::Game::Particle::Scripts::Data::ParticleSpecification;

    void CreateParticlePools();
    void CreateParticlePool(const ParticleSpecification& particleSpecification);

    template <class T>
    void CreatePool(std::shared_ptr<PoolContainer<T>>& container, const Engine::TemplateRef& prefab, int size,
                    Engine::Transform* overrideParent);
    template <class T> T& TakeFromPool(PoolContainer<T>& container);
    template <class T> void Release(PoolContainer<T>& container, Engine::Ref<T> item);
    template <class T> T& CreateCopy(PoolContainer<T>& container);

    std::unordered_map<ParticleId, std::shared_ptr<PoolContainer<PoolableParticleBehaviour>>> _particlePools;
};

} // namespace Game::PoolSystem::Runtime::Scripts
