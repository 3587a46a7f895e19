/*
 * Stores an entry's starting values unchanged; the item id arrives by value and is moved in, which
 * avoids a second copy.
 */
#include "Game/InventorySystem/InventoryItem.h"

#include <utility>

namespace Game::Scripts::Data::Item
{

InventoryItem::InventoryItem(Data::Item::ItemId itemId, std::uint64_t instanceId, std::int32_t level,
                             std::int32_t amount)
    : _itemId(std::move(itemId)), _instanceId(instanceId), _level(level), _amount(amount)
{
}

} // namespace Game::Scripts::Data::Item
