/*
 * Tests random picks, unique picks and shuffles on vectors, arrays and spans. The fixture seeds
 * the application's random stream before each test, so the statistical checks give the same result
 * on every run. DrawsNothing compares the stream's state before and after a call, which pins down
 * the cases that must not consume randomness and so shift later draws.
 */
#include "Orvik/OrvikUtils/Runtime/Extensions/CollectionExtensions.h"

#include "Engine/Core/Random.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace
{

using OrvikUtils::Extensions::CollectionExtensions;

// Draws come from the running application's stream, so each test runs one.
class CollectionExtensionsTest : public Testing::EngineFixture
{
protected:
    // The base SetUp has to come first, because the seed goes into the stream of the application
    // it starts.
    void SetUp() override
    {
        EngineFixture::SetUp();
        Engine::Random::InitState(20240605u);
    }

    // True when the call left the application's stream where it was, i.e. drew nothing.
    template <class Action> static bool DrawsNothing(Action action)
    {
        // Takes a copy of the generator, so the state from before the action is still there to
        // compare afterwards.
        const Engine::Random::Generator before = Engine::Random::Shared();
        action();
        return Engine::Random::Shared() == before;
    }
};

TEST_F(CollectionExtensionsTest, RandomIndexCoversEveryPositionAndNothingElse)
{
    const std::vector<int> values{10, 20, 30, 40};
    std::set<int> seen;
    // With four positions, the chance that 400 even draws miss a given one is 0.75 to the power
    // 400, practically zero.
    for (int i = 0; i < 400; ++i)
    {
        const int index = CollectionExtensions::GetRandomIndex(values);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 4);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 4u);
}

// Index 0 is not a valid position in an empty collection, so a caller must check for emptiness
// before using it as a subscript.
TEST_F(CollectionExtensionsTest, EmptyCollectionGivesIndexZeroAndDefaultElementWithoutDrawing)
{
    const std::vector<std::string> empty;
    EXPECT_TRUE(DrawsNothing([&] { EXPECT_EQ(CollectionExtensions::GetRandomIndex(empty), 0); }));
    EXPECT_TRUE(
        DrawsNothing([&] { EXPECT_EQ(CollectionExtensions::GetRandomElement(empty), std::string{}); }));
    // The default element is value-initialised, which for a pointer type means null and not an
    // indeterminate value.
    const std::vector<const char*> noPointers;
    EXPECT_EQ(CollectionExtensions::GetRandomElement(noPointers), nullptr);
}

TEST_F(CollectionExtensionsTest, PicksRepeatWithTheSharedGeneratorSeed)
{
    const std::array<char, 5> letters{'a', 'b', 'c', 'd', 'e'};
    const auto drawSequence = [&]
    {
        std::string picks;
        for (int i = 0; i < 32; ++i)
        {
            picks += CollectionExtensions::GetRandomElement(letters);
        }
        return picks;
    };
    Engine::Random::InitState(5u);
    const std::string first = drawSequence();
    Engine::Random::InitState(5u);
    EXPECT_EQ(drawSequence(), first);
    // Two equal sequences would also come from a generator that is stuck on one value, so at least
    // one pick must differ from the first.
    EXPECT_NE(first.find_first_not_of(first[0]), std::string::npos) << "every pick was the same letter";
}

TEST_F(CollectionExtensionsTest, UniquePicksDependOnHowManyAreRequested)
{
    const std::vector<std::string> letters{"a", "b", "c"};
    struct Case
    {
        int Requested;
        std::size_t ExpectedCount;
    };
    for (const Case& testCase : {Case{5, 3}, Case{4, 3}, Case{3, 3}, Case{2, 2}, Case{0, 0}})
    {
        SCOPED_TRACE("requested " + std::to_string(testCase.Requested));
        const std::vector<std::string> picked =
            CollectionExtensions::GetUniqueRandomElements(letters, testCase.Requested);
        ASSERT_EQ(picked.size(), testCase.ExpectedCount);
        // A set drops repeats, so its size matches the number of picks only when all of them
        // differ.
        EXPECT_EQ(std::set<std::string>(picked.begin(), picked.end()).size(), picked.size())
            << "a letter repeats";
        for (const std::string& letter : picked)
        {
            EXPECT_NE(std::ranges::find(letters, letter), letters.end());
        }
    }
    // More requested than held: every element, in collection order and without drawing.
    EXPECT_TRUE(
        DrawsNothing([&] { EXPECT_EQ(CollectionExtensions::GetUniqueRandomElements(letters, 5), letters); }));
}

// Asking for exactly as many elements as are held still randomises the order; only asking for more
// returns the collection order.
TEST_F(CollectionExtensionsTest, UniquePicksOfAllElementsReachEveryOrder)
{
    const std::vector<int> values{1, 2, 3};
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 300; ++i)
    {
        std::vector<int> picked = CollectionExtensions::GetUniqueRandomElements(values, 3);
        // The pick is recorded before sorting, because sorting wipes out the order being counted.
        orders.insert(picked);
        std::ranges::sort(picked);
        ASSERT_EQ(picked, values);
    }
    // Three elements have 3! = 6 orders, and 300 even draws miss a given one with a chance of
    // (5/6) to the power 300.
    EXPECT_EQ(orders.size(), 6u);
}

// Unique refers to positions, not values: both 7s are separate elements, so picking all three must
// return each of them.
TEST_F(CollectionExtensionsTest, EqualValuesArePickedAsOftenAsTheyOccur)
{
    const std::vector<int> values{7, 7, 8};
    for (int i = 0; i < 50; ++i)
    {
        std::vector<int> picked = CollectionExtensions::GetUniqueRandomElements(values, 3);
        std::ranges::sort(picked);
        ASSERT_EQ(picked, values);
    }
}

TEST_F(CollectionExtensionsTest, NegativeUniquePickCountIsRejected)
{
    const std::vector<int> values{1, 2};
    EXPECT_THROW(CollectionExtensions::GetUniqueRandomElements(values, -1),
                 Engine::ArgumentOutOfRangeException);
}

TEST_F(CollectionExtensionsTest, ShuffleOfNoneOrOneElementChangesNothing)
{
    std::vector<int> none;
    std::vector<int> one{42};
    // The addresses are compared to show that Shuffle returns a reference to the collection it was
    // given, not a copy.
    EXPECT_TRUE(DrawsNothing([&] { EXPECT_EQ(&CollectionExtensions::Shuffle(none), &none); }));
    EXPECT_TRUE(DrawsNothing([&] { EXPECT_EQ(&CollectionExtensions::Shuffle(one), &one); }));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(one, std::vector<int>{42});
}

TEST_F(CollectionExtensionsTest, ShuffleWorksInPlaceOnSpans)
{
    std::array<int, 8> values{0, 1, 2, 3, 4, 5, 6, 7};
    // The span only views the array, so the shuffle has to write through it for values to change.
    std::span<int> view(values);
    CollectionExtensions::Shuffle(view);
    std::array<int, 8> sorted = values;
    std::ranges::sort(sorted);
    EXPECT_EQ(sorted, (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    // One order in 8! = 40320 is the original one, and the fixed seed keeps this outcome from
    // varying between runs.
    EXPECT_NE(values, sorted) << "eight elements came back in their original order";
}

// A biased shuffle (drawing k from the whole range, or from [0, n - 1)) skews or
// removes some orders; an unbiased one gives each of the 6 orders of 3 elements 1/6.
TEST_F(CollectionExtensionsTest, ShuffleGivesEveryOrderEvenly)
{
    constexpr int shuffles = 60000;
    std::map<std::vector<int>, int> orderCounts;
    for (int i = 0; i < shuffles; ++i)
    {
        std::vector<int> values{0, 1, 2};
        // Shuffle returns the vector it reordered, which becomes the map key under which that
        // order is counted.
        ++orderCounts[CollectionExtensions::Shuffle(values)];
    }
    // An order that never came up has no entry in the map, so the loop below could not notice that
    // it is missing.
    ASSERT_EQ(orderCounts.size(), 6u);
    for (const auto& [order, count] : orderCounts)
    {
        // Expected 10000 with a standard deviation near 91; a biased shuffle is off by 1000 or more.
        EXPECT_NEAR(count, shuffles / 6, 500) << order[0] << order[1] << order[2];
    }
}

} // namespace
