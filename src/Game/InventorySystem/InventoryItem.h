// One entry of the player's inventory: a catalogue item with a level, an amount
// and an instance id unique within its inventory. Held by value in the
// inventory's list; only the level and the amount change after creation.
#pragma once

#include "Game/InventorySystem/IReadOnlyInventoryItem.h"

#include <cstdint>

namespace Game::Scripts::Data::Item
{

class InventoryItem final : public IReadOnlyInventoryItem
{
public:
    InventoryItem(Data::Item::ItemId itemId, std::uint64_t instanceId, std::int32_t level,
                  std::int32_t amount);

    const Data::Item::ItemId& ItemId() const override { return _itemId; }
    std::uint64_t InstanceId() const override { return _instanceId; }
    std::int32_t Level() const override { return _level; }
    std::int32_t Amount() const override { return _amount; }

    void SetAmount(std::int32_t newAmount) { _amount = newAmount; }
    void SetLevel(std::int32_t newLevel) { _level = newLevel; }

private:
    Data::Item::ItemId _itemId;
    std::uint64_t _instanceId;
    std::int32_t _level;
    std::int32_t _amount;
};

} // namespace Game::Scripts::Data::Item
