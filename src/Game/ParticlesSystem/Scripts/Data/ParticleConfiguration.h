// The particle table: which effect template each particle identifier stands for.
// Configuration content, read once; references it returns live as long as the asset
// (the asset database's lifetime).
#pragma once

#include "Engine/Assets/DataAsset.h"
#include "Game/ParticlesSystem/Scripts/Data/ParticleSpecification.h"

#include <vector>

namespace Game::ParticlesSystem::Scripts::Data
{

class ParticleConfiguration : public Engine::DataAsset
{
public:
    using ParticleSpecification = ::Game::Particle::Scripts::Data::ParticleSpecification;

    ParticleConfiguration() = default;
    explicit ParticleConfiguration(std::vector<ParticleSpecification> entries)
        : _particleSpecifications(std::move(entries))
    {
    }

    const std::vector<ParticleSpecification>& ParticleSpecifications() const
    {
        return _particleSpecifications;
    }

    // The first entry with that identifier; NoDataException when there is none.
    const ParticleSpecification& GetSpecificationOfParticle(ParticleId particleId) const;
    const Engine::TemplateRef& GetPrefabOf(ParticleId particleId) const
    {
        return GetSpecificationOfParticle(particleId).ParticlePrefab;
    }

    void Reflect(Engine::FieldReader& reader) override;

private:
    std::vector<ParticleSpecification> _particleSpecifications;
};

} // namespace Game::ParticlesSystem::Scripts::Data
