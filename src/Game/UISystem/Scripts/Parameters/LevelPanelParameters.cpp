/*
 * Moves the level name into the object and supplies the frame key from a static string that
 * outlives each instance.
 */
#include "Game/UISystem/Scripts/Parameters/LevelPanelParameters.h"

#include <utility>

namespace Game::UISystem::Scripts::Parameters
{

LevelPanelParameters::LevelPanelParameters(std::string levelName) : _levelName(std::move(levelName)) {}

const std::string& LevelPanelParameters::FrameKey() const
{
    static const std::string key = "LevelPanel";
    return key;
}

} // namespace Game::UISystem::Scripts::Parameters
