// The record a fresh install starts with, authored in the save format under "record".
#pragma once

#include "Engine/Assets/DataAsset.h"
#include "Engine/Assets/FieldReader.h"

namespace Game::Player::Scripts::Data
{

// Where the game's content keeps the new player's record.
inline constexpr const char* NewPlayerDataPath = "Configurations/NewPlayerData";

class PlayerDataTemplate : public Engine::DataAsset
{
public:
    const Engine::Json& Record() const { return _record; }

    void Reflect(Engine::FieldReader& reader) override { reader.Field("record", _record); }
    // Content check: the record must read as a complete player record.
    void OnLoaded() override;

private:
    Engine::Json _record;
};

} // namespace Game::Player::Scripts::Data
