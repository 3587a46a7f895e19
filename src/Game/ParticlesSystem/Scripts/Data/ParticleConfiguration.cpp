/*
 * Fills the particle table from its asset and looks entries up by identifier; the header's prefab
 * getter goes through the same search, so it fails the same way.
 */
#include "Game/ParticlesSystem/Scripts/Data/ParticleConfiguration.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Game/GameConfigurationSystem/NoDataException.h"

LATTE_REGISTER_DATA_ASSET(Game::ParticlesSystem::Scripts::Data::ParticleConfiguration)

namespace Game::ParticlesSystem::Scripts::Data
{

const ParticleConfiguration::ParticleSpecification&
ParticleConfiguration::GetSpecificationOfParticle(ParticleId particleId) const
{
    // A linear scan with no check for duplicates: with identifiers 3, 5, 5, asking for 5 stops at
    // the second entry.
    for (const ParticleSpecification& entry : _particleSpecifications)
    {
        if (entry.ParticleId == particleId)
        {
            return entry;
        }
    }
    throw GameConfigurationSystem::NoDataException(ToString(particleId), "ParticleSpecifications");
}

void ParticleConfiguration::Reflect(Engine::FieldReader& reader)
{
    reader.Field("ParticleSpecifications", _particleSpecifications);
}

} // namespace Game::ParticlesSystem::Scripts::Data
