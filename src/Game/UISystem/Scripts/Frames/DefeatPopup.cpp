/*
 * Places the window before each opening and, when the button is pressed, fails the level. The
 * placement starts from a remembered rest height and reads the crash height from the parameters of
 * the current opening, so it has to run again each time.
 */
#include "Game/UISystem/Scripts/Frames/DefeatPopup.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/UI/RectTransform.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Game/UISystem/Scripts/Parameters/DefeatPopupParameters.h"

namespace Game::UISystem::Scripts::Frames
{

const std::string& DefeatPopup::ContextKey() const
{
    static const std::string key = "DefeatPopup";
    return key;
}

void DefeatPopup::Reflect(Engine::FieldReader& reader)
{
    ResultPopupBase::Reflect(reader);
    reader.Field("_window", _window);
}

void DefeatPopup::DoBeforeOpening()
{
    ResultPopupBase::DoBeforeOpening();
    PlaceWindowAwayFromCrash();
}

void DefeatPopup::PlaceWindowAwayFromCrash()
{
    Engine::UI::RectTransform* window = _window.Get();
    if (window == nullptr)
    {
        return;
    }
    glm::vec2 position = window->AnchoredPosition();
    if (!_windowRestKnown)
    {
        // Taken on the first opening only, before any shift. Later openings start from it again,
        // so shifts do not add up: a rest height of 0 gives 250 or -250 each time, not 500 after
        // two openings.
        _windowRestKnown = true;
        _windowRestY = position.y;
    }
    position.y = _windowRestY;
    // Null when there are no parameters or they are of another type; the window then returns to
    // its rest height.
    const auto crash = std::dynamic_pointer_cast<const Parameters::DefeatPopupParameters>(_frameParameters);
    if (crash)
    {
        // A crash in the upper half puts the window in the lower half, and the other way round.
        position.y += crash->CrashScreenHeight() >= 0.5f ? -WindowShift : WindowShift;
    }
    window->SetAnchoredPosition(position);
}

void DefeatPopup::DoOnStartNextLevel()
{
    ::Game::Scripts::Level::LevelManager::Instance()->EndLevelWithFail();
}

} // namespace Game::UISystem::Scripts::Frames

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Frames::DefeatPopup)
