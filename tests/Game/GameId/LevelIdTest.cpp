/*
 * Checks which ids the level and coffee classes declare, and in what order, by copying each
 * enumeration into a vector and comparing it with an expected list.
 */
#include "Game/GameId/LevelId.h"
#include "Game/GameId/CoffeeId.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using Game::CoffeeSystem::Scripts::CoffeeId;
using Game::Scripts::Level::LevelId;

// Taking the range by const reference lets a temporary from GetAllIds() live until the copy is
// done.
std::vector<std::string> Collect(const auto& range)
{
    std::vector<std::string> values;
    for (const std::string& value : range)
    {
        values.push_back(value);
    }
    return values;
}

TEST(LevelIdTest, DeclaresLevel000ToLevel025InOrder)
{
    std::vector<std::string> expected;
    for (int number = 0; number <= 25; ++number)
    {
        char name[16];
        // Pads to three digits, so 7 becomes "Level007" and 25 becomes "Level025".
        std::snprintf(name, sizeof name, "Level%03d", number);
        expected.emplace_back(name);
    }
    // Any LevelId lists the class's declared ids, a fresh one as well as a declared one.
    EXPECT_EQ(Collect(LevelId("Other").GetAllIds()), expected);
    const auto ids = LevelId::Level007.GetAllIds();
    EXPECT_EQ(Collect(ids), expected);
    EXPECT_EQ(Collect(ids), expected) << "the enumeration can be walked again";
    EXPECT_EQ(LevelId::Level000.Value(), "Level000");
    EXPECT_EQ(LevelId::Level025.Value(), "Level025");
}

TEST(LevelIdTest, CoffeeIdDeclaresOnlyCoffee01)
{
    EXPECT_EQ(Collect(CoffeeId("Coffee99").GetAllIds()), std::vector<std::string>{"Coffee01"});
}

} // namespace
