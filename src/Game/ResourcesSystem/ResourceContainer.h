// Integer amounts of resources keyed by type: the player's currency purse. The
// owner (the inventory) holds it through a shared_ptr; listeners and Updated
// subscribers stay registered until removed, so a subscriber that dies first must
// remove itself. Amounts never disappear once present and may go negative.
#pragma once

#include "Engine/Core/Event.h"
#include "Game/GameId/ResourceType.h"
#include "Game/ResourcesSystem/Resource.h"
#include "Orvik/OrvikUtils/Runtime/BaseClasses/SerializedDictionary.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace Game::ResourcesSystem
{

class ResourceContainer
{
public:
    // The authored form of the amounts; content fills it through Resources().
    class ResourcesDictionary final
        : public Orvik::OrvikUtils::Runtime::BaseClasses::SerializedDictionary<ResourceType, std::int32_t>
    {
    public:
        ResourcesDictionary() = default;
    };

    using Resource = Game::Scripts::Data::ResourceData::Resource;
    using Entry = ResourcesDictionary::Entry;
    using AmountListener = std::function<void(std::int32_t newAmount)>;

    ResourceContainer() = default;
    ResourceContainer(const ResourceContainer&) = delete;
    ResourceContainer& operator=(const ResourceContainer&) = delete;

    // Raised after every change of an amount, after that type's listeners.
    Engine::Event<> Updated;

    // One shared container without entries. It refuses changes: every Clone() of an
    // empty container returns it, so a change would show up in all of them.
    static const std::shared_ptr<ResourceContainer>& Empty();

    // KeyNotFoundException when the type has no entry.
    std::int32_t operator[](const ResourceType& type) const { return _resources.At(type); }
    std::int32_t GetAmountUnsafe(const ResourceType& resourceType) const
    {
        return _resources.At(resourceType);
    }
    // False and 0 when the type has no entry.
    bool TryGetAmount(const ResourceType& resourceType, std::int32_t& ownedAmount) const;

    // True for the shared Empty instance and for a container without entries.
    bool IsEmpty() const;
    std::size_t Count() const { return _resources.Count(); }

    // Sums saturate at the bounds of a 32-bit amount instead of wrapping around.
    void Add(const Resource& resourceToAdd);
    void Add(const ResourceContainer& resourcesToAdd);
    // No lower bound: subtracting from a type without an entry creates a negative one.
    void SubtractUnsafe(const Resource& resourceToSubtract);
    void SubtractUnsafe(const ResourceContainer& resourcesToSubtract);
    // Every amount scaled, saturating at the 32-bit bounds; updates fire per type in turn.
    void Multiply(std::int32_t multiplier);
    // Every amount = floor(amount * multiplier), saturating; ArgumentOutOfRangeException for NaN.
    void MultiplyAndRoundFloor(double multiplier);

    // KeyNotFoundException when this container lacks the type.
    bool HasEnough(const Resource& resource) const;
    // Every entry of the other container; stops at the first that is not covered.
    bool HasEnough(const ResourceContainer& resourceContainer) const;

    // A copy of the amounts without listeners or subscribers; the shared Empty
    // instance itself when this container is empty.
    std::shared_ptr<ResourceContainer> Clone() const;

    // Listeners of one type receive the new amount; they run before Updated.
    Engine::EventHandle RegisterForUpdate(const ResourceType& resourceType, AmountListener listener);
    void UnRegister(const ResourceType& resourceType, Engine::EventHandle listener);

    // Entries in the order their types were first added; valid until a new type is added.
    auto begin() const { return _resources.begin(); }
    auto end() const { return _resources.end(); }

    // The authored amounts (for the content reader); changing them fires nothing.
    ResourcesDictionary& Resources() { return _resources; }

private:
    void SetAmount(const ResourceType& type, std::int64_t unclampedAmount);
    void FireUpdate(const ResourceType& type);
    void RejectChangeOfEmpty() const;

    ResourcesDictionary _resources;
    std::unordered_map<ResourceType, Engine::Event<std::int32_t>> _listeners;
};

} // namespace Game::ResourcesSystem
