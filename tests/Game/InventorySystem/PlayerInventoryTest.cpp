/*
 * Checks how an inventory turns additions into entries: a stackable item gathers in one entry,
 * while any other item opens a new entry with its own instance id. The catalogue is passed to each
 * addition, because it alone knows which kind an item is. Entries are then read, changed or
 * removed by instance id, or by item id where the first match counts. Each successful change
 * raises Updated, which the fixture counts, and amounts stop at the largest 32-bit value instead
 * of wrapping.
 */
#include "Game/InventorySystem/PlayerInventory.h"

#include "Game/InventorySystem/Data/ItemConfiguration.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace
{

using Game::InventorySystem::Scripts::PlayerInventory;
using Game::InventorySystem::Scripts::Data::ItemConfiguration;
using Game::ResourcesSystem::ResourceContainer;
using Game::ResourcesSystem::ResourceType;
using Game::Scripts::Data::Item::ItemId;
using Game::Scripts::Data::Item::ItemSpecification;
using Game::Scripts::Data::ResourceData::Resource;

struct TestItem final : ItemSpecification
{
    TestItem(const char* id, bool stackable)
    {
        Id = ItemId(id);
        IsStackable = stackable;
    }
};

// An inventory over a catalogue with one stackable and one single item.
class PlayerInventoryTest : public ::testing::Test
{
protected:
    PlayerInventoryTest()
    {
        Catalogue.Initialize();
        Catalogue.AddItemSpecification(std::make_shared<TestItem>("Fragment", true));
        Catalogue.AddItemSpecification(std::make_shared<TestItem>("Sword", false));
        // Counts the notifications, so that tests can check that a change raised one and a failure
        // none.
        Inventory.Updated.Add([this] { ++Updates; });
    }

    const ItemId Fragment{"Fragment"};
    const ItemId Sword{"Sword"};
    ItemConfiguration Catalogue;
    PlayerInventory Inventory;
    int Updates = 0;
};

TEST_F(PlayerInventoryTest, StackableItemsGatherInOneEntry)
{
    // Starts the entry at amount 2 and level 1. The next call adds 3 to it, giving 5, and its
    // level 4 is ignored; it returns the same id and uses up no new one.
    const auto first = Inventory.AddItem(Catalogue, Fragment, 2, 1);
    const auto second = Inventory.AddItem(Catalogue, Fragment, 3, 4);
    EXPECT_EQ(first, second);
    ASSERT_EQ(Inventory.Items().size(), 1u);
    EXPECT_EQ(Inventory.GetItem(first).Amount(), 5);
    EXPECT_EQ(Inventory.GetItem(first).Level(), 1) << "stacking keeps the entry's level";
    EXPECT_EQ(Inventory.CurrentInstanceId(), 1u);
    EXPECT_EQ(Updates, 2);
}

TEST_F(PlayerInventoryTest, OtherItemsGetANewEntryAndIdEachTime)
{
    const auto first = Inventory.AddItem(Catalogue, Sword, 1, 1);
    const auto second = Inventory.AddItem(Catalogue, Sword, 1, 2);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(Inventory.Items().size(), 2u);
    // Asked by item id, the amount is the sum over both entries, 1 + 1.
    EXPECT_EQ(Inventory.GetItemAmount(Sword), 2);
    EXPECT_EQ(Inventory.GetItemIdOf(second), Sword);

    // Ids are never reused, not even the highest one after its removal.
    Inventory.RemoveItemUnsafe(second);
    EXPECT_EQ(Inventory.AddItem(Catalogue, Sword, 1, 1), second + 1);
    EXPECT_THROW(Inventory.AddItem(Catalogue, ItemId("Unknown"), 1, 1), Engine::KeyNotFoundException);
}

// The entry goes when nothing or less would be left: 5 - 5 and 3 - 5 both remove it, so no
// negative amount remains, while 7 - 5 keeps 2. A negative removal is not refused and adds: 3 -
// (-2) gives 5.
TEST_F(PlayerInventoryTest, RemoveByItemIdTakesFromTheFirstEntry)
{
    struct Case
    {
        std::int32_t Owned;
        std::int32_t Removed;
        bool EntryStays;
        std::int32_t Left;
    };
    const Case cases[] = {{5, 5, false, 0}, {7, 5, true, 2}, {3, 5, false, 0}, {3, -2, true, 5}};
    for (const Case& c : cases)
    {
        // A fresh inventory for each row, so that what one case leaves behind does not stack with
        // the next.
        PlayerInventory inventory;
        inventory.AddItem(Catalogue, Fragment, c.Owned, 1);
        inventory.RemoveItemUnsafe(Fragment, c.Removed);
        EXPECT_EQ(inventory.Items().size(), c.EntryStays ? 1u : 0u) << c.Owned << " - " << c.Removed;
        EXPECT_EQ(inventory.GetItemAmount(Fragment), c.Left) << c.Owned << " - " << c.Removed;
    }
}

TEST_F(PlayerInventoryTest, MissingItemsFailNamingWhatWasAsked)
{
    Inventory.AddItem(Catalogue, Sword, 1, 1);
    // Taken after the one successful addition, so any later difference comes from a call that
    // failed.
    const int before = Updates;
    try
    {
        Inventory.RemoveItemUnsafe(Fragment, 1);
        FAIL();
    }
    catch (const Engine::ArgumentOutOfRangeException& error)
    {
        EXPECT_STREQ(error.what(), "There is no item in inventory with item id Fragment");
    }
    try
    {
        // The explicit type picks the removal by instance id, which takes no amount.
        Inventory.RemoveItemUnsafe(std::uint64_t{42});
        FAIL();
    }
    catch (const Engine::ArgumentOutOfRangeException& error)
    {
        EXPECT_STREQ(error.what(), "There is no item in inventory with instance id 42");
    }
    // Wrapped as functions so that three different calls share one check. Setting a level is among
    // them because it looks the entry up in the same way.
    for (const auto& lookup : {std::function<void()>([&] { (void)Inventory.GetItem(42); }),
                               std::function<void()>([&] { (void)Inventory.GetItemIdOf(42); }),
                               std::function<void()>([&] { Inventory.SetItemLevelUnsafe(42, 3); })})
    {
        try
        {
            lookup();
            ADD_FAILURE();
        }
        catch (const Engine::ArgumentException& error)
        {
            EXPECT_STREQ(error.what(), "There is no item in inventory with instance id 42");
        }
    }
    EXPECT_EQ(Updates, before) << "a failed change raises nothing";
    EXPECT_EQ(Inventory.Items().size(), 1u);
}

TEST_F(PlayerInventoryTest, AmountsSumAndSaturate)
{
    Inventory.AddItem(Catalogue, Sword, 2, 1);
    Inventory.AddItem(Catalogue, Fragment, 1, 1);
    Inventory.AddItem(Catalogue, Sword, 3, 1);
    EXPECT_EQ(Inventory.GetItemAmount(Sword), 5);
    // An item that is not held counts as zero and does not throw, even when the catalogue does not
    // know it either.
    EXPECT_EQ(Inventory.GetItemAmount(ItemId("None")), 0);

    // Adding the maximum to the 1 already stacked would overflow, so the entry stays at the
    // maximum.
    const auto stack = Inventory.AddItem(Catalogue, Fragment, std::numeric_limits<std::int32_t>::max(), 1);
    EXPECT_EQ(Inventory.GetItem(stack).Amount(), std::numeric_limits<std::int32_t>::max());
    // Here no single entry overflows: the Swords are separate entries of 2, 3 and the maximum, and
    // it is their sum that is capped.
    Inventory.AddItem(Catalogue, Sword, std::numeric_limits<std::int32_t>::max(), 1);
    EXPECT_EQ(Inventory.GetItemAmount(Sword), std::numeric_limits<std::int32_t>::max());
}

TEST_F(PlayerInventoryTest, InitializeForwardsCurrencyChangesUntilTheInventoryGoes)
{
    // Currencies must be set first; without them there is nothing to subscribe to.
    EXPECT_THROW(Inventory.Initialize(), Engine::InvalidOperationException);

    // Created outside the block below and held here as well, so it is still alive when the
    // inventory is destroyed.
    auto currencies = std::make_shared<ResourceContainer>();
    {
        PlayerInventory inventory;
        int updates = 0;
        inventory.Updated.Add([&] { ++updates; });
        inventory.SetCurrencies(currencies);
        currencies->Add(Resource(ResourceType::Coin, 1));
        EXPECT_EQ(updates, 0) << "nothing is forwarded before Initialize";
        inventory.Initialize();
        // Repeating the call is allowed. A second subscription would make the next change count as
        // 2.
        inventory.Initialize();
        currencies->Add(Resource(ResourceType::Coin, 1));
        EXPECT_EQ(updates, 1) << "a second Initialize does not subscribe twice";
    }
    // The container outlives the inventory; its event must not call into the dead one.
    EXPECT_EQ(currencies->Updated.Count(), 0u);
    // With a subscription left behind, this would call into the destroyed inventory.
    currencies->Add(Resource(ResourceType::Coin, 1));
}

TEST_F(PlayerInventoryTest, SetItemLevelChangesOnlyThatEntry)
{
    const auto first = Inventory.AddItem(Catalogue, Sword, 1, 1);
    // Same item and same level as the first, so only the instance id can tell the two apart.
    const auto second = Inventory.AddItem(Catalogue, Sword, 1, 1);
    Inventory.SetItemLevelUnsafe(second, 7);
    EXPECT_EQ(Inventory.GetItem(first).Level(), 1);
    EXPECT_EQ(Inventory.GetItem(second).Level(), 7);
}

} // namespace
