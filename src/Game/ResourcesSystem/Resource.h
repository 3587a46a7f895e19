// One amount of one resource type, passed around by value (a price, a reward,
// one row of the upgrade table).
#pragma once

#include "Game/GameId/ResourceType.h"

#include <cstdint>
#include <utility>

namespace Game::Scripts::Data::ResourceData
{

struct Resource
{
    Resource() = default;
    Resource(Game::ResourcesSystem::ResourceType type, std::int32_t amount)
        : Type(std::move(type)), Amount(amount)
    {
    }

    Game::ResourcesSystem::ResourceType Type;
    std::int32_t Amount = 0;

    bool operator==(const Resource&) const = default;
};

} // namespace Game::Scripts::Data::ResourceData
