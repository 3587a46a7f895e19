/*
 * Reads one particle table entry, binding its identifier and its effect template to their authored
 * field names.
 */
#include "Game/ParticlesSystem/Scripts/Data/ParticleSpecification.h"

#include "Engine/Assets/FieldReader.h"

namespace Game::Particle::Scripts::Data
{

void ParticleSpecification::Reflect(Engine::FieldReader& reader)
{
    reader.Field("ParticleId", ParticleId).Field("ParticlePrefab", ParticlePrefab);
}

} // namespace Game::Particle::Scripts::Data
