// Shown when two cups crash: a button that ends the level as failed, which replays it. The
// button can be pressed once the opening animation is over, and only once per opening. Opened
// with DefeatPopupParameters, the window moves to the half of the screen away from the crash,
// so the player still sees what happened.
#pragma once

#include "Engine/Core/Ref.h"
#include "Game/UISystem/Scripts/Frames/ResultPopupBase.h"

#include <string>

namespace Engine::UI
{
class RectTransform;
}

namespace Game::UISystem::Scripts::Frames
{

class DefeatPopup final : public ResultPopupBase
{
public:
    // How far from the middle, in canvas units, the window moves away from a crash.
    static constexpr float WindowShift = 250.0f;

    const std::string& ContextKey() const override;

    void Reflect(Engine::FieldReader& reader) override;

protected:
    void DoBeforeOpening() override;
    void DoOnStartNextLevel() override;

private:
    void PlaceWindowAwayFromCrash();

    Engine::Ref<Engine::UI::RectTransform> _window;
    float _windowRestY = 0.0f;
    bool _windowRestKnown = false;
};

} // namespace Game::UISystem::Scripts::Frames
