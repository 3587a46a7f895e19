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
#include "Game/UISystem/Scripts/Elements/ButtonAddOn.h"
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
    OrvikPopupBase::Reflect(reader);
    reader.Field("_startNextLevelButtonAddOn", _startNextLevelButtonAddOn);
    reader.Field("_completedLevelText", _completedLevelText);
    reader.Field("_rewardText", _rewardText);
    reader.Field("_rewardIcon", _rewardIcon);
    reader.Field("_moneyIndicator", _moneyIndicator);
}

void VictoryPopup::Initialize()
{
    OrvikPopupBase::Initialize();
    SubscribeButtons();
}

void VictoryPopup::SubscribeButtons()
{
    if (_startNextLevelButtonAddOn)
    {
        _startNextLevelButtonAddOn->AddListenerOnClick([this] { OnStartNextLevelButtonClicked(); });
    }
}

void VictoryPopup::DoBeforeOpening()
{
    OrvikPopupBase::DoBeforeOpening();
    ToggleButtonInteractability(false);
    UpdateTextCompletedLevelText();
    UpdateReward();
}

void VictoryPopup::DoAfterOpening()
{
    OrvikPopupBase::DoAfterOpening();
    // Paid when the player can see where the coins come from; the button unlocks with it, so
    // the level cannot be left before it has paid.
    GrantRewardOnce();
    ToggleButtonInteractability(true);
}

void VictoryPopup::UpdateReward()
{
    const auto level = LevelPanel::TryGetSelectedLevel();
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
    if (_rewardCoins <= 0 || !level || level->IsDestroying() || _paidLevel.Get() == level.Get())
    {
        return;
    }
    _paidLevel = level;
    // The purse raises its update, and the player data controller saves the record on it.
    Player::Scripts::Data::PlayerDataController::Instance()->Currencies()->Add(
        {ResourcesSystem::ResourceType::Coin, _rewardCoins});
    if (_moneyIndicator && _rewardIcon)
    {
        _moneyIndicator->OnCoinEarnedAt(_rewardIcon->GetTransform().Position());
    }
}

void VictoryPopup::ToggleButtonInteractability(bool isInteractable)
{
    if (_startNextLevelButtonAddOn)
    {
        _startNextLevelButtonAddOn->SetInteractable(isInteractable);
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

void VictoryPopup::OnStartNextLevelButtonClicked()
{
    // Once per opening: a second tap during the closing animation would end the level again.
    ToggleButtonInteractability(false);
    ::Game::Scripts::Level::LevelManager::Instance()->CompleteLevelWithSuccess();
    Close();
}

} // namespace Game::UISystem::Scripts::Frames

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Frames::VictoryPopup)
