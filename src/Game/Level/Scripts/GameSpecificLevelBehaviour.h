// The game's level root: every level template's root carries it. Beside the studio's level
// base it holds the level's own word for the player, said with its goal as it starts (on the
// first level where belts merge: that cups must not touch). It is the class the level manager
// hands out as CurrentLevel.
#pragma once

#include "Orvik/OrvikGameCycle/Runtime/Scripts/OrvikLevelBehaviourBase.h"

#include <string>

namespace Game::Scripts::Level
{

class GameSpecificLevelBehaviour final
    : public Orvik::OrvikGameCycle::Runtime::Scripts::OrvikLevelBehaviourBase
{
public:
    // Empty when the level's goal says all.
    const std::string& GoalHint() const { return _goalHint; }

    void Reflect(Engine::FieldReader& reader) override;

private:
    std::string _goalHint;
};

} // namespace Game::Scripts::Level
