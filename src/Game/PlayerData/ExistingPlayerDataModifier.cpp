/*
 * Copies the stored player record into a field for editing and writes it back under the same key.
 * Load must come before SaveAndClear, which stores whatever the field holds, even an empty record.
 */
#include "Game/PlayerData/ExistingPlayerDataModifier.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Log/Log.h"
#include "Game/PlayerData/PlayerDataStore.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

namespace Game::Player::Scripts::Data
{

using Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

void ExistingPlayerDataModifier::Load()
{
    const std::string text = OrvikPlayerDataManager::GetStringPlayerPref(PlayerDataStore::PlayerDataKey, "");
    try
    {
        _playerData = PlayerDataSerializer::Read(text);
    }
    catch (const std::exception& error)
    {
        // Emptying the field keeps a record from an earlier Load from passing for the stored one.
        _playerData = PlayerData();
        Engine::Log::Error("ExistingPlayerDataModifier: the stored record cannot be read: " +
                           std::string(error.what()));
    }
}

void ExistingPlayerDataModifier::SaveAndClear()
{
    OrvikPlayerDataManager::SetStringPlayerPref(PlayerDataStore::PlayerDataKey,
                                                PlayerDataSerializer::Write(_playerData));
    // Clearing comes last, so an exception while writing leaves the edits in place.
    Clear();
}

} // namespace Game::Player::Scripts::Data

LATTE_REGISTER_COMPONENT(Game::Player::Scripts::Data::ExistingPlayerDataModifier)
