/*
 * Reads one catalogue entry from its authored fields and holds it to the level limits. Single
 * numbers get their range as they are read; the rules that need finished values, the total spawn
 * time and the presence of a name, follow after the reads. Their failures go to the reader under
 * the field's name.
 */
#include "Game/Level/Data/LevelSpecification.h"

#include "Game/GameId/IdentifierFields.h"
#include "Game/Level/Data/LevelLimits.h"

#include <string>

namespace Game::Level::Data
{

void LevelSpecification::Reflect(Engine::FieldReader& reader)
{
    // The order is also the three-digit suffix of the level's name.
    reader.Field("LevelOrder", _levelOrder, Engine::Range::Between(0.0, 999.0))
        .Field("LevelName", _levelName)
        .Field("CoffeeSpawnInterval", _coffeeSpawnInterval,
               Engine::Range::Between(LevelLimits::MinSpawnInterval, LevelLimits::MaxSpawnInterval))
        .Field("SpawnType", _spawnType)
        .Field("TargetDeliveryCount", _targetDeliveryCount,
               Engine::Range::Between(1.0, LevelLimits::MaxTargetDeliveryCount));
    // Both factors can be in range while their product is not: 60 s times 15 is 900 and passes, 60
    // s times 16 is 960 and fails.
    const double spawnSeconds = static_cast<double>(_coffeeSpawnInterval) * _targetDeliveryCount;
    if (spawnSeconds > LevelLimits::MaxLevelSeconds)
    {
        reader.FailField("TargetDeliveryCount",
                         "CoffeeSpawnInterval times TargetDeliveryCount (" +
                             Engine::FormatNumber(spawnSeconds) + " s) must be at most " +
                             Engine::FormatNumber(LevelLimits::MaxLevelSeconds) +
                             " s, the time a level's spawns may take to reach its target; spawn more "
                             "often or ask for fewer deliveries");
    }
    if (!_levelName.HasValue())
    {
        reader.FailField("LevelName", "every level needs a LevelName such as \"Level003\"");
    }
}

} // namespace Game::Level::Data
