// The game's level root: every level template's root carries it. It adds nothing to
// the studio's level base; it is the class the level manager hands out as CurrentLevel.
#pragma once

#include "Orvik/OrvikGameCycle/Runtime/Scripts/OrvikLevelBehaviourBase.h"

namespace Game::Scripts::Level
{

class GameSpecificLevelBehaviour final
    : public Orvik::OrvikGameCycle::Runtime::Scripts::OrvikLevelBehaviourBase
{
};

} // namespace Game::Scripts::Level
