// Shown when the level's delivery target is reached: "LEVEL n PASSED!", the coins the level
// pays and a button that ends the level as won. The coins go into the player's purse once the
// popup has opened, at most once per game-scene life, and fly from the popup to the HUD's
// money indicator. The button can be pressed once the opening animation is over, and only
// once per opening, so a hurried double tap never ends the level twice.
#pragma once

#include "Engine/Core/Ref.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"

#include <string>

namespace Game::UISystem::Scripts::Elements
{
class ButtonAddOn;
class MoneyIndicator;
} // namespace Game::UISystem::Scripts::Elements

namespace Engine::UI
{
class RectTransform;
class Text;
} // namespace Engine::UI

namespace Game::UISystem::Scripts::Frames
{

class VictoryPopup final : public OrvikUi::Runtime::Scripts::Frames::OrvikPopupBase
{
public:
    const std::string& ContextKey() const override;

    // Coins a won level pays: 10, and 5 more for every level before it.
    static int CoinsForLevelOrder(int levelOrder) { return 10 + 5 * levelOrder; }
    // What this opening pays (0 when the selected level has no catalogue entry).
    int RewardCoins() const { return _rewardCoins; }

    void Initialize() override;
    void Reflect(Engine::FieldReader& reader) override;

protected:
    void DoBeforeOpening() override;
    void DoAfterOpening() override;

private:
    void SubscribeButtons();
    void ToggleButtonInteractability(bool isInteractable);
    void OnStartNextLevelButtonClicked();
    void UpdateTextCompletedLevelText();
    void UpdateReward();
    // Puts the reward in the purse, unless this game scene's level was already paid.
    void GrantRewardOnce();

    Engine::Ref<Elements::ButtonAddOn> _startNextLevelButtonAddOn;
    Engine::Ref<Engine::UI::Text> _completedLevelText;
    Engine::Ref<Engine::UI::Text> _rewardText;
    // Where the coin burst starts.
    Engine::Ref<Engine::UI::RectTransform> _rewardIcon;
    Engine::Ref<Elements::MoneyIndicator> _moneyIndicator;

    int _rewardCoins = 0;
    // The level manager of the game-scene life whose win was paid; it reads as null once that
    // scene has gone, so the next level pays again.
    Engine::Ref<::Game::Scripts::Level::LevelManager> _paidLevel;
};

} // namespace Game::UISystem::Scripts::Frames
