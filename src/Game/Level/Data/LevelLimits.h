// The limits a level and its catalogue entry must stay within, beside the engine's own
// (Engine/Assets/ContentLimits.h), so that no authored level makes a frame or a play-through
// cost more than a fixed multiple of the shipped levels:
//   paths       a level holds at most MaxPaths (32) paths;
//   zones       a level holds at most MaxZones (64) wait zones (switch, connection, refill);
//   customers   a customer queue lists at most MaxCustomers (64) customers;
//   targets     a catalogue entry asks for 1 to MaxTargetDeliveryCount (64) deliveries;
//   intervals   cups spawn every MinSpawnInterval (0.5 s) to MaxSpawnInterval (60 s), and the
//               interval times the target stays within MaxLevelSeconds (900 s), the time the
//               spawns alone may take to reach the target (the built-in player's time limit is
//               a multiple of it).
// The level check (LevelValidator) and the catalogue's reader refuse content past them with the
// file, the JSON pointer and the limit, at load as in the asset check.
#pragma once

namespace Game::Level::Data::LevelLimits
{

inline constexpr int MaxPaths = 32;
inline constexpr int MaxZones = 64;
inline constexpr int MaxCustomers = 64;
inline constexpr int MaxTargetDeliveryCount = 64;
inline constexpr double MinSpawnInterval = 0.5;
inline constexpr double MaxSpawnInterval = 60.0;
inline constexpr double MaxLevelSeconds = 900.0;

} // namespace Game::Level::Data::LevelLimits
