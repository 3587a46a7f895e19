/*
 * Changes resource amounts and tells listeners about it. Add, subtract and multiply compute in a
 * wider type and end in SetAmount, which refuses the shared empty instance, saturates, stores and
 * then notifies. Operations on whole containers do this entry by entry, so listeners can see a
 * state in which some types are updated and others are not yet.
 */
#include "Game/ResourcesSystem/ResourceContainer.h"

#include "Engine/Core/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Game::ResourcesSystem
{

namespace
{
constexpr std::int64_t MinAmount = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t MaxAmount = std::numeric_limits<std::int32_t>::max();

// Brings a 64-bit result back into the stored range: 2147483600 + 100 becomes 2147483647. Sums,
// differences and products of two 32-bit values fit in 64 bits, so nothing overflows before the
// clamp.
std::int32_t Saturate(std::int64_t amount)
{
    return static_cast<std::int32_t>(std::clamp(amount, MinAmount, MaxAmount));
}

// Listeners may change either container while an operation walks it, so the
// operations walk a copy of the entries.
std::vector<ResourceContainer::Entry> SnapshotOf(const ResourceContainer& container)
{
    return std::vector<ResourceContainer::Entry>(container.begin(), container.end());
}
} // namespace

const std::shared_ptr<ResourceContainer>& ResourceContainer::Empty()
{
    static const std::shared_ptr<ResourceContainer> empty = std::make_shared<ResourceContainer>();
    return empty;
}

bool ResourceContainer::TryGetAmount(const ResourceType& resourceType, std::int32_t& ownedAmount) const
{
    return _resources.TryGetValue(resourceType, ownedAmount);
}

bool ResourceContainer::IsEmpty() const
{
    // Counts entries, not amounts: a container holding a type at 0 is not empty.
    return this == Empty().get() || _resources.Count() == 0;
}

void ResourceContainer::Add(const Resource& resourceToAdd)
{
    const std::int32_t* current = _resources.Find(resourceToAdd.Type);
    // A missing type counts as 0, so adding 0 to it still creates an entry and fires the updates.
    SetAmount(resourceToAdd.Type, std::int64_t{current ? *current : 0} + resourceToAdd.Amount);
}

void ResourceContainer::Add(const ResourceContainer& resourcesToAdd)
{
    // The copy also lets a container be added to itself, which doubles its amounts.
    for (const auto& [type, amount] : SnapshotOf(resourcesToAdd))
    {
        Add(Resource(type, amount));
    }
}

void ResourceContainer::SubtractUnsafe(const Resource& resourceToSubtract)
{
    const std::int32_t* current = _resources.Find(resourceToSubtract.Type);
    SetAmount(resourceToSubtract.Type, std::int64_t{current ? *current : 0} - resourceToSubtract.Amount);
}

void ResourceContainer::SubtractUnsafe(const ResourceContainer& resourcesToSubtract)
{
    for (const auto& [type, amount] : SnapshotOf(resourcesToSubtract))
    {
        SubtractUnsafe(Resource(type, amount));
    }
}

void ResourceContainer::Multiply(std::int32_t multiplier)
{
    for (const auto& [type, amount] : SnapshotOf(*this))
    {
        // Uses the copied amount, so a change that a listener makes to a later type during this
        // walk is overwritten when that type's turn comes.
        SetAmount(type, std::int64_t{amount} * multiplier);
    }
}

void ResourceContainer::MultiplyAndRoundFloor(double multiplier)
{
    // Checked before the walk so that no amount has changed when it throws. NaN compares false
    // with both bounds and would pass through the clamp.
    if (std::isnan(multiplier))
    {
        throw Engine::ArgumentOutOfRangeException("MultiplyAndRoundFloor: the multiplier is not a number.");
    }
    for (const auto& [type, amount] : SnapshotOf(*this))
    {
        // Floor rounds towards negative infinity: 5 * 0.5 gives 2, but -5 * 0.5 gives -3.
        const double scaled = std::floor(static_cast<double>(amount) * multiplier);
        // Clamp in double first: converting an out-of-range double to an integer is undefined.
        const double clamped =
            std::clamp(scaled, static_cast<double>(MinAmount), static_cast<double>(MaxAmount));
        SetAmount(type, static_cast<std::int64_t>(clamped));
    }
}

bool ResourceContainer::HasEnough(const Resource& resource) const
{
    return (*this)[resource.Type] >= resource.Amount;
}

bool ResourceContainer::HasEnough(const ResourceContainer& resourceContainer) const
{
    // The order of entries matters when a type is missing here: an uncovered entry before it
    // returns false, otherwise the lookup throws. An empty request is covered.
    for (const auto& [type, amount] : resourceContainer)
    {
        if (!HasEnough(Resource(type, amount)))
        {
            return false;
        }
    }
    return true;
}

std::shared_ptr<ResourceContainer> ResourceContainer::Clone() const
{
    if (IsEmpty())
    {
        return Empty();
    }
    auto clone = std::make_shared<ResourceContainer>();
    for (const auto& [type, amount] : _resources)
    {
        // Written straight to the dictionary, since a new container has no one to notify.
        clone->_resources.Set(type, amount);
    }
    return clone;
}

Engine::EventHandle ResourceContainer::RegisterForUpdate(const ResourceType& resourceType,
                                                         AmountListener listener)
{
    // Creates the type's event on first use; the type needs no amount yet.
    return _listeners[resourceType].Add(std::move(listener));
}

void ResourceContainer::UnRegister(const ResourceType& resourceType, Engine::EventHandle listener)
{
    const auto found = _listeners.find(resourceType);
    if (found != _listeners.end())
    {
        // The entry stays: a listener being dispatched may be the one removing itself.
        found->second.Remove(listener);
    }
}

void ResourceContainer::SetAmount(const ResourceType& type, std::int64_t unclampedAmount)
{
    // Must come before the store, so that a refused change leaves the shared instance as it was.
    RejectChangeOfEmpty();
    _resources.Set(type, Saturate(unclampedAmount));
    FireUpdate(type);
}

void ResourceContainer::FireUpdate(const ResourceType& type)
{
    const auto listeners = _listeners.find(type);
    if (listeners != _listeners.end())
    {
        // A listener may register for another type here: growing the map leaves its elements in
        // place, and the iterator is not used afterwards. A listener that changes an amount runs a
        // full nested update, including Updated, before this one goes on.
        listeners->second.Invoke(_resources.At(type));
    }
    Updated.Invoke();
}

void ResourceContainer::RejectChangeOfEmpty() const
{
    if (this == Empty().get())
    {
        throw Engine::InvalidOperationException("ResourceContainer.Empty is shared by every caller and "
                                                "cannot be changed; create a new container instead.");
    }
}

} // namespace Game::ResourcesSystem
