/*
 * Supplies the frame key from a static string, so the returned reference stays valid.
 */
#include "Game/UISystem/Scripts/Parameters/DefeatPopupParameters.h"

namespace Game::UISystem::Scripts::Parameters
{

const std::string& DefeatPopupParameters::FrameKey() const
{
    static const std::string key = "DefeatPopup";
    return key;
}

} // namespace Game::UISystem::Scripts::Parameters
