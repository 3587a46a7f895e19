/*
 * Checks the weighted bag whose entries are a public list that callers fill and edit directly.
 * Draws take from the application's shared generator, which the fixture seeds before each test, so
 * frequencies and sequences repeat from run to run. Bulk draws write into a target the caller has
 * already sized, and the chance texts are worked out from the weights by UpdateChances.
 */
#include "Game/Utils/WeightedRandomBag.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Random.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

using Game::Scripts::Utils::WeightedRandomBag;
using Bag = WeightedRandomBag<std::string>;

// Only fills the list and works out no chances, which the test of the chance texts relies on.
Bag MakeBag(std::initializer_list<Bag::WeightedRandomEntry> entries)
{
    Bag bag;
    bag.Entries = entries;
    return bag;
}

// Draws come from the running application's stream, so each test runs one.
class WeightedRandomBagTest : public Testing::EngineFixture
{
protected:
    // Seeding follows the start of the application, so each test begins at the same point of the
    // stream whatever ran before it.
    void SetUp() override
    {
        EngineFixture::SetUp();
        Engine::Random::InitState(1234u);
    }
};

TEST_F(WeightedRandomBagTest, DrawsInProportionToWeight)
{
    const Bag bag = MakeBag({{"latte", 1.0f}, {"mocha", 3.0f}});
    constexpr int draws = 100000;
    int mochas = 0;
    for (int i = 0; i < draws; ++i)
    {
        const std::string& drawn = bag.GetOne();
        ASSERT_TRUE(drawn == "latte" || drawn == "mocha") << drawn;
        mochas += drawn == "mocha" ? 1 : 0;
    }
    // 3 in 4 expected; the standard deviation is about 0.14% of the draws, the bound 2%.
    EXPECT_NEAR(mochas, draws * 3 / 4, draws / 50);
}

TEST_F(WeightedRandomBagTest, ZeroWeightsAreNeverDrawnExceptAllZeroGivesTheFirst)
{
    // With a total weight of 0 there are no shares to draw by, and the first entry is the defined
    // answer instead of an error.
    const Bag allZero = MakeBag({{"first", 0.0f}, {"second", 0.0f}, {"third", 0.0f}});
    // The zero weight sits between two others, where a draw landing exactly on the border, 1 of a
    // total of 2, could pick it by mistake.
    const Bag zeroInMiddle = MakeBag({{"left", 1.0f}, {"never", 0.0f}, {"right", 1.0f}});
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(allZero.GetOne(), "first");
        ASSERT_NE(zeroInMiddle.GetOne(), "never");
    }
}

TEST_F(WeightedRandomBagTest, EmptyBagHasNoEntryToDraw)
{
    const Bag empty;
    EXPECT_FALSE(empty.HasEntry());
    EXPECT_TRUE(MakeBag({{"only", 1.0f}}).HasEntry());
    try
    {
        empty.GetOne();
        ADD_FAILURE() << "an empty bag returned an entry";
    }
    catch (const Engine::InvalidOperationException& exception)
    {
        EXPECT_STREQ(exception.what(), "Weighted random bag has no entry.");
    }
    // The target has room for the one draw asked for, so the exception can only come from the
    // empty bag.
    std::array<std::string, 1> target;
    EXPECT_THROW(empty.GetMany(1, target), Engine::InvalidOperationException);
}

TEST_F(WeightedRandomBagTest, DrawsRepeatWithTheSharedGeneratorSeed)
{
    // Two unrelated draws agree with probability 1/16 + 1/16 + 1/4 = 0.375, so 40 matches in a row
    // cannot be put down to chance.
    const Bag bag = MakeBag({{"a", 1.0f}, {"b", 1.0f}, {"c", 2.0f}});
    std::vector<std::string> first(40);
    std::vector<std::string> second(40);
    Engine::Random::InitState(99u);
    bag.GetMany(40, first);
    // Seeding again rewinds the stream; without it the second run would carry on where the first
    // stopped.
    Engine::Random::InitState(99u);
    bag.GetMany(40, second);
    EXPECT_EQ(first, second);
}

TEST_F(WeightedRandomBagTest, GetManyFillsOnlyTheRequestedPositions)
{
    const Bag bag = MakeBag({{"only", 2.0f}});
    // The "x" values mark positions that were not written, and a single entry makes the result
    // independent of the random stream.
    std::vector<std::string> target{"x", "x", "x", "x"};
    bag.GetMany(3, target);
    EXPECT_EQ(target, (std::vector<std::string>{"only", "only", "only", "x"}));

    // Too short: the positions that exist are filled before the failure.
    std::vector<std::string> shortTarget{"x", "x"};
    EXPECT_THROW(bag.GetMany(3, shortTarget), Engine::IndexOutOfRangeException);
    EXPECT_EQ(shortTarget, (std::vector<std::string>{"only", "only"}));
}

TEST_F(WeightedRandomBagTest, GetAllEntriesListsValuesInOrder)
{
    // Zero-weight entries are listed too, and the order is that of insertion, neither by weight
    // nor by name.
    const Bag bag = MakeBag({{"c", 0.0f}, {"a", 5.0f}, {"b", 1.0f}});
    EXPECT_EQ(bag.GetAllEntries(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_TRUE(Bag{}.GetAllEntries().empty());
}

TEST_F(WeightedRandomBagTest, ChancesShowEachEntrysShareOfTheTotal)
{
    Bag bag = MakeBag({{"latte", 1.0f}, {"mocha", 3.0f}});
    // Chance stays blank until UpdateChances is called.
    EXPECT_EQ(bag.Entries[0].Chance, "");
    bag.UpdateChances();
    EXPECT_EQ(bag.Entries[0].Chance, "25%");
    EXPECT_EQ(bag.Entries[1].Chance, "75%");

    // The total is 1 + 1 + 2 = 4 again, so the first share is unchanged, while the second must
    // drop from its old 75% to 25%.
    bag.Entries[1].Weight = 1.0f;
    bag.Entries.emplace_back("flat white", 2.0f);
    bag.UpdateChances();
    EXPECT_EQ(bag.Entries[0].Chance, "25%");
    EXPECT_EQ(bag.Entries[1].Chance, "25%");
    EXPECT_EQ(bag.Entries[2].Chance, "50%");

    // 1 in 1,000,000 must appear as a plain decimal, neither rounded to 0% nor written with an
    // exponent.
    Bag tiny = MakeBag({{"rare", 1.0f}, {"common", 999999.0f}});
    tiny.UpdateChances();
    EXPECT_EQ(tiny.Entries[0].Chance, "0.0001%");
}

} // namespace
