/*
 * Finds an upgrade cost by scanning the rows for a matching level and throws if there is none.
 */
#include "Game/InventorySystem/Data/UpgradeSpecifications.h"

#include "Engine/Core/Exceptions.h"

#include <string>

namespace Game::InventorySystem::Scripts::Data
{

Game::Scripts::Data::ResourceData::Resource
UpgradeSpecifications::GetUpgradeCostOfLevel(std::int32_t level) const
{
    for (const LevelSpecification& row : LevelSpecifications)
    {
        // Matches the Level value, not the row's position, so rows may stand in any order.
        if (row.Level == level)
        {
            return row.UpgradeCost;
        }
    }
    throw Engine::ArgumentException("No entry for Level [" + std::to_string(level) +
                                    "] in [LevelSpecifications]");
}

} // namespace Game::InventorySystem::Scripts::Data
