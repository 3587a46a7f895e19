/*
 * Reads the level base's authored fields, then the game's own goal hint, and registers the
 * component under its class.
 */
#include "Game/Level/Scripts/GameSpecificLevelBehaviour.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"

namespace Game::Scripts::Level
{

void GameSpecificLevelBehaviour::Reflect(Engine::FieldReader& reader)
{
    OrvikLevelBehaviourBase::Reflect(reader);
    reader.Field("_goalHint", _goalHint);
}

} // namespace Game::Scripts::Level

LATTE_REGISTER_COMPONENT(Game::Scripts::Level::GameSpecificLevelBehaviour)
