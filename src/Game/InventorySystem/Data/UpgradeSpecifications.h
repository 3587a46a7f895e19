// The item upgrade table, authored with the game's content: one row per item
// level with the fragments it needs and what the upgrade costs. Owned by the
// item configuration; returned costs are copies.
#pragma once

#include "Game/ResourcesSystem/Resource.h"

#include <cstdint>
#include <vector>

namespace Game::InventorySystem::Scripts::Data
{

class UpgradeSpecifications
{
public:
    struct LevelSpecification
    {
        std::int32_t Level = 0;
        std::int32_t RequiredFragmentAmount = 0;
        Game::Scripts::Data::ResourceData::Resource UpgradeCost;
    };

    std::vector<LevelSpecification> LevelSpecifications;

    // The cost of the first row for `level`; ArgumentException when no row has it.
    Game::Scripts::Data::ResourceData::Resource GetUpgradeCostOfLevel(std::int32_t level) const;
};

} // namespace Game::InventorySystem::Scripts::Data
