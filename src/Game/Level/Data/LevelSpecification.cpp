#include "Game/Level/Data/LevelSpecification.h"

#include "Game/GameId/IdentifierFields.h"

namespace Game::Level::Data
{

void LevelSpecification::Reflect(Engine::FieldReader& reader)
{
    reader.Field("LevelOrder", _levelOrder)
        .Field("LevelName", _levelName)
        .Field("CoffeeSpawnInterval", _coffeeSpawnInterval)
        .Field("SpawnType", _spawnType)
        .Field("TargetDeliveryCount", _targetDeliveryCount);
}

} // namespace Game::Level::Data
