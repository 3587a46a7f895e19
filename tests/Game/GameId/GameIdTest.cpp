/*
 * Pins down how string identifiers compare, hash and convert, using level and coffee ids as two
 * classes over one base. Two notions of equality run side by side: the operators and the shared
 * ValueComparer demand the same class and the same text, while Equals called on an id looks at the
 * text alone. Hash codes must agree with the stricter notion, since the last test uses the ids as
 * keys of hash containers. Absent ids and ids holding a null value are treated as separate cases.
 */
#include "Game/GameId/CoffeeId.h"
#include "Game/GameId/LevelId.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace
{

using Game::CoffeeSystem::Scripts::CoffeeId;
using Game::Scripts::GameId;
using Game::Scripts::Level::LevelId;

TEST(GameIdTest, FreshInstanceEqualsPredeclaredOneInEveryForm)
{
    const LevelId fresh("Level003");
    EXPECT_TRUE(fresh == LevelId::Level003);
    EXPECT_FALSE(fresh != LevelId::Level003);
    EXPECT_TRUE(fresh.Equals(LevelId::Level003));
    EXPECT_TRUE(fresh.Equals(&LevelId::Level003));
    EXPECT_TRUE(GameId::ValueComparer.Equals(&fresh, &LevelId::Level003));
    EXPECT_EQ(fresh.GetHashCode(), LevelId::Level003.GetHashCode());
    EXPECT_EQ(GameId::ValueComparer.GetHashCode(fresh), LevelId::Level003.GetHashCode());
}

TEST(GameIdTest, DifferentClassesWithSameValueAreEqualOnlyByTypedEquals)
{
    const LevelId level("Shared");
    const CoffeeId coffee("Shared");
    EXPECT_FALSE(level == coffee);
    EXPECT_TRUE(level != coffee);
    EXPECT_FALSE(GameId::ValueComparer.Equals(&level, &coffee));
    EXPECT_TRUE(level.Equals(coffee));
    EXPECT_TRUE(coffee.Equals(&level));
}

TEST(GameIdTest, ComparisonIsOrdinalAndCaseSensitive)
{
    EXPECT_NE(LevelId("level003"), LevelId::Level003);
    EXPECT_FALSE(LevelId("level003").Equals(LevelId::Level003));
    EXPECT_NE(LevelId("Level003 "), LevelId::Level003);
}

// Empty optionals and null pointers play the missing id here. Two missing ones are equal, and a
// missing one never equals a real id, whichever side it stands on.
TEST(GameIdTest, NullReferencesAndNullValues)
{
    const std::optional<LevelId> none;
    const std::optional<LevelId> alsoNone;
    EXPECT_TRUE(none == alsoNone);
    EXPECT_FALSE(none == LevelId::Level001);
    EXPECT_FALSE(std::optional<LevelId>(LevelId::Level001) == none);

    EXPECT_FALSE(LevelId::Level001.Equals(static_cast<const GameId*>(nullptr)));
    EXPECT_TRUE(GameId::ValueComparer.Equals(nullptr, nullptr));
    EXPECT_FALSE(GameId::ValueComparer.Equals(&LevelId::Level001, nullptr));
    EXPECT_FALSE(GameId::ValueComparer.Equals(nullptr, &LevelId::Level001));

    // An identifier whose value is null equals another null-valued one of its
    // class, hashes to 0, and is not the same as one holding "".
    const LevelId nullValued(nullptr);
    EXPECT_FALSE(nullValued.HasValue());
    EXPECT_EQ(nullValued.GetHashCode(), 0u);
    EXPECT_EQ(nullValued, LevelId(std::nullopt));
    EXPECT_NE(nullValued, LevelId(""));
    // Even with no text on either side, the class still decides.
    EXPECT_NE(LevelId(nullptr), CoffeeId(nullptr));
}

TEST(GameIdTest, ConvertsToItsValue)
{
    const std::string text = LevelId::Level012;
    EXPECT_EQ(text, "Level012");
    EXPECT_EQ(LevelId::Level012.ToString(), "Level012");
    EXPECT_EQ(CoffeeId::Coffee01.Value(), "Coffee01");
}

TEST(GameIdTest, WorksAsKeyOfHashContainers)
{
    std::unordered_map<LevelId, int> byLevel;
    byLevel[LevelId::Level002] = 2;
    // A fresh id finds the entry made with the predeclared one, so 2 + 1 gives 3 under a single
    // key.
    byLevel[LevelId("Level002")] += 1;
    EXPECT_EQ(byLevel.size(), 1u);
    EXPECT_EQ(byLevel.at(LevelId::Level002), 3);

    // With the value comparer, one container can hold identifiers of several classes apart.
    std::unordered_set<std::reference_wrapper<const GameId>, GameId::ValueEqualityComparer,
                       GameId::ValueEqualityComparer>
        ids;
    const LevelId level("Same");
    const CoffeeId coffee("Same");
    const LevelId levelAgain("Same");
    ids.insert(level);
    // The set holds references, so the ids are named locals. The coffee id stays apart from the
    // level id despite equal text, while levelAgain matches the first entry, leaving two.
    ids.insert(coffee);
    ids.insert(levelAgain);
    EXPECT_EQ(ids.size(), 2u);
}

} // namespace
