// What every string identifier type promises, checked once over all of them: equality by
// ordinal value, the null value, hashing, conversion to text, and no silent comparison
// with plain strings. Type-specific promises live in each type's own test file.
#include "Game/GameId/CoffeeId.h"
#include "Game/GameId/ItemId.h"
#include "Game/GameId/LevelId.h"
#include "Game/GameId/ResourceType.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace
{

// Turns "does a == b compile?" into a compile-time bool. The expression is never evaluated, and a
// missing operator yields false instead of breaking the build, which lets the last test assert
// that a comparison does not exist.
template <class A, class B>
concept Comparable = requires(const A& a, const B& b)
{
    a == b;
};

template <class Id> class ValueIdTest : public ::testing::Test
{
};

using ValueIdTypes = ::testing::Types<Game::Scripts::Level::LevelId, Game::CoffeeSystem::Scripts::CoffeeId,
                                      Game::Scripts::Data::Item::ItemId, Game::ResourcesSystem::ResourceType>;
// Each TYPED_TEST below is instantiated once per listed type, with TypeParam naming it, so a type
// added to the list is held to all of these rules.
TYPED_TEST_SUITE(ValueIdTest, ValueIdTypes);

TYPED_TEST(ValueIdTest, EqualValuesAreEqualAndHashAlike)
{
    const TypeParam a("Mocha");
    // Goes through the optional-string constructor, where the line above uses a literal; both
    // routes must give the same id.
    const TypeParam b(std::optional<std::string>("Mocha"));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // The standard hash has to agree with the member, because unordered containers use it by
    // default.
    EXPECT_EQ(std::hash<TypeParam>{}(a), a.GetHashCode());
}

TYPED_TEST(ValueIdTest, ComparisonIsOrdinalAndCaseSensitive)
{
    // Each pair differs in just one respect: case, a trailing or leading space, or one side being
    // empty. Trimming or case folding in a comparison would fail here.
    const std::pair<const char*, const char*> different[] = {
        {"Mocha", "mocha"}, {"Mocha", "MOCHA"}, {"Mocha", "Mocha "}, {"Mocha", " Mocha"}, {"Mocha", ""}};
    for (const auto& [left, right] : different)
    {
        EXPECT_FALSE(TypeParam(left) == TypeParam(right)) << left << " / " << right;
        EXPECT_FALSE(TypeParam(left).Equals(TypeParam(right))) << left << " / " << right;
    }
}

TYPED_TEST(ValueIdTest, TheNullValueEqualsItselfHashesToZeroAndIsNotEmptyText)
{
    const TypeParam nullValued(nullptr);
    EXPECT_FALSE(nullValued.HasValue());
    EXPECT_EQ(nullValued.GetHashCode(), 0u);
    EXPECT_TRUE(nullValued == TypeParam(std::nullopt));
    EXPECT_FALSE(nullValued == TypeParam(""));
    EXPECT_TRUE(TypeParam("").HasValue());
    // Not every listed type has to offer a default constructor. For one without it, this branch is
    // discarded at compile time instead of failing to build.
    if constexpr (std::is_default_constructible_v<TypeParam>)
    {
        EXPECT_TRUE(TypeParam() == nullValued);
    }
}

TYPED_TEST(ValueIdTest, ConvertsToItsValue)
{
    const TypeParam id("Latte");
    const std::string text = id;
    EXPECT_EQ(text, "Latte");
    EXPECT_EQ(id.ToString(), "Latte");
    EXPECT_EQ(id.Value(), "Latte");
}

TYPED_TEST(ValueIdTest, KeysAHashMap)
{
    std::unordered_map<TypeParam, int> counts;
    counts[TypeParam("Cup")] += 1;
    counts[TypeParam(std::optional<std::string>("Cup"))] += 1;
    // The null value is a usable key of its own: two "Cup" increments and one null entry leave two
    // keys, holding 2 and 5.
    counts[TypeParam(nullptr)] += 5;
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts.at(TypeParam("Cup")), 2);
    EXPECT_EQ(counts.at(TypeParam(std::nullopt)), 5);
}

// These rules are checked while compiling, so breaking one stops the build. Only the way in from
// plain text must be explicit; the conversion from id to string stays implicit, as
// ConvertsToItsValue uses it.
TYPED_TEST(ValueIdTest, NeverComparesWithOrBecomesAPlainString)
{
    static_assert(Comparable<TypeParam, TypeParam>);
    static_assert(!Comparable<TypeParam, std::string>);
    static_assert(!Comparable<TypeParam, const char*>);
    static_assert(!std::is_convertible_v<std::string, TypeParam>);
    static_assert(!std::is_convertible_v<const char*, TypeParam>);
}

} // namespace
