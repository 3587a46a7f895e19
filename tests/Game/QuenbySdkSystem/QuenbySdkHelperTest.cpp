// A level's text becomes its mission number: the digits after "Level", plus one.
#include "Game/QuenbySdkSystem/QuenbySdkHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace
{

using Game::QuenbySdkSystem::QuenbySdkHelper;

TEST(QuenbySdkHelperTest, MissionNumberIsTheLevelNumberPlusOne)
{
    // The digits are read as a number, so "Level025" gives 25 + 1 = 26 and the number of digits is
    // free. The prefix must match exactly and only digits may follow. In "Level2147483647" the
    // number itself fits an int, but adding one would overflow, so there is no result.
    const struct
    {
        std::string_view Text;
        std::optional<int> Expected;
    } cases[] = {
        {"Level000", 1},
        {"Level003", 4},
        {"Level025", 26},
        {"Level7", 8},
        {"Level", std::nullopt},
        {"", std::nullopt},
        {"Level00x", std::nullopt},
        {"Level-01", std::nullopt},
        {"level001", std::nullopt},
        {"../Level001", std::nullopt},
        {"Level99999999999", std::nullopt},
        {"Level2147483647", std::nullopt},
    };
    for (const auto& entry : cases)
    {
        EXPECT_EQ(QuenbySdkHelper::MissionNumberOf(entry.Text), entry.Expected) << entry.Text;
    }
}

} // namespace
