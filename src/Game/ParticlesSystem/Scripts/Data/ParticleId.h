// Identifier of a pooled particle effect: a 32-bit number with no names of its own;
// the particle configuration gives each of its entries one. Its text form is the number.
#pragma once

#include <cstdint>
#include <string>

namespace Game::ParticlesSystem::Scripts::Data
{

enum class ParticleId : std::int32_t
{
};

inline std::string ToString(ParticleId id)
{
    return std::to_string(static_cast<std::int32_t>(id));
}

} // namespace Game::ParticlesSystem::Scripts::Data
