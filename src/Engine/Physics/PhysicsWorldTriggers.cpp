// PhysicsWorld's trigger contacts: each step's touching pairs, sorted by the colliders'
// registration ids, are compared with the last step's to tell begin from stay. The lists
// are reused, so a steady stream of contacts allocates nothing.
#include "Engine/Physics/Backend/PhysicsBackend.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"

#include <algorithm>

namespace Engine::Physics
{

void PhysicsWorld::UpdateTriggerEvents()
{
    _contacts.clear();
    _bullet->CollectTouchingPairs(_contacts);
    auto& pairs = _nextTouching;
    pairs.clear();
    for (auto [a, b] : _contacts)
    {
        if (a->_backend->Id > b->_backend->Id)
        {
            std::swap(a, b);
        }
        pairs.push_back({(static_cast<std::uint64_t>(a->_backend->Id) << 32) | b->_backend->Id, a, b});
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const TriggerPair& x, const TriggerPair& y) { return x.Key < y.Key; });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const TriggerPair& x, const TriggerPair& y) { return x.Key == y.Key; }),
                pairs.end());

    _beginEvents.clear();
    _stayEvents.clear();
    std::size_t seen = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        const std::uint64_t key = pairs[i].Key;
        while (seen < _touching.size() && _touching[seen].Key < key)
        {
            ++seen;
        }
        // Begin in the first step of a contact, stay from the next one on.
        const bool stay = seen < _touching.size() && _touching[seen].Key == key;
        (stay ? _stayEvents : _beginEvents)
            .push_back({pairs[i].A, pairs[i].B, static_cast<std::uint32_t>(i)});
    }
    _touching.swap(pairs);
}

void PhysicsWorld::ForgetPairsOf(const Collider& collider)
{
    auto involves = [&](const TriggerPair& pair) { return pair.A == &collider || pair.B == &collider; };
    _touching.erase(std::remove_if(_touching.begin(), _touching.end(), involves), _touching.end());
    // Events may be mid-delivery: they keep their places and read as gone.
    for (auto* events : {&_beginEvents, &_stayEvents})
    {
        for (TriggerEvent& event : *events)
        {
            if (event.A == &collider || event.B == &collider)
            {
                event.A = nullptr;
                event.B = nullptr;
            }
        }
    }
}

} // namespace Engine::Physics
