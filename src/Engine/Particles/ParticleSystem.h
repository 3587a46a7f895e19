// A particle effect simulated on the CPU: emits from its object's position into a
// cone around the object's up axis, and ages and moves its particles every frame on
// scaled time. The renderer (and tests) read Particles(); the span is valid until the
// next Update, Play, Emit, Clear or deactivation.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

#include <span>
#include <vector>

namespace Engine::Particles
{

struct Particle
{
    glm::vec3 Position{0.0f}; // world space
    glm::vec3 Velocity{0.0f}; // world units per second
    glm::vec4 Color{1.0f};
    float Size = 1.0f;
    float Age = 0.0f;      // seconds since it was emitted
    float Lifetime = 1.0f; // seconds it lives
};

class ParticleSystem : public Component
{
public:
    // Enabled effects in the order they were enabled; valid until one is enabled or disabled.
    static std::span<ParticleSystem* const> Enabled();

    void Reflect(FieldReader& reader) override;
    void Awake() override;
    // With playOnAwake, each activation plays the effect from its start.
    void OnEnable() override;
    // An inactive effect shows nothing: emission stops and live particles are cleared.
    void OnDisable() override;
    void Update() override;

    // Starts emitting from the start of the cycle; does nothing while already emitting.
    void Play();
    // Stops emitting; live particles finish their lifetime.
    void Stop();
    // Removes every live particle at once.
    void Clear();
    // Emits `count` particles now (up to maxParticles alive).
    void Emit(int count);
    // Advances the effect by `seconds` (what Update does with the frame delta).
    void Simulate(float seconds);

    bool IsEmitting() const { return _emitting; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return _emitting || !_particles.empty(); }
    std::span<const Particle> Particles() const { return _particles; }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    // Seconds into the current cycle.
    float Time() const { return _time; }

    // The main duration: seconds of one emission cycle.
    float Duration() const { return _duration; }
    void SetDuration(float seconds);
    bool Looping() const { return _looping; }
    void SetLooping(bool looping) { _looping = looping; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }
    // Particles per second while emitting.
    float EmissionRate() const { return _emissionRate; }
    void SetEmissionRate(float perSecond);
    // Particles emitted at once at the start of every cycle.
    int BurstCount() const { return _burstCount; }
    void SetBurstCount(int count);
    float StartLifetime() const { return _startLifetime; }
    void SetStartLifetime(float seconds);
    float StartSpeed() const { return _startSpeed; }
    void SetStartSpeed(float unitsPerSecond) { _startSpeed = unitsPerSecond; }
    float StartSize() const { return _startSize; }
    void SetStartSize(float size) { _startSize = size; }
    const glm::vec4& StartColor() const { return _startColor; }
    void SetStartColor(const glm::vec4& color) { _startColor = color; }
    int MaxParticles() const { return _maxParticles; }
    void SetMaxParticles(int count);
    // Multiplies the world's gravity (9.81 down) for the particles; 0 leaves them floating.
    float GravityModifier() const { return _gravityModifier; }
    void SetGravityModifier(float modifier) { _gravityModifier = modifier; }
    // Half-angle in degrees of the emission cone around the object's up axis.
    float ShapeAngle() const { return _shapeAngle; }
    void SetShapeAngle(float degrees) { _shapeAngle = degrees; }

private:
    void EmitOne();
    void AgeParticles(float seconds);
    void AdvanceEmission(float seconds);

    float _duration = 5.0f;
    bool _looping = true;
    bool _playOnAwake = true;
    float _emissionRate = 10.0f;
    int _burstCount = 0;
    float _startLifetime = 5.0f;
    float _startSpeed = 5.0f;
    float _startSize = 1.0f;
    glm::vec4 _startColor{1.0f};
    int _maxParticles = 1000;
    float _gravityModifier = 0.0f;
    float _shapeAngle = 25.0f;

    std::vector<Particle> _particles;
    float _time = 0.0f;
    float _emissionDebt = 0.0f; // fractional particles owed by the rate
    bool _emitting = false;
    bool _burstDue = false;
};

} // namespace Engine::Particles
