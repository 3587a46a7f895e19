#include "Game/PlayerData/PlayerDataStore.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"
#include "Game/Utils/JsonConverters/JsonSerializationException.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"

namespace Game::Player::Scripts::Data
{

using Game::Scripts::Utils::JsonConverters::JsonSerializationException;
using Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;

PlayerDataStore::PlayerData PlayerDataStore::Load(std::string_view templateJson)
{
    if (_store.GetInt(FreshSaveKey, 1) != 0)
    {
        PlayerData record = ReadTemplate(templateJson);
        // The record goes first: a kill between the two writes then only repeats the
        // fresh start instead of leaving a not-fresh install without a record.
        Save(record);
        _store.SetInt(FreshSaveKey, 0);
        return record;
    }

    const bool present = _store.HasKey(PlayerDataKey);
    const std::string text = _store.GetString(PlayerDataKey, "");
    if (!present)
    {
        return StartOver(templateJson, text, "is missing");
    }
    if (text.empty())
    {
        return StartOver(templateJson, text, "is empty");
    }
    try
    {
        PlayerData record = PlayerDataSerializer::Read(text);
        const std::string missing = record.DescribeMissingParts();
        if (missing.empty())
        {
            return record;
        }
        return StartOver(templateJson, text, "is incomplete (it has no " + missing + ")");
    }
    catch (const JsonSerializationException& error)
    {
        return StartOver(templateJson, text, std::string("cannot be read: ") + error.what());
    }
}

void PlayerDataStore::Save(const PlayerData& record)
{
    PlayerDataSerializer::Write(record, _buffer);
    _store.SetString(PlayerDataKey, _buffer);
}

PlayerDataStore::PlayerData PlayerDataStore::ReadTemplate(std::string_view templateJson)
{
    try
    {
        PlayerData record = PlayerDataSerializer::Read(templateJson);
        const std::string missing = record.DescribeMissingParts();
        if (!missing.empty())
        {
            throw Engine::AssetException("The new-player record template is incomplete: it has no " +
                                         missing + ".");
        }
        return record;
    }
    catch (const JsonSerializationException& error)
    {
        throw Engine::AssetException(std::string("The new-player record template cannot be read: ") +
                                     error.what());
    }
}

std::string PlayerDataStore::BackUp(const std::string& text)
{
    for (int number = 1;; ++number)
    {
        std::string key = std::string(BackupKeyPrefix) + "." + std::to_string(number);
        if (!_store.HasKey(key))
        {
            _store.SetString(key, text);
            return key;
        }
    }
}

PlayerDataStore::PlayerData PlayerDataStore::StartOver(std::string_view templateJson,
                                                       const std::string& storedText,
                                                       const std::string& problem)
{
    // The template is checked before anything is written, so a broken template
    // leaves the stored text where it was.
    PlayerData record = ReadTemplate(templateJson);
    std::string kept;
    if (!storedText.empty())
    {
        kept = "; its text is kept under '" + BackUp(storedText) + "'";
    }
    Save(record);
    Engine::Log::Error("The saved player record under '" + std::string(PlayerDataKey) + "' " + problem +
                       kept + ". Starting from the new-player record.");
    return record;
}

} // namespace Game::Player::Scripts::Data
