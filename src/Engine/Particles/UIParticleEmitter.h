// A burst of UI particles (coins, stars) that spread out from the emitter and then fly
// to an attractor target, raising ParticleArrived as each one reaches it and
// LastParticleArrived once after the last one. Positions are in the UI's world space.
// Particles() is valid until the next Update or Play; events are raised after the step.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"

#include <algorithm>
#include <span>
#include <vector>

namespace Engine
{
class Transform;
}

namespace Engine::Particles
{

struct UIParticle
{
    glm::vec3 Position{0.0f};
    glm::vec3 Velocity{0.0f}; // while spreading
    glm::vec3 AttractFrom{0.0f};
    glm::vec4 Color{1.0f};
    float Size = 1.0f;
    float Age = 0.0f;          // seconds since it was emitted
    float AttractAfter = 0.0f; // age at which it turns to the target
};

class UIParticleEmitter : public Component
{
public:
    // One particle reached the target (raised once per particle).
    Event<> ParticleArrived;
    // The last particle of the burst reached the target (after its ParticleArrived).
    Event<> LastParticleArrived;

    void Reflect(FieldReader& reader) override;
    // With playOnAwake the burst starts in the emitter's first frame, after whoever made it
    // has placed it and set its target.
    void Start() override;
    void Update() override;

    // Starts a new burst of particleCount particles from the emitter's position.
    void Play();
    bool IsPlaying() const { return _playing; }

    // Where the particles fly. If the target is destroyed they land where it last was;
    // with no target they land where they finish spreading.
    void SetAttractorTarget(Transform& target);
    void ClearAttractorTarget();
    Transform* AttractorTarget() const;

    std::span<const UIParticle> Particles() const { return _particles; }
    int ArrivedCount() const { return _arrived; }

    int ParticleCount() const { return _particleCount; }
    void SetParticleCount(int count);
    // Seconds over which the burst is emitted (0: all at once).
    void SetEmitDuration(float seconds) { _emitDuration = std::max(seconds, 0.0f); }
    // Seconds each particle spreads before it turns to the target, plus up to `jitter` more.
    void SetSpread(float seconds, float jitter)
    {
        _spreadDuration = std::max(seconds, 0.0f);
        _spreadJitter = std::max(jitter, 0.0f);
    }
    // Seconds from turning to the target to arriving.
    void SetTravelDuration(float seconds) { _travelDuration = std::max(seconds, 0.0f); }
    void SetUnscaledTime(bool unscaled) { _unscaledTime = unscaled; }

private:
    void EmitDue();
    glm::vec3 TargetPosition();

    int _particleCount = 10;
    float _emitDuration = 0.0f;
    float _startSpeed = 300.0f; // spreading speed, UI units per second
    float _drag = 5.0f;         // spreading slows by e^-drag per second
    float _spreadDuration = 0.3f;
    float _spreadJitter = 0.2f;
    float _travelDuration = 0.5f;
    float _startSize = 32.0f;
    glm::vec4 _startColor{1.0f};
    bool _playOnAwake = true;
    bool _unscaledTime = true; // UI effects run while the game is paused
    Ref<Object> _attractorTarget;

    std::vector<UIParticle> _particles; // in flight
    glm::vec3 _lastTargetPosition{0.0f};
    bool _hasTargetPosition = false;
    float _elapsed = 0.0f;
    int _emitted = 0;
    int _arrived = 0;
    bool _playing = false;
};

} // namespace Engine::Particles
