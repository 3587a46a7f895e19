// Shown when the level's delivery target is reached: "LEVEL n PASSED!", the coins the level
// pays and a button that goes on to the next level. Once the popup has opened the win is
// recorded through the level manager, coins and progress in one save, at most once per
// game-scene life, and the coins fly from the popup to the HUD's money indicator. The button
// can be pressed once the opening animation is over, and only once per opening.
#pragma once

#include "Engine/Core/Ref.h"
#include "Game/UISystem/Scripts/Frames/ResultPopupBase.h"

#include <string>

namespace Game::UISystem::Scripts::Elements
{
class MoneyIndicator;
} // namespace Game::UISystem::Scripts::Elements

namespace Engine::UI
{
class RectTransform;
class Text;
} // namespace Engine::UI

namespace Game::UISystem::Scripts::Frames
{

class VictoryPopup final : public ResultPopupBase
{
public:
    const std::string& ContextKey() const override;

    // Coins a won level pays: 10, and 5 more for every level before it.
    static int CoinsForLevelOrder(int levelOrder) { return 10 + 5 * levelOrder; }
    // What this opening pays (0 when the selected level has no catalogue entry).
    int RewardCoins() const { return _rewardCoins; }

    void Reflect(Engine::FieldReader& reader) override;

protected:
    void DoBeforeOpening() override;
    void DoAfterOpening() override;
    void DoOnStartNextLevel() override;

private:
    void UpdateTextCompletedLevelText();
    void UpdateReward();
    // Records the win with its reward, unless this game scene's win was already recorded.
    void GrantRewardOnce();

    Engine::Ref<Engine::UI::Text> _completedLevelText;
    Engine::Ref<Engine::UI::Text> _rewardText;
    // Where the coin burst starts.
    Engine::Ref<Engine::UI::RectTransform> _rewardIcon;
    Engine::Ref<Elements::MoneyIndicator> _moneyIndicator;

    int _rewardCoins = 0;
};

} // namespace Game::UISystem::Scripts::Frames
