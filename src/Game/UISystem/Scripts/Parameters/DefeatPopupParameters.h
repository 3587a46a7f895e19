// Opens the defeat popup with where the crash happened, as a height on the screen (0 at the
// bottom, 1 at the top), so the popup can sit where it leaves the crash in view. Immutable.
#pragma once

#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikFrameParameterBase.h"

#include <string>

namespace Game::UISystem::Scripts::Parameters
{

class DefeatPopupParameters final : public OrvikUi::Runtime::Scripts::Frames::OrvikFrameParameterBase
{
public:
    explicit DefeatPopupParameters(float crashScreenHeight) : _crashScreenHeight(crashScreenHeight) {}

    const std::string& FrameKey() const override;
    float CrashScreenHeight() const { return _crashScreenHeight; }

private:
    const float _crashScreenHeight;
};

} // namespace Game::UISystem::Scripts::Parameters
