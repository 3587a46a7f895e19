/*
 * Checks a weighted bag that keeps its entries in an array rented from a shared pool and gives it
 * back on disposal or destruction. The array can hold leftovers and may be longer than requested,
 * so the tests check that the bag goes by the number of entries added, not by what the array
 * contains. They also cover failing draws and adds, the share each weight gets, and the single
 * return of the array after a move.
 */
#include "Game/Utils/WeightedRandomBagRuntime.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Random.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Game::Scripts::Utils::WeightedRandomBagRuntime;
using Bag = WeightedRandomBagRuntime<std::string>;
using Pool = Orvik::OrvikUtils::Runtime::Collections::ArrayPool<Bag::WeightedRandomEntry>;

// Draws come from the running application's stream, so each test runs one.
class WeightedRandomBagRuntimeTest : public Testing::EngineFixture
{
protected:
    // The seed is set after the base SetUp because the stream belongs to the application. A fixed
    // seed makes the frequency checks below repeatable.
    void SetUp() override
    {
        EngineFixture::SetUp();
        Engine::Random::InitState(4321u);
    }
};

TEST_F(WeightedRandomBagRuntimeTest, DrawsOnlyAmongAddedEntries)
{
    // A disposed bag leaves its heavy entries in the pooled array; the next bag
    // for the same size rents that array and must not see them.
    {
        Bag previous(4);
        for (int i = 0; i < 4; ++i)
        {
            previous.AddEntryUnsafe("stale", 1000.0f);
        }
    }
    // Only two entries are added. If the other two slots still held "stale" and were counted, they
    // would have 2000 of a total weight of 2002 and win nearly every draw.
    Bag bag(4);
    bag.AddEntryUnsafe("espresso", 1.0f);
    bag.AddEntryUnsafe("cortado", 1.0f);
    int espressos = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const std::string& drawn = bag.GetOne();
        ASSERT_TRUE(drawn == "espresso" || drawn == "cortado") << drawn;
        espressos += drawn == "espresso" ? 1 : 0;
    }
    // Equal weights give 1000 expected; the standard deviation is about 22, so the bounds are some
    // nine deviations away.
    EXPECT_GT(espressos, 800);
    EXPECT_LT(espressos, 1200);
    EXPECT_EQ(bag.GetAllEntries(), (std::vector<std::string>{"espresso", "cortado"}));
}

TEST_F(WeightedRandomBagRuntimeTest, DrawsInProportionToWeight)
{
    Bag bag(2);
    bag.AddEntryUnsafe("latte", 1.0f);
    bag.AddEntryUnsafe("mocha", 3.0f);
    // GetMany writes into existing elements, so the vector gets its full size first. A position
    // left unwritten would be an empty string, counted neither as latte nor as mocha, and the sum
    // below would fall short.
    std::vector<std::string> draws(100000);
    bag.GetMany(static_cast<int>(draws.size()), draws);
    const auto mochas = std::count(draws.begin(), draws.end(), "mocha");
    const auto lattes = std::count(draws.begin(), draws.end(), "latte");
    EXPECT_EQ(mochas + lattes, 100000);
    EXPECT_NEAR(static_cast<double>(mochas), 75000.0, 2000.0);
}

TEST_F(WeightedRandomBagRuntimeTest, BagWithoutEntriesFailsToDraw)
{
    // The 3 is only room for entries; with none added the bag counts as empty.
    const Bag bag(3);
    try
    {
        bag.GetOne();
        ADD_FAILURE() << "an empty bag returned an entry";
    }
    catch (const Engine::InvalidOperationException& exception)
    {
        EXPECT_STREQ(exception.what(), "Weighted random bag has no entry.");
    }
    EXPECT_TRUE(bag.GetAllEntries().empty());
}

TEST_F(WeightedRandomBagRuntimeTest, AddingPastTheRentedArrayStoresNothing)
{
    Bag bag(1);
    int added = 0;
    try
    {
        // The rented array may be longer than asked for, so the loop adds until it is refused
        // instead of expecting the second add to fail. The counter rises only after a successful
        // add, so it equals the number of entries stored.
        for (; added < 1000; ++added)
        {
            bag.AddEntryUnsafe("cup " + std::to_string(added), 1.0f);
        }
        FAIL() << "a thousand entries fit an array rented for one";
    }
    catch (const Engine::IndexOutOfRangeException&)
    {
    }
    EXPECT_GE(added, 1);
    EXPECT_EQ(bag.GetAllEntries().size(), static_cast<std::size_t>(added));
    EXPECT_EQ(bag.GetAllEntries().back(), "cup " + std::to_string(added - 1));
}

TEST_F(WeightedRandomBagRuntimeTest, EntryArrayGoesBackToThePoolOnce)
{
    // Other tests may have left arrays of this size in the shared pool.
    const int pooledWhileRented = std::max(Pool::Shared().PooledCount(5) - 1, 0);
    {
        // Renting takes an array from the pool if one is there: a count of 2 becomes 1, while 0
        // stays 0 because a new array is made.
        Bag bag(5);
        EXPECT_EQ(Pool::Shared().PooledCount(5), pooledWhileRented);
        bag.AddEntryUnsafe("a", 1.0f);
        // Ownership of the array passes to the new bag, and the old one must return nothing when
        // it is destroyed.
        Bag moved = std::move(bag);
        EXPECT_EQ(moved.GetOne(), "a");
        moved.Dispose();
        // A disposed bag behaves as one with neither entries nor room: draws and adds fail with
        // the same exceptions as for an empty and a full bag.
        EXPECT_THROW(moved.GetOne(), Engine::InvalidOperationException);
        EXPECT_THROW(moved.AddEntryUnsafe("b", 1.0f), Engine::IndexOutOfRangeException);
    }
    // Disposed explicitly, then both the moved-from and the moved-to bag destroyed: returned once.
    EXPECT_EQ(Pool::Shared().PooledCount(5), pooledWhileRented + 1);
}

} // namespace
