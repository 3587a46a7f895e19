// Rarity of an item kind. Part of the item data model for content; the game
// itself does not branch on it yet.
#pragma once

namespace Game::Scripts::Data::Item
{

enum class ItemTier
{
    None = 0,
    Common = 1,
    Rare = 2,
    Unique = 3,
    Legendary = 4,
};

} // namespace Game::Scripts::Data::Item
