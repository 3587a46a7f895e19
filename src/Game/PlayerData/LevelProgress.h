// One completed level in the player record. A plain value; the record keeps at
// most one per level.
#pragma once

#include "Game/GameId/LevelId.h"

#include <optional>

namespace Game::Scripts::Data::Player
{

class LevelProgress
{
public:
    explicit LevelProgress(std::optional<Game::Scripts::Level::LevelId> levelName)
        : LevelName(std::move(levelName))
    {
    }

    // Empty when the save held no level (null or missing).
    std::optional<Game::Scripts::Level::LevelId> LevelName;
};

} // namespace Game::Scripts::Data::Player
