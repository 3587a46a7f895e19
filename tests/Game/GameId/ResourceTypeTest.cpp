#include "Game/GameId/ResourceType.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace
{

template <class A, class B>
concept Comparable = requires(const A& a, const B& b)
{
    a == b;
};

using Game::ResourcesSystem::ResourceType;

TEST(ResourceTypeTest, CoinIsTheDeclaredCurrency)
{
    EXPECT_EQ(static_cast<std::string>(ResourceType::Coin), "Coin");
    EXPECT_EQ(ResourceType("Coin"), ResourceType::Coin);
    EXPECT_EQ(ResourceType("Coin").GetHashCode(), ResourceType::Coin.GetHashCode());
    std::vector<std::string> declared;
    for (const std::string& value : ResourceType::GetAllResourceTypes())
    {
        declared.push_back(value);
    }
    EXPECT_EQ(declared, std::vector<std::string>{"Coin"});
}

TEST(ResourceTypeTest, LetterCaseMatters)
{
    EXPECT_NE(ResourceType("coin"), ResourceType::Coin);
    EXPECT_NE(ResourceType("COIN"), ResourceType::Coin);
}

TEST(ResourceTypeTest, NullValue)
{
    EXPECT_EQ(ResourceType(), ResourceType(nullptr));
    EXPECT_EQ(ResourceType().GetHashCode(), 0u);
    EXPECT_NE(ResourceType(), ResourceType(""));
}

// A string is not a resource type: comparing one with the other does not compile.
static_assert(Comparable<ResourceType, ResourceType>);
static_assert(!Comparable<ResourceType, std::string>);
static_assert(!Comparable<ResourceType, const char*>);

} // namespace
