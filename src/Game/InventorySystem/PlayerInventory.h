// What the player owns: the currencies container and the item list. Part of the
// player record, which owns it. The currencies container is shared with whoever
// listens to it; item views returned by GetItem stay valid until the items change.
#pragma once

#include "Engine/Core/Event.h"
#include "Game/GameId/ItemId.h"
#include "Game/InventorySystem/InventoryItem.h"
#include "Game/ResourcesSystem/ResourceContainer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Game::Scripts::Utils::JsonConverters
{
class PlayerDataSerializer;
}

namespace Game::InventorySystem::Scripts::Data
{
class ItemConfiguration;
}

namespace Game::InventorySystem::Scripts
{

class PlayerInventory
{
public:
    using ItemId = Game::Scripts::Data::Item::ItemId;
    using InventoryItem = Game::Scripts::Data::Item::InventoryItem;
    using IReadOnlyInventoryItem = Game::Scripts::Data::Item::IReadOnlyInventoryItem;
    using ResourceContainer = Game::ResourcesSystem::ResourceContainer;

    PlayerInventory();
    ~PlayerInventory();
    PlayerInventory(const PlayerInventory&) = delete;
    PlayerInventory& operator=(const PlayerInventory&) = delete;

    // Raised after every change of the items, and after every currency change once Initialize() ran.
    Engine::Event<> Updated;

    // Null until the record's reader or the authored template provides one.
    const std::shared_ptr<ResourceContainer>& Currencies() const { return _currencies; }
    void SetCurrencies(std::shared_ptr<ResourceContainer> currencies);

    // Re-raises the currencies' Updated as this inventory's Updated. The
    // subscription ends with the inventory. InvalidOperationException without currencies.
    void Initialize();

    // Stackable items join the first entry of the same id; others get a new entry
    // and a new instance id. Returns the instance id of the entry that received the
    // amount. The catalogue's KeyNotFoundException for an unknown item.
    std::uint64_t AddItem(const Data::ItemConfiguration& catalogue, const ItemId& itemId, std::int32_t amount,
                          std::int32_t level);
    // ArgumentException when no entry has the instance id.
    void SetItemLevelUnsafe(std::uint64_t itemInstanceId, std::int32_t newLevel);
    // Sum over all entries of the id (saturating); 0 when there are none.
    std::int32_t GetItemAmount(const ItemId& itemId) const;
    // Takes the amount from the first entry of the id and drops the entry at 0 or
    // below; ArgumentOutOfRangeException when no entry has the id.
    void RemoveItemUnsafe(const ItemId& itemId, std::int32_t removeAmount);
    // ArgumentOutOfRangeException when no entry has the instance id.
    void RemoveItemUnsafe(std::uint64_t itemInstanceId);
    // ArgumentException when no entry has the instance id.
    const ItemId& GetItemIdOf(std::uint64_t itemInstanceId) const;
    const IReadOnlyInventoryItem& GetItem(std::uint64_t itemInstanceId) const;

    const std::vector<InventoryItem>& Items() const { return _items; }
    // The instance id the next new entry receives; only grows.
    std::uint64_t CurrentInstanceId() const { return _currentInstanceId; }

private:
    // The record's reader restores the list and the id counter as they were saved.
    friend class Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;

    static constexpr std::size_t InitialItemCapacity = 32;

    std::size_t IndexOfInstance(std::uint64_t itemInstanceId) const;
    void Unsubscribe();

    std::shared_ptr<ResourceContainer> _currencies;
    std::vector<InventoryItem> _items;
    std::uint64_t _currentInstanceId = 0;

    std::shared_ptr<ResourceContainer> _subscribedCurrencies;
    Engine::EventHandle _currenciesSubscription;
};

} // namespace Game::InventorySystem::Scripts
