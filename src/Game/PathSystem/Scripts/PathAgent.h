// Moves its object along a Path in the physics step: a fixed speed along the path's spline,
// holding at the path's waiting points until released and while a forward sensor sees another
// agent, switching its own detection off near the end and raising ReachedToExit at the exit.
// Owned by its object; the path is held weakly and belongs to the level.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Physics/RaycastHit.h"
#include "Engine/Tween/Tween.h"

#include <array>
#include <vector>

namespace Game::PathSystem::Scripts
{

class Path;

class PathAgent : public Engine::Component
{
public:
    // Waiting points and the detection point count as reached within this world distance.
    static constexpr float WaitingPointRadius = 0.1f;
    // The exit point counts as reached within this world distance.
    static constexpr float ExitRadius = 0.01f;
    // Longest step along the path in one physics step that cannot roll past a waiting point
    // (twice its radius); authored speeds must stay under it.
    static constexpr float MaxStepDistance = 2.0f * WaitingPointRadius;
    // How far past a WaitForExit waypoint, in the path's local units, detection switches off.
    static constexpr float WaitForExitDetectionOffset = 0.25f;
    // Where the exit and detection points sit until a path sets them: far away, never reached.
    static constexpr glm::vec3 UnreachablePoint{0.0f, 9999.0f, 0.0f};
    static constexpr int RaycastHitCapacity = 8;

    // Raised in every physics step that begins with the agent on its exit point, until a handler
    // removes the agent, its path or itself. The argument is this agent.
    Engine::Event<PathAgent&> ReachedToExit;

    // The path being travelled; null when idle (never given one, or after Stop()).
    Scripts::Path* Path() const { return _path.Get(); }
    // Starts the agent at distance 0 of `path` (placed there in its next physics step, one step
    // along), without permission to pass a waiting point, and converts the path's waypoint types
    // to world points as the path is now. Raises ArgumentOutOfRangeException for an unknown type.
    void SetPath(Scripts::Path* path);
    // One-shot permission to leave the waiting point the agent is at, or the next one it reaches.
    void PassCurrentWaitingPoint();
    // Speed 0 and no path: the agent stops updating where it is; its moving flag and tilt stay.
    void Stop();

    // While true the sensors may stop this agent and other agents' sensors see it. Switched off
    // at the detection point; nothing in the agent switches it on again.
    bool DetectionEnabled() const { return _detectionEnabled; }
    void SetDetectionEnabled(bool enabled) { _detectionEnabled = enabled; }

    // Whether the agent advanced in its last physics step.
    bool IsMoving() const { return _isMoving; }
    // Path distance units per second.
    float Speed() const { return _speed; }
    // Distance along the current path's spline, in its local units.
    float CurrentPosition() const { return _currentPosition; }
    // World points from the last SetPath: waiting points still ahead (in waypoint order), the
    // detection-off point and the exit point (kept from earlier paths when the last set none).
    const std::vector<glm::vec3>& WaitingPoints() const { return _waitingPoints; }
    const glm::vec3& DetectionDisablePoint() const { return _detectionDisablePoint; }
    const glm::vec3& ExitPoint() const { return _exitPoint; }

    // Authored: _sensors, _sensorDetectionDistance, _speed (checked against the per-step limit at
    // the current fixed step), _coffeeBody.
    void Reflect(Engine::FieldReader& reader) override;
    // The physics step; Time::DeltaTime() is the fixed step.
    void FixedUpdate() override;

protected:
    // Runs at the end of every start/stop tilt; a kind of agent adds its own effect here.
    virtual void PlayShakeInnerTween() {}
    // The visual body the tilt turns; null when the template names none.
    Engine::Transform* CoffeeBody() const;

private:
    void BuildWaitingPointsBuffer();
    void PlayShakeTween(bool isForward);
    void ResetLocalRotation();
    void TryMove();
    void DoOnMovementChanged(bool startedToMove);
    // True when a sensor sees another agent whose detection is on.
    bool SeesDetectableAgent() const;

    // One buffer for every agent's sensor query: the physics step runs one agent at a time.
    static inline std::array<Engine::Physics::RaycastHit, RaycastHitCapacity> _raycastHitBuffer{};

    std::vector<Engine::Ref<Engine::Object>> _sensors;
    float _sensorDetectionDistance = 0.0f;
    float _speed = 0.0f;
    Engine::Ref<Engine::Object> _coffeeBody;
    bool _isMoving = false;
    Engine::Tween::Tween _shakeTween;
    Engine::Ref<Scripts::Path> _path;
    float _currentPosition = 0.0f;
    bool _passCurrentWaitingPoint = false;
    std::vector<glm::vec3> _waitingPoints;
    glm::vec3 _detectionDisablePoint = UnreachablePoint;
    glm::vec3 _exitPoint = UnreachablePoint;
    bool _detectionEnabled = true;
};

} // namespace Game::PathSystem::Scripts
