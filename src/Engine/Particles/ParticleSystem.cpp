/*
 * Simulates particles on the CPU as a flat list that the renderer reads. Each Update passes the
 * frame delta to Simulate, which first ages and moves the live particles and then, while emitting,
 * adds new ones from the burst and the rate. Play only arms the emission state, so its particles
 * appear in the next step. Enabling enters the effect in the Context's roster; disabling takes it
 * out, stops it and clears it. Every emission path ends in EmitOne, which enforces the particle
 * limit.
 */
#include "Engine/Particles/ParticleSystem.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/ContentLimits.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Context.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

LATTE_REGISTER_COMPONENT(Engine::Particles::ParticleSystem)

namespace Engine::Particles
{

namespace
{
constexpr float Gravity = 9.81f;
// A long frame on a very short looping effect replays at most this many cycles.
constexpr int MaxCyclesPerStep = 1000;

void RequireNotNegative(float value, const char* what)
{
    // Written as a negated comparison so that NaN is rejected too.
    if (!(value >= 0.0f))
    {
        throw ArgumentOutOfRangeException(std::string("ParticleSystem: ") + what +
                                          " must be 0 or more, not " + std::to_string(value) + ".");
    }
}

// Enabled effects, for the renderer's particle pass: it runs every frame, so it walks
// this list instead of searching the scenes.
std::vector<ParticleSystem*>& EnabledSystems()
{
    return Context::Current().Roster<ParticleSystem>();
}
} // namespace

std::span<ParticleSystem* const> ParticleSystem::Enabled()
{
    return Context::CurrentRoster<ParticleSystem>();
}

void ParticleSystem::Reflect(FieldReader& reader)
{
    const Range particles = Range::Between(0.0, ContentLimits::MaxParticles);
    reader.Field("duration", _duration, Range::AtLeast(0.0))
        .Field("looping", _looping)
        .Field("playOnAwake", _playOnAwake)
        .Field("emissionRate", _emissionRate, Range::Between(0.0, ContentLimits::MaxParticles))
        .Field("burstCount", _burstCount, particles)
        .Field("startLifetime", _startLifetime, Range::AtLeast(0.0))
        .Field("startSpeed", _startSpeed)
        .Field("startSize", _startSize, Range::AtLeast(0.0))
        .Field("startColor", _startColor)
        .Field("maxParticles", _maxParticles, particles)
        .Field("gravityModifier", _gravityModifier)
        .Field("shapeAngle", _shapeAngle, Range::Between(0.0, 180.0));
}

void ParticleSystem::Awake()
{
    // Room for the most particles up front: simulating never allocates.
    _particles.reserve(static_cast<std::size_t>(_maxParticles));
}

void ParticleSystem::OnEnable()
{
    EnabledSystems().push_back(this);
    if (_playOnAwake)
    {
        // OnDisable has stopped emission, so this Play isn't skipped as already emitting and the
        // cycle restarts from zero.
        Play();
    }
}

void ParticleSystem::OnDisable()
{
    // Without a current Context there is no roster to leave, but the effect's own state is still
    // reset below.
    if (Context::HasCurrent())
    {
        std::erase(EnabledSystems(), this);
    }
    Stop();
    Clear();
}

void ParticleSystem::Update()
{
    Simulate(Engine::Time::DeltaTime());
}

void ParticleSystem::Play()
{
    if (_emitting)
    {
        return;
    }
    _emitting = true;
    _time = 0.0f;
    _emissionDebt = 0.0f;
    // Only marked here; the next AdvanceEmission emits the burst.
    _burstDue = true;
}

void ParticleSystem::Stop()
{
    _emitting = false;
    _burstDue = false;
}

void ParticleSystem::Clear()
{
    _particles.clear();
}

void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i)
    {
        EmitOne();
    }
}

void ParticleSystem::Simulate(float seconds)
{
    // Ageing comes first so that particles emitted in this step start at age 0 and at the
    // emitter's position, instead of being moved straight away.
    AgeParticles(seconds);
    if (_emitting)
    {
        AdvanceEmission(seconds);
    }
}

void ParticleSystem::AgeParticles(float seconds)
{
    const glm::vec3 gravity(0.0f, -Gravity * _gravityModifier, 0.0f);
    for (std::size_t i = 0; i < _particles.size();)
    {
        Particle& particle = _particles[i];
        particle.Age += seconds;
        if (particle.Age >= particle.Lifetime)
        {
            // Fills the gap with the last particle instead of shifting the rest, so the list's
            // order isn't kept. The index stays put because the particle moved here hasn't been
            // aged yet.
            particle = _particles.back();
            _particles.pop_back();
            continue;
        }
        // Velocity is updated before position, so the move already uses this step's gravity.
        particle.Velocity += gravity * seconds;
        particle.Position += particle.Velocity * seconds;
        ++i;
    }
}

void ParticleSystem::AdvanceEmission(float seconds)
{
    // Handled before the duration check, so an effect with zero duration still emits its burst
    // once.
    if (_burstDue)
    {
        _burstDue = false;
        Emit(_burstCount);
    }
    if (_duration <= 0.0f)
    {
        // No cycle to run: the effect is its burst.
        _emitting = false;
        return;
    }
    float remaining = seconds;
    for (int cycles = 0; remaining > 0.0f && cycles < MaxCyclesPerStep;)
    {
        // A step never crosses the end of a cycle, so each restart happens at its exact time. With
        // a duration of 5, a time of 4.75 and 0.5 seconds to run, it takes 0.25, restarts, then
        // takes the other 0.25.
        const float step = std::min(remaining, _duration - _time);
        _emissionDebt += _emissionRate * step;
        // Whole particles are emitted and the fraction is carried over. At 10 per second and steps
        // of 0.25, the debt reaches 2.5, giving 2 particles and leaving 0.5; the next step reaches
        // 3.0 and gives 3.
        const int whole = static_cast<int>(_emissionDebt);
        _emissionDebt -= static_cast<float>(whole);
        Emit(whole);
        _time += step;
        remaining -= step;
        if (_time < _duration)
        {
            continue;
        }
        if (!_looping)
        {
            // The time rests at the end of the cycle until Play sets it back to 0.
            _time = _duration;
            _emitting = false;
            return;
        }
        _time = 0.0f;
        ++cycles;
        // Later cycles get their burst here; only the first one comes through _burstDue. If the
        // cycle cap ends the loop, the time still remaining is dropped.
        Emit(_burstCount);
    }
}

void ParticleSystem::EmitOne()
{
    // At the limit the particle is dropped, not postponed: AdvanceEmission has already taken it
    // off the debt.
    if (_particles.size() >= static_cast<std::size_t>(_maxParticles))
    {
        return;
    }
    // A direction in the cone, spread evenly over its solid angle.
    const float cosMax = std::cos(glm::radians(std::clamp(_shapeAngle, 0.0f, 180.0f)));
    // Equal ranges of the cosine cover equal areas of a sphere, so a uniform cosine spreads
    // directions evenly, where a uniform angle would crowd them around the axis. An angle of 0
    // gives only straight up, 90 a hemisphere and 180 the full sphere.
    const float cosTheta = Random::Range(cosMax, 1.0f);
    // Rounding can push the difference just below zero, which would make the square root NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const glm::vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    const Transform& transform = GetTransform();
    Particle particle;
    particle.Position = transform.Position();
    // Position and velocity are fixed in world space at emission, so moving or turning the object
    // later doesn't affect particles already in flight.
    particle.Velocity = transform.Rotation() * local * _startSpeed;
    particle.Color = _startColor;
    particle.Size = _startSize;
    particle.Lifetime = _startLifetime;
    _particles.push_back(particle);
}

void ParticleSystem::SetDuration(float seconds)
{
    RequireNotNegative(seconds, "the duration");
    _duration = seconds;
    // Keeps the time within the cycle; otherwise AdvanceEmission would compute a negative step
    // after the duration is shortened.
    _time = std::min(_time, _duration);
}

void ParticleSystem::SetEmissionRate(float perSecond)
{
    RequireNotNegative(perSecond, "the emission rate");
    _emissionRate = perSecond;
}

void ParticleSystem::SetBurstCount(int count)
{
    RequireNotNegative(static_cast<float>(count), "the burst count");
    _burstCount = count;
}

void ParticleSystem::SetStartLifetime(float seconds)
{
    RequireNotNegative(seconds, "the start lifetime");
    _startLifetime = seconds;
}

void ParticleSystem::SetMaxParticles(int count)
{
    RequireNotNegative(static_cast<float>(count), "the particle limit");
    _maxParticles = count;
    // Keeps room for the new limit so that EmitOne needn't allocate. Growing may move the
    // particles, which invalidates spans taken from Particles().
    _particles.reserve(static_cast<std::size_t>(count));
    if (_particles.size() > static_cast<std::size_t>(count))
    {
        // Lowering the limit removes the surplus from the end of the list at once.
        _particles.resize(static_cast<std::size_t>(count));
    }
}

} // namespace Engine::Particles
