/*
 * Checks that a resource type built from text equals and hashes like the predeclared constant, and
 * that walking the declared types yields Coin and nothing else.
 */
#include "Game/GameId/ResourceType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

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

} // namespace
