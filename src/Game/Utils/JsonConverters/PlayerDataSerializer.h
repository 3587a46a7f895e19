// The save format of the player record: compact JSON with camel-case member names
// in a fixed order. Reading matches member names exactly first and then ignoring
// case, ignores unknown members, and reads the currencies from "_currencies" only.
// Stateless; Read returns a new record the caller owns.
#pragma once

#include "Game/PlayerData/PlayerData.h"

#include <memory>
#include <string>
#include <string_view>

namespace Game::Scripts::Utils::JsonConverters
{

class JsonTokenReader;

class PlayerDataSerializer
{
public:
    using PlayerData = Game::Scripts::Player::Data::PlayerData;

    static std::string Write(const PlayerData& record);
    // Replaces the content of `output`; lets a caller reuse one buffer for every save.
    static void Write(const PlayerData& record, std::string& output);

    // JsonSerializationException when the text is not JSON or not a record: the
    // root must be an object, a currencies container must be an object, numbers
    // must be integers in range. Members left out keep their empty defaults.
    static PlayerData Read(std::string_view text);

private:
    static std::shared_ptr<Game::InventorySystem::Scripts::PlayerInventory>
    ReadInventory(JsonTokenReader& reader);
};

} // namespace Game::Scripts::Utils::JsonConverters
