// The in-level HUD: the number of the level being played, its goal as it starts, the deliveries toward its
// target, the coin balance, a settings button that opens the settings popup and a restart button that gives
// the level up and plays it again. Lives under the UI controller, which opens it by its key at start-up and
// after every scene restart; what it shows is read afresh at each opening.
#pragma once

#include "Engine/Core/Ref.h"
#include "Game/Level/Data/LevelSpecification.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPanelBase.h"

#include <optional>
#include <string>

namespace Engine::UI
{
class Button;
class Text;
} // namespace Engine::UI

namespace Game::UISystem::Scripts::Elements
{
class DeliveryProgress;
class GoalCard;
} // namespace Game::UISystem::Scripts::Elements

namespace Game::Scripts::Level
{
class LevelManager;
}

namespace Game::UISystem::Scripts::Frames
{

class LevelPanel final : public OrvikUi::Runtime::Scripts::Frames::OrvikPanelBase
{
public:
    const std::string& ContextKey() const override;

    // The number the player sees for the selected level: its order in the catalogue plus
    // one. Throws when the selected level has no catalogue entry.
    static int SelectedLevelNumber();
    // The same, or nothing (with a warning) when the selection has no catalogue entry.
    static std::optional<int> TryGetSelectedLevelNumber();
    // The catalogue's record of the selected level, or nothing when it has none.
    static std::optional<Level::Data::LevelSpecification> TryGetSelectedLevel();

    // True while the level of this game scene is still being played: no end has been asked
    // for (a popup's, a crash's or this panel's restart) and no reload is under way.
    static bool IsLevelInPlay();

    void Initialize() override;
    void Reflect(Engine::FieldReader& reader) override;
    void Update() override;

protected:
    void DoBeforeOpening() override;

private:
    void OnSettingsButtonClicked();
    // Gives the level up the way the defeat popup does, without showing it: the player asked
    // for the replay, so there is no defeat to explain.
    void OnRestartButtonClicked();
    // Once per level started: the goal card says the target and the level's hint.
    void ShowGoalOfNewLevel();

    Engine::Ref<Engine::UI::Button> _settingsButton;
    Engine::Ref<Engine::UI::Button> _restartButton;
    Engine::Ref<Engine::UI::Text> _levelText;
    Engine::Ref<Elements::DeliveryProgress> _deliveryProgress;
    Engine::Ref<Elements::GoalCard> _goalCard;
    Engine::Ref<::Game::Scripts::Level::LevelManager> _goalShownFor;
};

} // namespace Game::UISystem::Scripts::Frames
