/*
 * Runs a burst whose particles go through two phases by age: they drift outward while slowing
 * down, then ease toward the target and are removed on arrival. Play resets the counters and emits
 * what is due at once; each Update emits what has become due, moves the particles, counts arrivals
 * and only then raises the events. The burst ends once its full count has been emitted and none is
 * left in flight. The target's last known position is remembered, so particles keep a destination
 * after it is destroyed.
 */
#include "Engine/Particles/UIParticleEmitter.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/ContentLimits.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

LATTE_REGISTER_COMPONENT(Engine::Particles::UIParticleEmitter)

namespace Engine::Particles
{

void UIParticleEmitter::Reflect(FieldReader& reader)
{
    const Range seconds = Range::Between(0.0, ContentLimits::MaxDurationSeconds);
    reader.Field("particleCount", _particleCount, Range::Between(0.0, ContentLimits::MaxParticles))
        .Field("emitDuration", _emitDuration, seconds)
        .Field("startSpeed", _startSpeed, Range::AtLeast(0.0))
        .Field("drag", _drag, Range::AtLeast(0.0))
        .Field("spreadDuration", _spreadDuration, seconds)
        .Field("spreadJitter", _spreadJitter, seconds)
        .Field("travelDuration", _travelDuration, seconds)
        .Field("startSize", _startSize, Range::AtLeast(0.0))
        .Field("startColor", _startColor)
        .Field("playOnAwake", _playOnAwake)
        .Field("unscaledTime", _unscaledTime)
        .Field("attractorTarget", _attractorTarget);
}

void UIParticleEmitter::Start()
{
    if (_playOnAwake)
    {
        Play();
    }
}

void UIParticleEmitter::Play()
{
    // A call during a running burst discards the particles in flight without raising their arrival
    // events.
    _particles.clear();
    _particles.reserve(static_cast<std::size_t>(_particleCount));
    _elapsed = 0.0f;
    _emitted = 0;
    _arrived = 0;
    _playing = true;
    EmitDue();
}

void UIParticleEmitter::SetParticleCount(int count)
{
    if (count < 0)
    {
        throw ArgumentOutOfRangeException("UIParticleEmitter: the particle count must be 0 or more.");
    }
    _particleCount = count;
}

void UIParticleEmitter::SetAttractorTarget(Transform& target)
{
    _attractorTarget = Ref<Object>(target.GetObject());
    // Recorded now so that a target destroyed before the next Update still leaves a place to land.
    _lastTargetPosition = target.Position();
    _hasTargetPosition = true;
}

void UIParticleEmitter::ClearAttractorTarget()
{
    _attractorTarget.Reset();
    _hasTargetPosition = false;
}

Transform* UIParticleEmitter::AttractorTarget() const
{
    Object* target = _attractorTarget.Get();
    return target != nullptr ? &target->GetTransform() : nullptr;
}

glm::vec3 UIParticleEmitter::TargetPosition()
{
    if (Object* target = _attractorTarget.Get())
    {
        _lastTargetPosition = target->GetTransform().Position();
        _hasTargetPosition = true;
    }
    return _lastTargetPosition;
}

void UIParticleEmitter::EmitDue()
{
    // The +1 makes the first particle due at time zero, and the minimum caps the total. For 10
    // particles over 1 second, 1 is due at 0, 3 at 0.25 (floor of 2.5, plus 1) and all 10 at 0.95.
    const int due =
        _emitDuration <= 0.0f
            ? _particleCount
            : std::min(_particleCount, static_cast<int>(std::floor(static_cast<float>(_particleCount) *
                                                                   _elapsed / _emitDuration)) +
                                           1);
    const glm::vec3 origin = GetTransform().Position();
    for (; _emitted < due; ++_emitted)
    {
        // Spread in the UI plane, each particle in its own direction and speed.
        const float angle = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        // Speeds vary from half to full, so the default 300 gives 150 to 300 and the burst fills
        // an area instead of forming a ring.
        const float speed = _startSpeed * Random::Range(0.5f, 1.0f);
        UIParticle particle;
        particle.Position = origin;
        // Needed when the spread time is 0: Update then never sees the particle cross its turning
        // age, and it flies from here.
        particle.AttractFrom = origin;
        particle.Velocity = glm::vec3(std::cos(angle), std::sin(angle), 0.0f) * speed;
        particle.Color = _startColor;
        particle.Size = _startSize;
        particle.AttractAfter = _spreadDuration + Random::Range(0.0f, _spreadJitter);
        _particles.push_back(particle);
    }
}

void UIParticleEmitter::Update()
{
    if (!_playing)
    {
        return;
    }
    const float delta = _unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    _elapsed += delta;
    EmitDue();
    // The first test covers a target loaded through Reflect, whose position hasn't been read yet;
    // the second covers a destroyed target whose last position is known.
    const bool hasTarget = _attractorTarget.Get() != nullptr || _hasTargetPosition;
    const glm::vec3 target = TargetPosition();
    // The exponential makes the slowing of the velocity independent of frame rate: with a drag of
    // 5, one step of 0.1 seconds scales it by e^-0.5, as do two steps of 0.05.
    const float slowing = std::exp(-_drag * delta);
    int arrivedNow = 0;
    for (std::size_t i = 0; i < _particles.size();)
    {
        UIParticle& particle = _particles[i];
        const float before = particle.Age;
        particle.Age += delta;
        if (particle.Age < particle.AttractAfter)
        {
            particle.Position += particle.Velocity * delta;
            particle.Velocity *= slowing;
            ++i;
            continue;
        }
        // True only in the step that crosses the turning age, so the start of the flight is fixed
        // once.
        if (before < particle.AttractAfter)
        {
            // Turning to the target now: it flies from wherever the spread left it.
            particle.AttractFrom = particle.Position;
        }
        // Fraction of the flight completed: turning at age 0.4 with a travel time of 0.5, a
        // particle aged 0.65 is at 0.5. A zero travel time counts as arrived at once.
        const float travelled =
            _travelDuration > 0.0f ? (particle.Age - particle.AttractAfter) / _travelDuration : 1.0f;
        const glm::vec3 destination = hasTarget ? target : particle.AttractFrom;
        if (travelled < 1.0f)
        {
            const float eased = Tween::Evaluate(Tween::Ease::InCubic, travelled);
            particle.Position = particle.AttractFrom + (destination - particle.AttractFrom) * eased;
            ++i;
            continue;
        }
        // The last particle takes this slot and is processed next, so the index isn't advanced.
        particle = _particles.back();
        _particles.pop_back();
        ++arrivedNow;
    }
    _arrived += arrivedNow;
    // Both tests are needed: with a long emit duration the list can be empty between two
    // emissions. A burst of 0 particles finishes in its first Update and raises only
    // LastParticleArrived.
    const bool finished = _emitted >= _particleCount && _particles.empty();
    if (finished)
    {
        // Cleared before the events, so that a Play called from a handler isn't switched off
        // again.
        _playing = false;
    }
    // Raised after the step: handlers may destroy the emitter or start a new burst.
    for (int i = 0; i < arrivedNow; ++i)
    {
        ParticleArrived.Invoke();
    }
    if (finished)
    {
        LastParticleArrived.Invoke();
    }
}

} // namespace Engine::Particles
