// One entry of the particle configuration: which effect template an identifier stands
// for. The template's root carries the effect's PoolableParticleBehaviour.
#pragma once

#include "Engine/Assets/TemplateRef.h"
#include "Game/ParticlesSystem/Scripts/Data/ParticleId.h"

namespace Engine
{
class FieldReader;
}

namespace Game::Particle::Scripts::Data
{

struct ParticleSpecification
{
    ::Game::ParticlesSystem::Scripts::Data::ParticleId ParticleId{};
    Engine::TemplateRef ParticlePrefab;

    void Reflect(Engine::FieldReader& reader);
};

} // namespace Game::Particle::Scripts::Data
