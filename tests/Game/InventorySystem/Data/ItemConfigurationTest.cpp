/*
 * Checks the item catalogue as a store of specifications found by id and, on request, by concrete
 * type. Initialize must come before the first entry, and calling it again empties the catalogue.
 * The fixture adds a Sword and a Shard of different types, so every question about type has a
 * right and a wrong answer to try. Upgrade costs sit in a separate table of the same object,
 * searched row by row.
 */
#include "Game/InventorySystem/Data/ItemConfiguration.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Game::InventorySystem::Scripts::Data::ItemConfiguration;
using Game::ResourcesSystem::ResourceType;
using Game::Scripts::Data::Item::ItemId;
using Game::Scripts::Data::Item::ItemSpecification;
using Game::Scripts::Data::ResourceData::Resource;

// Adds nothing to the base: the two kinds differ only in their type, which is all the type checks
// can go by.
struct Weapon final : ItemSpecification
{
};
struct Fragment final : ItemSpecification
{
};

// Takes the base pointer so that one helper fills any kind, and returns the same object. The icon
// follows from the id: "Sword" gives "Sprites/Sword".
std::shared_ptr<ItemSpecification> Make(std::shared_ptr<ItemSpecification> item, const char* id,
                                        bool stackable)
{
    item->Id = ItemId(id);
    item->IsStackable = stackable;
    item->Icon = std::string("Sprites/") + id;
    return item;
}

class ItemConfigurationTest : public ::testing::Test
{
protected:
    ItemConfigurationTest()
    {
        Configuration.Initialize();
        Configuration.AddItemSpecification(Make(std::make_shared<Weapon>(), "Sword", false));
        Configuration.AddItemSpecification(Make(std::make_shared<Fragment>(), "Shard", true));
    }
    ItemConfiguration Configuration;
};

TEST_F(ItemConfigurationTest, LooksItemsUpByValueAndKind)
{
    // Built from a separate string, so the lookup succeeds only if ids compare by content.
    const ItemId sword(std::string("Sword"));
    EXPECT_FALSE(Configuration.IsStackable(sword));
    EXPECT_TRUE(Configuration.IsStackable(ItemId("Shard")));
    EXPECT_EQ(Configuration.GetIconOf(sword), "Sprites/Sword");
    EXPECT_TRUE(Configuration.IsTypeOf<Weapon>(sword));
    EXPECT_FALSE(Configuration.IsTypeOf<Fragment>(sword));
    // An unknown id is simply not of the type; asking whether it is stackable throws instead.
    EXPECT_FALSE(Configuration.IsTypeOf<Weapon>(ItemId("Missing")));

    const Fragment* fragment = nullptr;
    EXPECT_TRUE(Configuration.TryGetItemSpecification(ItemId("Shard"), fragment));
    EXPECT_EQ(fragment->Id, ItemId("Shard"));
    // A failed attempt also clears the result, which still pointed to the Shard from the call
    // before.
    EXPECT_FALSE(Configuration.TryGetItemSpecification(sword, fragment));
    EXPECT_EQ(fragment, nullptr);

    EXPECT_NO_THROW((void)Configuration.GetSpecificationOfItem<Weapon>(sword));
    EXPECT_THROW((void)Configuration.GetSpecificationOfItem<Fragment>(sword), Engine::InvalidCastException);
}

TEST_F(ItemConfigurationTest, MissingOrRepeatedItemsFail)
{
    try
    {
        (void)Configuration.IsStackable(ItemId("Missing"));
        FAIL();
    }
    catch (const Engine::KeyNotFoundException& error)
    {
        EXPECT_STREQ(error.what(), "No entry for ItemId [Missing] in [AllItems]");
    }
    // Differs from the first Sword in being stackable, so the next check can tell which of the two
    // was kept.
    EXPECT_THROW(Configuration.AddItemSpecification(Make(std::make_shared<Weapon>(), "Sword", true)),
                 Engine::ArgumentException);
    EXPECT_FALSE(Configuration.IsStackable(ItemId("Sword"))) << "the first entry stays";
    EXPECT_THROW(Configuration.AddItemSpecification(nullptr), Engine::ArgumentException);

    Configuration.Initialize();
    EXPECT_THROW((void)Configuration.IsStackable(ItemId("Sword")), Engine::KeyNotFoundException);
}

TEST_F(ItemConfigurationTest, UpgradeCostComesFromTheFirstMatchingRow)
{
    auto& rows = Configuration.GetUpgradeSpecifications().LevelSpecifications;
    rows.push_back({1, 10, Resource(ResourceType::Coin, 100)});
    rows.push_back({2, 20, Resource(ResourceType::Coin, 250)});
    // Repeats level 2 at another price: the search stops at the row before it, so 250 is found and
    // 999 is never reached.
    rows.push_back({2, 30, Resource(ResourceType::Coin, 999)});
    EXPECT_EQ(Configuration.GetUpgradeCostOfLevel(2), Resource(ResourceType::Coin, 250));
    // One below the rows, one above and one negative: a level must match exactly and is not moved
    // to the nearest row.
    for (const int level : {0, 3, -1})
    {
        try
        {
            (void)Configuration.GetUpgradeCostOfLevel(level);
            ADD_FAILURE() << level;
        }
        catch (const Engine::ArgumentException& error)
        {
            EXPECT_EQ(std::string(error.what()),
                      "No entry for Level [" + std::to_string(level) + "] in [LevelSpecifications]");
        }
    }
}

} // namespace
