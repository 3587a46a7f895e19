// The in-level HUD: the number of the level being played, and a settings button that opens
// the settings popup. Lives under the UI controller, which opens it by its key at start-up
// and after every scene restart; the number is read afresh at each opening.
#pragma once

#include "Engine/Core/Ref.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPanelBase.h"

#include <optional>
#include <string>

namespace Engine::UI
{
class Button;
class Text;
} // namespace Engine::UI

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

    void Initialize() override;
    void Reflect(Engine::FieldReader& reader) override;

protected:
    void DoBeforeOpening() override;

private:
    void OnSettingsButtonClicked();

    Engine::Ref<Engine::UI::Button> _settingsButton;
    Engine::Ref<Engine::UI::Button> _restartButton;
    Engine::Ref<Engine::UI::Text> _levelText;
};

} // namespace Game::UISystem::Scripts::Frames
