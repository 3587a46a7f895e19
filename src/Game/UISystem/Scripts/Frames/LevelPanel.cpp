/*
 * Keeps the HUD in step with the level by polling: Update shows the goal card for a new level,
 * opens the settings popup when focus is lost and locks or unlocks the restart button.
 * DoBeforeOpening fills in the texts that change only between openings. IsLevelInPlay is the one
 * test behind the restart button, its click handler and the focus rule, so a new way of ending a
 * level has to be reflected there.
 */
#include "Game/UISystem/Scripts/Frames/LevelPanel.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Input/Input.h"
#include "Engine/Log/Log.h"
#include "Engine/Runtime/Application.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"
#include "Game/GameConfigurationSystem/GameConfiguration.h"
#include "Game/GameId/LevelId.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/UISystem/Scripts/Elements/DeliveryProgress.h"
#include "Game/UISystem/Scripts/Elements/GoalCard.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"

#include <fmt/format.h>

#include <exception>

namespace Game::UISystem::Scripts::Frames
{

const std::string& LevelPanel::ContextKey() const
{
    static const std::string key = "LevelPanel";
    return key;
}

// With nothing selected the catalogue is asked for an empty id rather than skipped, so that case
// is left to the catalogue lookup too. The order counts from zero: order 0 is shown as level 1.
int LevelPanel::SelectedLevelNumber()
{
    using ::Game::Scripts::Level::LevelId;
    const auto& selected = Player::Scripts::Data::PlayerDataController::Instance()->GetSelectedLevelToPlay();
    const auto& catalogue = GameConfigurationSystem::GameConfiguration::Instance()->LevelConfiguration();
    return catalogue.GetSpecificationOfLevel(selected ? *selected : LevelId(std::optional<std::string>()))
               .LevelOrder() +
           1;
}

std::optional<int> LevelPanel::TryGetSelectedLevelNumber()
{
    // Callers run while a frame is opening, where an escaping exception would break off the
    // opening; here it becomes a warning and an empty result.
    try
    {
        return SelectedLevelNumber();
    }
    catch (const std::exception& problem)
    {
        Engine::Log::Warning(std::string("LevelPanel: no level number to show: ") + problem.what());
        return std::nullopt;
    }
}

std::optional<Level::Data::LevelSpecification> LevelPanel::TryGetSelectedLevel()
{
    const auto player = Player::Scripts::Data::PlayerDataController::Instance();
    const auto configuration = GameConfigurationSystem::GameConfiguration::Instance();
    // An absent singleton or an empty selection gives the same empty result as an unknown level,
    // and no warning is logged.
    if (!player || !configuration || !player->GetSelectedLevelToPlay())
    {
        return std::nullopt;
    }
    const auto& selected = *player->GetSelectedLevelToPlay();
    // A plain scan that returns a copy of the first entry with the selected name, so the caller's
    // record does not depend on the catalogue staying unchanged.
    for (const auto& entry : configuration->LevelConfiguration().AllLevels())
    {
        if (entry.LevelName() == selected)
        {
            return entry;
        }
    }
    return std::nullopt;
}

bool LevelPanel::IsLevelInPlay()
{
    using ::Game::Scripts::Level::LevelManager;
    const Engine::Ref<LevelManager> level = LevelManager::Instance();
    // The null test must come first, since the others read through the reference. A manager that
    // is being destroyed, or has not loaded its level yet, counts as not in play.
    if (!level || level->IsDestroying() || level->HasLevelEnded() || level->LoadedLevel() == nullptr ||
        ::Game::GameSystem::Scripts::CustomSceneManager::IsRestarting())
    {
        return false;
    }
    const Engine::Ref<CoffeeSystem::Scripts::CoffeeManager> coffees =
        CoffeeSystem::Scripts::CoffeeManager::Instance();
    // An end can be requested from the coffee manager while HasLevelEnded is still false, so a
    // pending request already counts as the end. Without a coffee manager there is no request to
    // wait for.
    return !coffees || coffees->LevelEndRequest().empty();
}

void LevelPanel::Reflect(Engine::FieldReader& reader)
{
    OrvikPanelBase::Reflect(reader);
    reader.Field("_settingsButton", _settingsButton);
    reader.Field("_restartButton", _restartButton);
    reader.Field("_levelText", _levelText);
    reader.Field("_deliveryProgress", _deliveryProgress);
    reader.Field("_goalCard", _goalCard);
}

void LevelPanel::Initialize()
{
    OrvikPanelBase::Initialize();
    if (_settingsButton)
    {
        // The listener captures this panel and is added on every call, so running Initialize twice
        // would handle each press twice.
        _settingsButton->OnClick.AddListener([this] { OnSettingsButtonClicked(); });
    }
    if (_restartButton)
    {
        _restartButton->OnClick.AddListener([this] { OnRestartButtonClicked(); });
    }
}

void LevelPanel::ShowGoalOfNewLevel()
{
    using ::Game::Scripts::Level::LevelManager;
    const Engine::Ref<LevelManager> level = LevelManager::Instance();
    // The card is tied to the level manager object, not to the level number, so replaying the same
    // level under a new manager shows the goal again. Until a level is loaded nothing is marked,
    // and the next Update tries again.
    if (!_goalCard || !level || level->IsDestroying() || level->LoadedLevel() == nullptr ||
        _goalShownFor.Get() == level.Get())
    {
        return;
    }
    // Marked before the lookup, so a level without a catalogue entry is tried once and not on
    // every frame.
    _goalShownFor = level;
    const auto entry = TryGetSelectedLevel();
    if (!entry)
    {
        return;
    }
    std::string text = Elements::GoalCard::GoalText(entry->TargetDeliveryCount());
    // The hint goes on a second line under the target; with no current level or an empty hint the
    // card shows the target alone.
    if (const auto* game = level->CurrentLevel(); game != nullptr && !game->GoalHint().empty())
    {
        text += "\n" + game->GoalHint();
    }
    _goalCard->Show(text);
}

void LevelPanel::Update()
{
    ShowGoalOfNewLevel();
    // The player looked away (another window, the home screen, a hidden page): the game
    // waits for them behind the settings popup. An end popup already holds the level still.
    if (Engine::Application::Current().GetInput().FocusLostThisFrame() && IsLevelInPlay())
    {
        const auto ui = OrvikUi::Runtime::Scripts::OrvikUIController::Instance();
        // Queued popups count as well as the open one, so losing focus repeatedly does not pile up
        // settings popups, and an end popup waiting its turn is not joined by another.
        if (ui && ui->CurrentPopup() == nullptr && ui->QueuedPopupCount() == 0)
        {
            ui->OpenPopupWithName("SettingsPopup");
        }
    }
    // Pressable exactly while the level is played: locked from its end, however it came,
    // until the next level of this panel is under way.
    if (_restartButton)
    {
        const bool inPlay = IsLevelInPlay();
        // Runs every frame, so the button is touched only when its state really changes.
        if (_restartButton->Interactable() != inPlay)
        {
            _restartButton->SetInteractable(inPlay);
        }
    }
}

void LevelPanel::DoBeforeOpening()
{
    OrvikPanelBase::DoBeforeOpening();
    // A save naming a level the catalogue lacks is reported once, by the level manager; the
    // HUD then keeps its old text rather than taking the whole start-up down with it.
    const std::optional<int> number = TryGetSelectedLevelNumber();
    if (number && _levelText)
    {
        _levelText->SetText(fmt::format("LEVEL {}", *number));
    }
    if (_deliveryProgress)
    {
        _deliveryProgress->Refresh();
    }
    if (_restartButton)
    {
        // Set here as well, so the button has the right state from the start of the opening
        // without waiting for the next Update.
        _restartButton->SetInteractable(IsLevelInPlay());
    }
}

void LevelPanel::OnSettingsButtonClicked()
{
    if (auto ui = OrvikUi::Runtime::Scripts::OrvikUIController::Instance())
    {
        ui->OpenPopupWithName("SettingsPopup");
    }
}

void LevelPanel::OnRestartButtonClicked()
{
    // Update refreshes the button once per frame, so a press can still arrive after the level has
    // ended and before the button is locked.
    if (!IsLevelInPlay())
    {
        return; // the level already ends another way; its popup or reload goes on
    }
    if (_restartButton)
    {
        // Locked before the level is ended, so a second press need not wait for Update to be
        // refused.
        _restartButton->SetInteractable(false);
    }
    ::Game::Scripts::Level::LevelManager::Instance()->EndLevelWithFail();
}

} // namespace Game::UISystem::Scripts::Frames

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Frames::LevelPanel)
