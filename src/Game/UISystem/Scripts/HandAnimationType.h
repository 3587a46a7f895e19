// How the tutorial hand moves once it has been placed: still, or pulsing as if tapping.
#pragma once

#include "Engine/Assets/EnumNames.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::UISystem::Scripts
{

enum class HandAnimationType : std::int32_t
{
    None = 0,
    Click = 1,
};

} // namespace Game::UISystem::Scripts

template <> struct Engine::EnumNames<Game::UISystem::Scripts::HandAnimationType>
{
    static constexpr std::array<std::pair<Game::UISystem::Scripts::HandAnimationType, std::string_view>, 2>
        Values{{
            {Game::UISystem::Scripts::HandAnimationType::None, "None"},
            {Game::UISystem::Scripts::HandAnimationType::Click, "Click"},
        }};
};
