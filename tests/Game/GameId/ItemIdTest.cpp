#include "Game/GameId/ItemId.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <unordered_map>

namespace
{

template <class A, class B>
concept Comparable = requires(const A& a, const B& b)
{
    a == b;
};

using Game::Scripts::Data::Item::ItemId;

TEST(ItemIdTest, NullValueEqualsDefaultAndHashesToZero)
{
    EXPECT_TRUE(ItemId(nullptr) == ItemId());
    EXPECT_EQ(ItemId(nullptr).GetHashCode(), 0u);
    EXPECT_EQ(ItemId().GetHashCode(), 0u);
    EXPECT_TRUE(ItemId::ValueComparer.Equals(ItemId(), ItemId(nullptr)));
    EXPECT_FALSE(ItemId() == ItemId(""));
}

TEST(ItemIdTest, ComparesValuesOrdinally)
{
    EXPECT_EQ(ItemId("Sword"), ItemId(std::string("Sword")));
    EXPECT_NE(ItemId("Sword"), ItemId("sword"));
    EXPECT_EQ(ItemId("Sword").GetHashCode(), ItemId::ValueComparer.GetHashCode(ItemId("Sword")));
    const std::string text = ItemId("Sword");
    EXPECT_EQ(text, "Sword");
}

TEST(ItemIdTest, ValueComparerKeysAHashMap)
{
    std::unordered_map<ItemId, int, ItemId::ValueEqualityComparer, ItemId::ValueEqualityComparer> items(
        8, ItemId::ValueComparer, ItemId::ValueComparer);
    items[ItemId("Gem")] = 1;
    items[ItemId("Gem")] += 1;
    items[ItemId()] = 5;
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(items.at(ItemId("Gem")), 2);
    EXPECT_EQ(items.at(ItemId(nullptr)), 5);
}

TEST(ItemIdTest, DeclaresNoIds)
{
    EXPECT_TRUE(ItemId::GetAllItemIds().empty());
}

// An item id never silently turns into a plain string comparison.
static_assert(Comparable<ItemId, ItemId>);
static_assert(!Comparable<ItemId, std::string>);
static_assert(!std::is_convertible_v<std::string, ItemId>);

} // namespace
