// The vibration a piece of content asks for by name ("None", "Light", "Heavy"); the haptic
// controller turns it into the matching preset while the player's vibration toggle is on.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::HapticSystem::Controllers
{

enum class HapticFeel : std::uint8_t
{
    None,
    Light,
    Heavy,
};

inline constexpr std::array<std::pair<HapticFeel, std::string_view>, 3> AllHapticFeels{{
    {HapticFeel::None, "None"},
    {HapticFeel::Light, "Light"},
    {HapticFeel::Heavy, "Heavy"},
}};

} // namespace Game::HapticSystem::Controllers

namespace Engine
{
template <class E> struct EnumNames;
template <> struct EnumNames<Game::HapticSystem::Controllers::HapticFeel>
{
    static constexpr auto Values = Game::HapticSystem::Controllers::AllHapticFeels;
};
} // namespace Engine
