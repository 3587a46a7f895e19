/*
 * Checks the authored new-player record when its asset loads, by running it through the same
 * reader that parses saved records, so that a bad template fails with the asset's file name in the
 * message.
 */
#include "Game/PlayerData/PlayerDataTemplate.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Exceptions.h"
#include "Game/Utils/JsonConverters/JsonSerializationException.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"

namespace Game::Player::Scripts::Data
{

void PlayerDataTemplate::OnLoaded()
{
    if (!_record.is_object())
    {
        throw Engine::AssetException(AssetFile() +
                                     ": /record: expected the new player's record as an object");
    }
    try
    {
        // The parsed record is used for the check alone; the asset keeps its JSON, which the
        // player data controller later dumps and hands to the store.
        const auto record = Game::Scripts::Utils::JsonConverters::PlayerDataSerializer::Read(_record.dump());
        const std::string missing = record.DescribeMissingParts();
        if (!missing.empty())
        {
            throw Engine::AssetException(AssetFile() + ": /record: " + missing);
        }
    }
    catch (const Engine::AssetException&)
    {
        // Already carries the file name, so it must not fall through to a handler that would add
        // it again.
        throw;
    }
    catch (const Game::Scripts::Utils::JsonConverters::JsonSerializationException& error)
    {
        // The pointer is appended directly: "/x" gives "/record/x".
        throw Engine::AssetException(AssetFile() + ": /record" + error.Pointer() + ": " + error.Reason());
    }
    catch (const std::exception& error)
    {
        throw Engine::AssetException(AssetFile() + ": /record: " + error.what());
    }
}

} // namespace Game::Player::Scripts::Data

LATTE_REGISTER_DATA_ASSET(Game::Player::Scripts::Data::PlayerDataTemplate)
