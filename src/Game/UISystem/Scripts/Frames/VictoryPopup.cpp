/*
 * Works out the reward before the opening animation, records it once the animation is over and
 * moves on to the next level when the button is pressed. The reward is kept in a field between
 * these steps, so the amount shown and the amount recorded are the same. The level manager decides
 * whether the win still counts; this popup only starts the coin burst if it does.
 */
#include "Game/UISystem/Scripts/Frames/VictoryPopup.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Transform.h"
#include "Engine/Log/Log.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Game/GameId/ResourceType.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/ResourcesSystem/Resource.h"
#include "Game/ResourcesSystem/ResourceContainer.h"
#include "Game/UISystem/Scripts/Elements/MoneyIndicator.h"
#include "Game/UISystem/Scripts/Frames/LevelPanel.h"

#include <fmt/format.h>

namespace Game::UISystem::Scripts::Frames
{

const std::string& VictoryPopup::ContextKey() const
{
    static const std::string key = "VictoryPopup";
    return key;
}

void VictoryPopup::Reflect(Engine::FieldReader& reader)
{
    ResultPopupBase::Reflect(reader);
    reader.Field("_completedLevelText", _completedLevelText);
    reader.Field("_rewardText", _rewardText);
    reader.Field("_rewardIcon", _rewardIcon);
    reader.Field("_moneyIndicator", _moneyIndicator);
}

void VictoryPopup::DoBeforeOpening()
{
    ResultPopupBase::DoBeforeOpening();
    UpdateTextCompletedLevelText();
    UpdateReward();
}

void VictoryPopup::DoAfterOpening()
{
    // Paid when the player can see where the coins come from; the button unlocks with it, so
    // the level cannot be left before it has paid.
    GrantRewardOnce();
    ResultPopupBase::DoAfterOpening();
}

void VictoryPopup::UpdateReward()
{
    const auto level = LevelPanel::TryGetSelectedLevel();
    // Order 0 pays 10 and order 3 pays 10 + 5 * 3 = 25. A level without a catalogue entry shows
    // "+0", and its win is still recorded.
    _rewardCoins = level ? CoinsForLevelOrder(level->LevelOrder()) : 0;
    if (_rewardText)
    {
        _rewardText->SetText(fmt::format("+{}", _rewardCoins));
    }
}

void VictoryPopup::GrantRewardOnce()
{
    using ::Game::Scripts::Level::LevelManager;
    const Engine::Ref<LevelManager> level = LevelManager::Instance();
    // The order of the tests matters: RecordWin is called before the reward is checked, so a win
    // worth 0 coins is recorded too and only its burst is skipped. When RecordWin returns false,
    // no coins fly either.
    if (!level || level->IsDestroying() || !level->RecordWin(_rewardCoins) || _rewardCoins <= 0)
    {
        return;
    }
    // The burst is only the visible part. The win is already recorded here, so a popup without an
    // indicator or an icon loses the animation and not the coins.
    if (_moneyIndicator && _rewardIcon)
    {
        _moneyIndicator->OnCoinEarnedAt(_rewardIcon->GetTransform().Position());
    }
}

void VictoryPopup::UpdateTextCompletedLevelText()
{
    // Read before the level manager moves the selection on, so it names the level just won.
    const std::optional<int> number = LevelPanel::TryGetSelectedLevelNumber();
    if (number && _completedLevelText)
    {
        _completedLevelText->SetText(fmt::format("LEVEL {} PASSED!", *number));
    }
}

void VictoryPopup::DoOnStartNextLevel()
{
    ::Game::Scripts::Level::LevelManager::Instance()->CompleteLevelWithSuccess();
}

} // namespace Game::UISystem::Scripts::Frames

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Frames::VictoryPopup)
