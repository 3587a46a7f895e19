/*
 * Builds one queue of inactive particle copies per configuration entry, hands copies out from the
 * front and takes them back at the end. The particle methods find the container by identifier and
 * pass it to generic templates that create, take and release. A queue holds only copies that are
 * ready, so a taken copy is unknown to its pool until the caller releases it. Activation and the
 * IPoolable callbacks happen on the way out and on the way in, not when a copy is first made for
 * the queue.
 */
#include "Game/PoolSystem/Runtime/Scripts/Pool.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Transform.h"
#include "Game/GameConfigurationSystem/GameConfiguration.h"
#include "Game/ParticlesSystem/Scripts/Data/ParticleConfiguration.h"
#include "Game/ParticlesSystem/Scripts/PoolableParticleBehaviour.h"

#include <algorithm>
#include <string>

LATTE_REGISTER_COMPONENT(Game::PoolSystem::Runtime::Scripts::Pool)

namespace Game::PoolSystem::Runtime::Scripts
{

namespace
{
// Every particle pool starts with two ready copies.
constexpr int ParticlePoolSize = 2;

using ParticleConfiguration = ::Game::ParticlesSystem::Scripts::Data::ParticleConfiguration;

std::string MissingPool(Pool::ParticleId id)
{
    return "The given key '" + ::Game::ParticlesSystem::Scripts::Data::ToString(id) +
           "' was not present in the dictionary.";
}
} // namespace

void Pool::OnInitialize()
{
    CreateParticlePools();
}

void Pool::CreateParticlePools()
{
    CreateParticlePools(GameConfigurationSystem::GameConfiguration::Instance()->ParticleConfiguration());
}

void Pool::CreateParticlePools(const ParticleConfiguration& configuration)
{
    _particlePools.clear();
    for (const ParticleSpecification& entry : configuration.ParticleSpecifications())
    {
        CreateParticlePool(entry);
    }
}

void Pool::CreateParticlePool(const ParticleSpecification& particleSpecification)
{
    std::shared_ptr<PoolContainer<PoolableParticleBehaviour>> container;
    // No parent is given, so these copies are placed under the pool system's own object.
    CreatePool(container, particleSpecification.ParticlePrefab, ParticlePoolSize, nullptr);
    // Entered in the map only after every copy was made; if creation throws, this call leaves the
    // map unchanged.
    _particlePools[particleSpecification.ParticleId] = std::move(container);
}

Pool::PoolableParticleBehaviour& Pool::TakeParticleOfType(ParticleId id)
{
    const auto found = _particlePools.find(id);
    if (found == _particlePools.end())
    {
        throw Engine::KeyNotFoundException(MissingPool(id));
    }
    return TakeFromPool(*found->second);
}

void Pool::ReleaseParticleOfType(ParticleId id, Engine::Ref<PoolableParticleBehaviour> particle)
{
    const auto found = _particlePools.find(id);
    if (found == _particlePools.end())
    {
        throw Engine::KeyNotFoundException(MissingPool(id));
    }
    Release(*found->second, std::move(particle));
}

int Pool::ReadyCount(ParticleId id) const
{
    const auto found = _particlePools.find(id);
    // Counts queue entries, including any whose object has been destroyed since it was queued.
    return found == _particlePools.end() ? 0 : static_cast<int>(found->second->Pool.size());
}

// ---------------------------------------------------------------------------------------------
// The generic core

template <class T>
void Pool::CreatePool(std::shared_ptr<PoolContainer<T>>& container, const Engine::TemplateRef& prefab,
                      int size, Engine::Transform* overrideParent)
{
    // Stored in the output before any copy is made, so the caller holds it even if a copy fails.
    container = std::make_shared<PoolContainer<T>>();
    container->Prefab = prefab;
    container->Parent = overrideParent != nullptr ? Engine::Ref<Engine::Object>(overrideParent->GetObject())
                                                  : Engine::Ref<Engine::Object>();
    for (int i = 0; i < size; ++i)
    {
        T& copy = CreateCopy(*container);
        // Copies wait inactive; TakeFromPool switches them on.
        copy.GetObject().SetActive(false);
        container->Pool.emplace_back(copy);
    }
}

// The generic members are defined in this source file, so they can be instantiated only from here.
// The returned copy is not yet queued: CreatePool queues it, while TakeFromPool hands it straight
// to the caller.
template <class T> T& Pool::CreateCopy(PoolContainer<T>& container)
{
    // Decided anew for each copy: if the override parent has been destroyed meanwhile, new copies
    // go under the pool's object instead.
    Engine::Transform& parent =
        container.OverrideParent() ? container.Parent->GetTransform() : GetObject().GetTransform();
    Engine::Object& copy = Engine::Instantiate(container.Prefab, &parent);
    T* pooled = copy.GetComponent<T>();
    if (pooled == nullptr)
    {
        // Removes the unusable copy before throwing, so it does not stay behind under the parent.
        Engine::Destroy(copy);
        const std::string name = container.Prefab ? container.Prefab.Get()->Path() : std::string("(none)");
        throw Engine::InvalidOperationException("Pool: template '" + name + "' has no " +
                                                std::string(Engine::SimpleName(Engine::TypeNameOf<T>())) +
                                                " on its root.");
    }
    return *pooled;
}

template <class T> T& Pool::TakeFromPool(PoolContainer<T>& container)
{
    T* item = nullptr;
    // A copy destroyed behind the pool's back cannot be reused: skip it.
    while (item == nullptr && !container.Pool.empty())
    {
        // The reference yields null once its object is destroyed, and the entry is popped either
        // way, so dead entries leave the queue as they are met.
        item = container.Pool.front().Get();
        container.Pool.pop_front();
    }
    if (item == nullptr)
    {
        // The pool grows on demand; it has no upper bound.
        item = &CreateCopy(container);
    }
    // Activated before the callback, so OnLeavingPool runs on an active object.
    item->GetObject().SetActive(true);
    static_cast<::Game::Scripts::PoolSystem::IPoolable&>(*item).OnLeavingPool();
    return *item;
}

template <class T> void Pool::Release(PoolContainer<T>& container, Engine::Ref<T> item)
{
    T* released = item.Get();
    if (released == nullptr)
    {
        // The object was destroyed or the reference was null, so there is nothing to deactivate or
        // queue.
        return;
    }
    // Queued twice, one copy would be handed to two callers at once: a second release is ignored.
    if (std::find(container.Pool.begin(), container.Pool.end(), item) != container.Pool.end())
    {
        return;
    }
    released->GetObject().SetActive(false);
    static_cast<::Game::Scripts::PoolSystem::IPoolable&>(*released).OnReturningToPool();
    // Queued last, after the callback: code run by OnReturningToPool cannot be handed this same
    // copy, and a throw there leaves it out of the queue.
    container.Pool.push_back(std::move(item));
}

} // namespace Game::PoolSystem::Runtime::Scripts
