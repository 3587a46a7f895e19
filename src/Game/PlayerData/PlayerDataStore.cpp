#include "Game/PlayerData/PlayerDataStore.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"
#include "Game/Utils/JsonConverters/JsonSerializationException.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace Game::Player::Scripts::Data
{

using Game::Scripts::Utils::JsonConverters::JsonSerializationException;
using Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;

namespace
{

std::string Normalised(std::string text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

PlayerDataStore::FreshFlag PlayerDataStore::ReadFreshFlag(const Engine::PreferenceStore& store)
{
    if (!store.HasKey(FreshSaveKey))
    {
        return FreshFlag::Fresh;
    }
    // A read of another kind of value returns the default, so two reads with
    // different defaults tell which kind the key holds.
    if (const std::int32_t value = store.GetInt(FreshSaveKey, 0); value == store.GetInt(FreshSaveKey, 1))
    {
        return value != 0 ? FreshFlag::Fresh : FreshFlag::NotFresh;
    }
    if (const std::string text = store.GetString(FreshSaveKey, "\x01");
        text == store.GetString(FreshSaveKey, "\x02"))
    {
        const std::string word = Normalised(text);
        if (word == "0" || word == "false")
        {
            return FreshFlag::NotFresh;
        }
        if (word == "1" || word == "true")
        {
            return FreshFlag::Fresh;
        }
        return FreshFlag::Ambiguous;
    }
    // A NaN never equals itself and so stays ambiguous, like any other kind of value.
    if (const float value = store.GetFloat(FreshSaveKey, 0.0f); value == store.GetFloat(FreshSaveKey, 1.0f))
    {
        if (value == 0.0f)
        {
            return FreshFlag::NotFresh;
        }
        if (value == 1.0f)
        {
            return FreshFlag::Fresh;
        }
    }
    return FreshFlag::Ambiguous;
}

bool PlayerDataStore::IsFreshStart(bool& storeFlagAgain) const
{
    switch (ReadFreshFlag(_store))
    {
    case FreshFlag::Fresh:
        return true;
    case FreshFlag::NotFresh:
        if (_store.GetInt(FreshSaveKey, 1) != 0)
        {
            // "0", "false" or 0.0: meant as not fresh, stored in a form the game does
            // not write. Stored again as the integer so later starts read it directly.
            Engine::Log::Warning("The fresh-install flag '" + std::string(FreshSaveKey) +
                                 "' was not stored as an integer; read it as not fresh and stored it as 0.");
            storeFlagAgain = true;
        }
        return false;
    case FreshFlag::Ambiguous:
        // The flag's only job is to keep a first start from replacing a record. A
        // flag that is there but says neither yes nor no was written by something
        // other than this game, so the install is taken as not fresh: a readable
        // record is kept, and a missing or unreadable one takes the recovery path,
        // which starts from the template anyway and keeps the old text.
        Engine::Log::Warning(
            "The fresh-install flag '" + std::string(FreshSaveKey) +
            "' holds neither yes nor no; keeping the saved player record and storing the flag as 0.");
        storeFlagAgain = true;
        return false;
    }
    return false;
}

PlayerDataStore::PlayerData PlayerDataStore::Load(std::string_view templateJson)
{
    bool storeFlagAgain = false;
    if (IsFreshStart(storeFlagAgain))
    {
        return StartFresh(templateJson);
    }
    PlayerData record = LoadStored(templateJson);
    // Only once the record is settled: a broken template leaves the store as it was.
    if (storeFlagAgain)
    {
        _store.SetInt(FreshSaveKey, 0);
    }
    return record;
}

PlayerDataStore::PlayerData PlayerDataStore::LoadStored(std::string_view templateJson)
{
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

PlayerDataStore::PlayerData PlayerDataStore::StartFresh(std::string_view templateJson)
{
    PlayerData record = ReadTemplate(templateJson);
    PlayerDataSerializer::Write(record, _buffer);
    // A fresh start over a stored record (the flag was lost, or a kill came between
    // the record and the flag of an earlier fresh start) never drops that record
    // unseen. The template's own text is nothing to keep.
    const std::string stored = _store.GetString(PlayerDataKey, "");
    if (!stored.empty() && stored != _buffer)
    {
        const std::string kept = BackUp(ReplacedKeyPrefix, stored);
        Engine::Log::Warning("A fresh start found a saved player record under '" +
                             std::string(PlayerDataKey) + "'; it is kept under '" + kept +
                             "' and the new player's record replaces it.");
    }
    // The record goes first: a kill between the two writes then only repeats the
    // fresh start instead of leaving a not-fresh install without a record.
    _store.SetString(PlayerDataKey, _buffer);
    _store.SetInt(FreshSaveKey, 0);
    return record;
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

std::string PlayerDataStore::BackUp(std::string_view prefix, const std::string& text)
{
    for (int number = 1;; ++number)
    {
        std::string key = std::string(prefix) + "." + std::to_string(number);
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
        kept = "; its text is kept under '" + BackUp(BackupKeyPrefix, storedText) + "'";
    }
    Save(record);
    Engine::Log::Error("The saved player record under '" + std::string(PlayerDataKey) + "' " + problem +
                       kept + ". Starting from the new-player record.");
    return record;
}

} // namespace Game::Player::Scripts::Data
