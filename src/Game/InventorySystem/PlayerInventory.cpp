/*
 * Keeps the player's item entries in one flat list and tells listeners through Updated when that
 * list or the currencies change. Look-ups scan from the front, so the first match decides, and a
 * missing instance id throws instead of returning a miss. Amounts are computed in 64 bits and
 * clamped back to 32. Currency changes are forwarded only once a container is set and Initialize
 * has run, and that subscription must end before the inventory does.
 */
#include "Game/InventorySystem/PlayerInventory.h"

#include "Engine/Core/Exceptions.h"
#include "Game/InventorySystem/Data/ItemConfiguration.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Game::InventorySystem::Scripts
{

namespace
{
// Narrows a 64-bit sum by pinning it to the nearest 32-bit limit: 2147483647 + 1 gives 2147483647
// instead of wrapping to a negative amount.
std::int32_t Saturate(std::int64_t amount)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        amount, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string NoInstanceMessage(std::uint64_t itemInstanceId)
{
    return "There is no item in inventory with instance id " + std::to_string(itemInstanceId);
}
} // namespace

PlayerInventory::PlayerInventory()
{
    _items.reserve(InitialItemCapacity);
}

PlayerInventory::~PlayerInventory()
{
    // The handler added in Initialize captures this, and the shared container may outlive the
    // inventory, so the handler must be removed here.
    Unsubscribe();
}

void PlayerInventory::SetCurrencies(std::shared_ptr<ResourceContainer> currencies)
{
    _currencies = std::move(currencies);
}

void PlayerInventory::Initialize()
{
    if (_currencies == nullptr)
    {
        throw Engine::InvalidOperationException(
            "PlayerInventory.Initialize: the inventory has no currencies container.");
    }
    // Dropping an earlier subscription first keeps a repeated Initialize from raising Updated
    // twice per currency change. _subscribedCurrencies then remembers which container holds the
    // handler, even if SetCurrencies replaces _currencies later.
    Unsubscribe();
    _subscribedCurrencies = _currencies;
    _currenciesSubscription = _currencies->Updated.Add([this] { Updated.Invoke(); });
}

std::uint64_t PlayerInventory::AddItem(const Data::ItemConfiguration& catalogue, const ItemId& itemId,
                                       std::int32_t amount, std::int32_t level)
{
    if (catalogue.IsStackable(itemId))
    {
        const auto stack = std::find_if(_items.begin(), _items.end(),
                                        [&](const InventoryItem& item) { return item.ItemId() == itemId; });
        if (stack != _items.end())
        {
            stack->SetAmount(Saturate(std::int64_t{stack->Amount()} + amount));
            // Copied before Updated runs, because a listener that changes the items could
            // invalidate the iterator.
            const std::uint64_t instanceId = stack->InstanceId();
            Updated.Invoke();
            return instanceId;
        }
    }
    // Ids count up from the stored counter, so an id freed by a removal is not handed out again.
    const std::uint64_t instanceId = _currentInstanceId++;
    _items.emplace_back(itemId, instanceId, level, amount);
    Updated.Invoke();
    return instanceId;
}

void PlayerInventory::SetItemLevelUnsafe(std::uint64_t itemInstanceId, std::int32_t newLevel)
{
    _items[IndexOfInstance(itemInstanceId)].SetLevel(newLevel);
    Updated.Invoke();
}

std::int32_t PlayerInventory::GetItemAmount(const ItemId& itemId) const
{
    std::int64_t total = 0;
    for (const InventoryItem& item : _items)
    {
        if (item.ItemId() == itemId)
        {
            total += item.Amount();
        }
    }
    return Saturate(total);
}

void PlayerInventory::RemoveItemUnsafe(const ItemId& itemId, std::int32_t removeAmount)
{
    const auto entry = std::find_if(_items.begin(), _items.end(),
                                    [&](const InventoryItem& item) { return item.ItemId() == itemId; });
    if (entry == _items.end())
    {
        throw Engine::ArgumentOutOfRangeException("There is no item in inventory with item id " +
                                                  itemId.Value());
    }
    // Only this first entry is charged: taking 5 where the id has entries of 3 and 4 gives -2,
    // drops the first and leaves the 4 untouched.
    entry->SetAmount(Saturate(std::int64_t{entry->Amount()} - removeAmount));
    if (entry->Amount() <= 0)
    {
        _items.erase(entry);
    }
    Updated.Invoke();
}

void PlayerInventory::RemoveItemUnsafe(std::uint64_t itemInstanceId)
{
    const auto entry =
        std::find_if(_items.begin(), _items.end(),
                     [&](const InventoryItem& item) { return item.InstanceId() == itemInstanceId; });
    if (entry == _items.end())
    {
        throw Engine::ArgumentOutOfRangeException(NoInstanceMessage(itemInstanceId));
    }
    _items.erase(entry);
    Updated.Invoke();
}

const PlayerInventory::ItemId& PlayerInventory::GetItemIdOf(std::uint64_t itemInstanceId) const
{
    return _items[IndexOfInstance(itemInstanceId)].ItemId();
}

const PlayerInventory::IReadOnlyInventoryItem& PlayerInventory::GetItem(std::uint64_t itemInstanceId) const
{
    return _items[IndexOfInstance(itemInstanceId)];
}

std::size_t PlayerInventory::IndexOfInstance(std::uint64_t itemInstanceId) const
{
    for (std::size_t i = 0; i < _items.size(); ++i)
    {
        if (_items[i].InstanceId() == itemInstanceId)
        {
            return i;
        }
    }
    throw Engine::ArgumentException(NoInstanceMessage(itemInstanceId));
}

void PlayerInventory::Unsubscribe()
{
    if (_subscribedCurrencies != nullptr)
    {
        _subscribedCurrencies->Updated.Remove(_currenciesSubscription);
        _subscribedCurrencies.reset();
        _currenciesSubscription = {};
    }
}

} // namespace Game::InventorySystem::Scripts
