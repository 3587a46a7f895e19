#include "Game/Level/Data/LevelSpecification.h"

#include "Game/GameId/IdentifierFields.h"

namespace Game::Level::Data
{

void LevelSpecification::Reflect(Engine::FieldReader& reader)
{
    // The order is also the three-digit suffix of the level's name.
    reader.Field("LevelOrder", _levelOrder, Engine::Range::Between(0.0, 999.0))
        .Field("LevelName", _levelName)
        .Field("CoffeeSpawnInterval", _coffeeSpawnInterval, Engine::Range::Above(0.0))
        .Field("SpawnType", _spawnType)
        .Field("TargetDeliveryCount", _targetDeliveryCount, Engine::Range::AtLeast(1.0));
    if (!_levelName.HasValue())
    {
        reader.FailField("LevelName", "every level needs a LevelName such as \"Level003\"");
    }
}

} // namespace Game::Level::Data
