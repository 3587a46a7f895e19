// What a path is for in a level: spawned on by the random spawn rule, or reached only by
// switching from another path. Stored as a 32-bit integer; content may name the value.
#pragma once

#include "Engine/Assets/EnumNames.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::PathSystem::Scripts
{

enum class PathType : std::int32_t
{
    Entry = 0,
    Connection = 1,
};

} // namespace Game::PathSystem::Scripts

template <> struct Engine::EnumNames<Game::PathSystem::Scripts::PathType>
{
    static constexpr std::array<std::pair<Game::PathSystem::Scripts::PathType, std::string_view>, 2> Values{{
        {Game::PathSystem::Scripts::PathType::Entry, "Entry"},
        {Game::PathSystem::Scripts::PathType::Connection, "Connection"},
    }};
};
