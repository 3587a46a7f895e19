#include "Game/UISystem/Scripts/Frames/LevelPanel.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Log/Log.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Game/GameConfigurationSystem/GameConfiguration.h"
#include "Game/GameId/LevelId.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/PlayerData/PlayerDataController.h"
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

void LevelPanel::Reflect(Engine::FieldReader& reader)
{
    OrvikPanelBase::Reflect(reader);
    reader.Field("_settingsButton", _settingsButton);
    reader.Field("_restartButton", _restartButton);
    reader.Field("_levelText", _levelText);
}

void LevelPanel::Initialize()
{
    OrvikPanelBase::Initialize();
    if (_settingsButton)
    {
        _settingsButton->OnClick.AddListener([this] { OnSettingsButtonClicked(); });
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
}

void LevelPanel::OnSettingsButtonClicked()
{
    if (auto ui = OrvikUi::Runtime::Scripts::OrvikUIController::Instance())
    {
        ui->OpenPopupWithName("SettingsPopup");
    }
}

} // namespace Game::UISystem::Scripts::Frames

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Frames::LevelPanel)
