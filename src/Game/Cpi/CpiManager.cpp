/*
 * Moves customers through the level by two indices, one for the counter and one for the place
 * behind it. Awake sends in the first pair, and from then on each DemandFulfilled event advances
 * both indices by one. The event is static and outlives any one level, so the subscription made in
 * Awake has to be removed on both ways out, DestroySingleton and OnDestroy.
 */
#include "Game/Cpi/CpiManager.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Game/CoffeeSystem/Scripts/CustomerBehaviour.h"
#include "Game/Level/Data/LevelLimits.h"

#include <string>

namespace Game::Cpi
{

void CpiManager::Reflect(Engine::FieldReader& reader)
{
    reader.Field("ExitPosition", ExitPosition)
        .Field("CounterWaitPosition", CounterWaitPosition)
        .Field("QueuePosition", QueuePosition)
        .Field("Customers", Customers)
        .Field("_pofParticle", _pofParticle);
    if (Customers.size() > static_cast<std::size_t>(Level::Data::LevelLimits::MaxCustomers))
    {
        reader.FailField("Customers", "a queue lists at most " +
                                          std::to_string(Level::Data::LevelLimits::MaxCustomers) +
                                          " customers, got " + std::to_string(Customers.size()));
    }
}

void CpiManager::Validate() const
{
    const auto fail = [this](const std::string& what)
    { throw Engine::AssetException("CpiManager on '" + GetObject().HierarchyPath() + "': " + what); };
    if (!ExitPosition || !CounterWaitPosition || !QueuePosition)
    {
        fail("ExitPosition, CounterWaitPosition and QueuePosition must all name objects of the level");
    }
    if (Customers.empty())
    {
        fail("the queue has no customers; every delivery needs one");
    }
    // The index in the message counts from zero: "Customers/2" is the third entry.
    for (std::size_t i = 0; i < Customers.size(); ++i)
    {
        if (!Customers[i])
        {
            fail("Customers/" + std::to_string(i) + " names no customer");
        }
    }
}

void CpiManager::Awake()
{
    // Published before any customer is sent in, so code reached from those calls can already find
    // the queue through Instance.
    _instance = Engine::Ref<CpiManager>(*this);
    SendInNextCustomer();
    // The callback captures this, so the handle is kept for StopListening to remove it before the
    // object goes.
    _demandFulfilled = CustomerBehaviour::DemandFulfilled.Add([this] { OnACustomerDemandFulfilled(); });
    // The first customer's walk takes its start when it first runs, so from here it walks
    // from the queue position to the counter.
    if (!Customers.empty() && Customers.front())
    {
        Customers.front()->GetTransform().SetPosition(QueuePosition->GetTransform().Position());
    }
}

CpiManager::CustomerBehaviour* CpiManager::CurrentCustomer() const
{
    // The index is -1 before Awake and runs past the end after the last delivery; both give
    // nullptr.
    if (_currentCustomerIndex < 0 || _currentCustomerIndex >= static_cast<int>(Customers.size()))
    {
        return nullptr;
    }
    return Customers[static_cast<std::size_t>(_currentCustomerIndex)].Get();
}

// Both indices advance together and stay one apart, starting from -1 and 0. With three customers,
// Awake sends 0 to the counter and 1 to the queue, the first delivery sends 1 and 2, the second
// only 2, and the third nobody. The two bounds checks are separate because the last customer has
// no one behind it.
void CpiManager::SendInNextCustomer()
{
    ++_currentCustomerIndex;
    ++_nextInLineCustomerIndex;
    const int count = static_cast<int>(Customers.size());
    if (_currentCustomerIndex < count)
    {
        if (CustomerBehaviour* customer = Customers[static_cast<std::size_t>(_currentCustomerIndex)].Get())
        {
            customer->ApproachCounter();
        }
    }
    if (_nextInLineCustomerIndex < count)
    {
        if (CustomerBehaviour* customer = Customers[static_cast<std::size_t>(_nextInLineCustomerIndex)].Get())
        {
            customer->ApproachQueue();
        }
    }
}

void CpiManager::OnACustomerDemandFulfilled()
{
    SendInNextCustomer();
    // The effect is optional: Validate does not ask for it.
    if (Engine::Particles::ParticleSystem* effect = _pofParticle.Get())
    {
        effect->Play();
    }
}

void CpiManager::StopListening()
{
    CustomerBehaviour::DemandFulfilled.Remove(_demandFulfilled);
    _demandFulfilled = {};
    // Another queue may have registered itself since, and its entry must stay.
    if (_instance.Get() == this)
    {
        _instance.Reset();
    }
}

void CpiManager::DestroySingleton()
{
    // Destruction waits for the end of the frame, so listening stops now; OnDestroy may then
    // repeat the call with an already cleared handle.
    StopListening();
    Engine::Destroy(GetObject());
}

// A queue that goes with its scene, without DestroySingleton, must not be called by the
// next level's customers.
void CpiManager::OnDestroy()
{
    StopListening();
}

} // namespace Game::Cpi

LATTE_REGISTER_COMPONENT(Game::Cpi::CpiManager)
