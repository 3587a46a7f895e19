// Read-only view of one inventory entry, handed out by PlayerInventory::GetItem.
// The view belongs to the inventory and is valid until its items next change.
#pragma once

#include "Game/GameId/ItemId.h"

#include <cstdint>

namespace Game::Scripts::Data::Item
{

class IReadOnlyInventoryItem
{
public:
    virtual ~IReadOnlyInventoryItem() = default;

    virtual const Data::Item::ItemId& ItemId() const = 0;
    virtual std::uint64_t InstanceId() const = 0;
    virtual std::int32_t Level() const = 0;
    virtual std::int32_t Amount() const = 0;

protected:
    IReadOnlyInventoryItem() = default;
    IReadOnlyInventoryItem(const IReadOnlyInventoryItem&) = default;
    IReadOnlyInventoryItem& operator=(const IReadOnlyInventoryItem&) = default;
};

} // namespace Game::Scripts::Data::Item
