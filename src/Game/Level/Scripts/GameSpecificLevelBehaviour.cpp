#include "Game/Level/Scripts/GameSpecificLevelBehaviour.h"

#include "Engine/Assets/ComponentRegistry.h"

LATTE_REGISTER_COMPONENT(Game::Scripts::Level::GameSpecificLevelBehaviour)
