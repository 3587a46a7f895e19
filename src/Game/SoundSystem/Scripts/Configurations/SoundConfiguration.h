// The game's sound effects by purpose. Clips are named by their asset path
// (a sound file under assets/); the sound controller loads and plays them.
#pragma once

#include "Engine/Assets/DataAsset.h"

#include <string>

namespace Game::SoundSystem::Scripts::Configurations
{

class SoundConfiguration : public Engine::DataAsset
{
public:
    std::string CoinCollectedSound;
    std::string ButtonDownSound;
    std::string ButtonUpSound;

    void Reflect(Engine::FieldReader& reader) override;
};

} // namespace Game::SoundSystem::Scripts::Configurations
