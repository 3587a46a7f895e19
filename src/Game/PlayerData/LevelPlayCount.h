// How many times one level was played, by level name. A plain value held in the
// player record's list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Game::Scripts::Data::Player
{

class LevelPlayCount
{
public:
    LevelPlayCount() = default;

    // Empty when the save held a null name.
    std::optional<std::string> WorldName;
    std::int32_t PlayCount = 0;
};

} // namespace Game::Scripts::Data::Player
