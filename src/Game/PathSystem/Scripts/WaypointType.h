// What a waypoint of a path does to an agent travelling it (PathAgent turns these into
// world-space stop, detection-off and exit points when it is given the path).
// Stored as a 32-bit integer; content may name the value.
#pragma once

#include "Engine/Assets/EnumNames.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::PathSystem::Scripts
{

enum class WaypointType : std::int32_t
{
    Continue = 0,    // nothing happens here
    WayToExit = 1,   // the agent's obstacle detection switches off here
    Stop = 2,        // the agent holds here until it is released
    WaitForExit = 3, // holds here; detection switches off a quarter unit on toward the next waypoint
    Exit = 4,        // the agent raises ReachedToExit while it sits here
};

} // namespace Game::PathSystem::Scripts

template <> struct Engine::EnumNames<Game::PathSystem::Scripts::WaypointType>
{
    static constexpr std::array<std::pair<Game::PathSystem::Scripts::WaypointType, std::string_view>, 5>
        Values{{
            {Game::PathSystem::Scripts::WaypointType::Continue, "Continue"},
            {Game::PathSystem::Scripts::WaypointType::WayToExit, "WayToExit"},
            {Game::PathSystem::Scripts::WaypointType::Stop, "Stop"},
            {Game::PathSystem::Scripts::WaypointType::WaitForExit, "WaitForExit"},
            {Game::PathSystem::Scripts::WaypointType::Exit, "Exit"},
        }};
};
