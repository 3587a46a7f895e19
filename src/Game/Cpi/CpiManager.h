// The level's customer queue: one customer waits at the counter, the next one at the
// queue position. Every fulfilled demand sends the next customer in and plays the "pof"
// effect. One per level, placed with the level's objects and reached through Instance;
// the level manager ends it with DestroySingleton when the level ends.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/Particles/ParticleSystem.h"

#include <vector>

namespace Engine
{
class Object;
}

namespace Game::CoffeeSystem::Scripts
{
class CustomerBehaviour;
}

namespace Game::Cpi
{

class CpiManager : public Engine::Component
{
public:
    using CustomerBehaviour = CoffeeSystem::Scripts::CustomerBehaviour;

    // Where served customers walk off to, where the customer being served stands, and where
    // the next one waits: objects of the level, read for their world positions.
    Engine::Ref<Engine::Object> ExitPosition;
    Engine::Ref<Engine::Object> CounterWaitPosition;
    Engine::Ref<Engine::Object> QueuePosition;
    // Every customer of the level, in serving order; each is served once.
    std::vector<Engine::Ref<CustomerBehaviour>> Customers;

    // The queue of the running level; null before the level wakes and after DestroySingleton.
    static Engine::Ref<CpiManager> Instance() { return _instance; }
    // The customer being served, or nullptr once every customer has been served (a cup that
    // arrives then has no one to go to).
    CustomerBehaviour* CurrentCustomer() const;
    int CurrentCustomerIndex() const { return _currentCustomerIndex; }

    // Stops listening to customers, forgets the instance and destroys this object at the end of the frame.
    void DestroySingleton();

    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;
    void Awake() override;
    void OnDestroy() override;

private:
    void SendInNextCustomer();
    void OnACustomerDemandFulfilled();
    void StopListening();

    Engine::Ref<Engine::Particles::ParticleSystem> _pofParticle;
    int _currentCustomerIndex = -1;
    int _nextInLineCustomerIndex = 0;
    Engine::EventHandle _demandFulfilled;

    static inline Engine::Ref<CpiManager> _instance;
};

} // namespace Game::Cpi
