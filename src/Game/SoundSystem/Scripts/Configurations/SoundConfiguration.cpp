/*
 * Binds the sound effects to their content keys and registers the asset type.
 */
#include "Game/SoundSystem/Scripts/Configurations/SoundConfiguration.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Audio/AudioFields.h"

namespace Game::SoundSystem::Scripts::Configurations
{

void SoundConfiguration::Reflect(Engine::FieldReader& reader)
{
    // The strings are the keys that content uses, independent of the member names: changing one
    // means changing the content with it, while a member can be renamed freely.
    reader.Field("CoinCollectedSound", CoinCollectedSound)
        .Field("ButtonDownSound", ButtonDownSound)
        .Field("ButtonUpSound", ButtonUpSound)
        .Field("DeliverySound", DeliverySound)
        .Field("CrashSound", CrashSound)
        .Field("RefillSound", RefillSound)
        .Field("BinSound", BinSound);
}

} // namespace Game::SoundSystem::Scripts::Configurations

LATTE_REGISTER_DATA_ASSET(Game::SoundSystem::Scripts::Configurations::SoundConfiguration)
