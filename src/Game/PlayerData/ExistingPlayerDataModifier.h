// Development tool: pulls the stored player record into a component for
// inspection and editing, and writes it back. Nothing in the game calls it.
#pragma once

#include "Engine/Core/Component.h"
#include "Game/PlayerData/PlayerData.h"

namespace Game::Player::Scripts::Data
{

class ExistingPlayerDataModifier : public Engine::Component
{
public:
    using PlayerData = ::Game::Scripts::Player::Data::PlayerData;

    // Reads the record stored under "PlayerData"; a missing or unreadable one is logged and leaves the field
    // empty.
    void Load();
    // Stores the field under "PlayerData", then clears it.
    void SaveAndClear();
    void Clear() { _playerData = PlayerData(); }

    PlayerData& Record() { return _playerData; }

private:
    PlayerData _playerData;
};

} // namespace Game::Player::Scripts::Data
