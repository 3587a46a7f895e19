// What may travel with a request for the in-level panel: the name of a level. The panel
// itself shows the selected level's number whatever name comes with it. Immutable.
#pragma once

#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikFrameParameterBase.h"

#include <string>

namespace Game::UISystem::Scripts::Parameters
{

class LevelPanelParameters final : public OrvikUi::Runtime::Scripts::Frames::OrvikFrameParameterBase
{
public:
    explicit LevelPanelParameters(std::string levelName);

    const std::string& FrameKey() const override;
    const std::string& LevelName() const { return _levelName; }

private:
    const std::string _levelName;
};

} // namespace Game::UISystem::Scripts::Parameters
