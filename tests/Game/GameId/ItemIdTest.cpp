/*
 * Checks item ids as keys of a hash map that is handed its hasher and equality explicitly, and
 * that the type declares no ids of its own.
 */
#include "Game/GameId/ItemId.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace
{

using Game::Scripts::Data::Item::ItemId;

TEST(ItemIdTest, ValueComparerKeysAHashMap)
{
    std::unordered_map<ItemId, int, ItemId::ValueEqualityComparer, ItemId::ValueEqualityComparer> items(
        8, ItemId::ValueComparer, ItemId::ValueComparer);
    items[ItemId("Gem")] = 1;
    items[ItemId("Gem")] += 1;
    // A default-constructed id equals a null-valued one, so this entry is found again through
    // ItemId(nullptr).
    items[ItemId()] = 5;
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(items.at(ItemId("Gem")), 2);
    EXPECT_EQ(items.at(ItemId(nullptr)), 5);
    EXPECT_TRUE(ItemId::ValueComparer.Equals(ItemId(), ItemId(nullptr)));
    EXPECT_FALSE(ItemId::ValueComparer.Equals(ItemId("Gem"), ItemId("gem")));
}

TEST(ItemIdTest, DeclaresNoIds)
{
    EXPECT_TRUE(ItemId::GetAllItemIds().empty());
}

} // namespace
