// Base of the item catalogue's entries; each kind of item is a derived class.
// Entries are shared, immutable content owned by the item configuration.
#pragma once

#include "Game/GameId/ItemId.h"

#include <string>

namespace Game::Scripts::Data::Item
{

class ItemSpecification
{
public:
    virtual ~ItemSpecification() = default;

    Data::Item::ItemId Id;
    // Asset path of the item's sprite.
    std::string Icon;
    // Stackable items gather in one inventory entry whose amount grows.
    bool IsStackable = false;

protected:
    ItemSpecification() = default;
    ItemSpecification(const ItemSpecification&) = default;
    ItemSpecification& operator=(const ItemSpecification&) = default;
};

} // namespace Game::Scripts::Data::Item
