#include "Game/PlayerData/PlayerDataController.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Exceptions.h"
#include "Game/GameConfigurationSystem/GameConfiguration.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/PlayerData/PlayerDataTemplate.h"
#include "Game/ResourcesSystem/ResourceContainer.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

namespace Game::Player::Scripts::Data
{

void PlayerDataController::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_newPlayerDataTemplate", _newPlayerDataTemplate);
}

void PlayerDataController::OnInitialize()
{
    if (_newPlayerDataTemplate == nullptr)
    {
        throw Engine::NullReferenceException(
            "PlayerDataController: the new player's record is not set on its template.");
    }
    _store = std::make_unique<PlayerDataStore>(OrvikPlayerData::Scripts::OrvikPlayerDataManager::Store());
    _playerData = _store->Load(_newPlayerDataTemplate->Record().dump());
    RegisterForResourceContainerUpdate();
}

void PlayerDataController::OnDestroy()
{
    if (_subscribedCurrencies)
    {
        _subscribedCurrencies->Updated.Remove(_currenciesUpdated);
        _subscribedCurrencies.reset();
    }
}

void PlayerDataController::RegisterForResourceContainerUpdate()
{
    _subscribedCurrencies = Currencies();
    _currenciesUpdated = _subscribedCurrencies->Updated.Add([this] { OnResourceContainerUpdated(); });
}

void PlayerDataController::Save()
{
    _store->Save(_playerData);
}

const std::shared_ptr<ResourcesSystem::ResourceContainer>& PlayerDataController::Currencies() const
{
    return Inventory().Currencies();
}

InventorySystem::Scripts::PlayerInventory& PlayerDataController::Inventory() const
{
    if (!_playerData.Inventory)
    {
        throw Engine::NullReferenceException("The player record has no inventory.");
    }
    return *_playerData.Inventory;
}

bool PlayerDataController::TryGetProgressOfLevel(const std::optional<LevelId>& levelName) const
{
    return _playerData.TryGetProgressOfLevel(levelName);
}

void PlayerDataController::SetLevelProgress(const std::optional<LevelId>& levelName)
{
    if (_playerData.SetLevelProgress(levelName))
    {
        Save();
    }
}

void PlayerDataController::AddCampaignLevelPlayCount(std::string_view levelName)
{
    _playerData.AddCampaignLevelPlayCount(levelName);
    Save();
}

void PlayerDataController::SetSelectedLevelToPlay(std::optional<LevelId> worldName)
{
    _playerData.SetSelectedLevelToPlay(std::move(worldName));
    Save();
}

void PlayerDataController::SetTutorialAsCompleted()
{
    _playerData.IsTutorialCompleted = true;
    Save();
}

int PlayerDataController::GetMaxReachedLevelOrder() const
{
    const auto& catalogue = GameConfigurationSystem::GameConfiguration::Instance()->LevelConfiguration();
    return _playerData.GetMaxReachedLevelOrder(
        [&](const std::optional<LevelId>& level)
        {
            return catalogue.GetSpecificationOfLevel(level ? *level : LevelId(std::optional<std::string>()))
                .LevelOrder();
        },
        static_cast<int>(catalogue.AllLevels().size()));
}

} // namespace Game::Player::Scripts::Data

LATTE_REGISTER_COMPONENT(Game::Player::Scripts::Data::PlayerDataController)
