// A short card that says a level's goal as it starts ("Serve 3 coffees", and the level's own
// hint under it), stays for a moment of game time, fades and hides itself: it holds still
// while the game is paused. It takes no taps. Lives in the HUD; the panel asks it to show.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

#include <string>

namespace Engine::UI
{
class CanvasGroup;
class Text;
} // namespace Engine::UI

namespace Game::UISystem::Scripts::Elements
{

class GoalCard : public Engine::Component
{
public:
    // "Serve 1 coffee", "Serve 3 coffees".
    static std::string GoalText(int target);

    void Show(const std::string& text);
    bool IsShown() const;

    void Reflect(Engine::FieldReader& reader) override;
    // `dt` in seconds, scaled: the card waits while the game is paused.
    void Update() override;

private:
    Engine::Ref<Engine::UI::Text> _text;
    Engine::Ref<Engine::UI::CanvasGroup> _group;
    Engine::Ref<Engine::Object> _card;
    float _showSeconds = 2.5f;
    float _fadeSeconds = 0.4f;
    float _shownFor = -1.0f; // < 0 while hidden
};

} // namespace Game::UISystem::Scripts::Elements
