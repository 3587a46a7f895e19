/*
 * Carries an agent along its path's spline, one physics step at a time. SetPath turns the path's
 * waypoint types into world points, and FixedUpdate compares the agent's position with them: the
 * exit first, then the detection-off point, or else the sensors. A step that neither the exit nor
 * a sensor ends goes on to TryMove, which holds at waiting points or advances the travelled
 * distance and places the object there. Starts and stops go through DoOnMovementChanged, so the
 * body tilts only when the moving flag flips.
 */
#include "Game/PathSystem/Scripts/PathAgent.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Spline/Spline.h"
#include "Game/Misc/LayerConstants.h"
#include "Game/PathSystem/Scripts/Path.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace Game::PathSystem::Scripts
{

namespace
{
// Vectors no longer than this count as having no direction, which also keeps NormalizedOrZero from
// dividing by zero.
constexpr float DirectionEpsilon = 0.00001f;
constexpr float TiltDegrees = 5.0f;
constexpr float TiltDuration = 0.15f;
constexpr float ResetDuration = 0.1f;

glm::vec3 NormalizedOrZero(const glm::vec3& vector)
{
    const float length = glm::length(vector);
    return length > DirectionEpsilon ? vector / length : glm::vec3(0.0f);
}
} // namespace

void PathAgent::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_sensors", _sensors)
        .Field("_sensorDetectionDistance", _sensorDetectionDistance, Engine::Range::AtLeast(0.0))
        .Field("_speed", _speed, Engine::Range::AtLeast(0.0))
        .Field("_coffeeBody", _coffeeBody);
    // The check follows the reads because it needs the loaded _speed. A waiting point catches the
    // agent within 0.1 on either side, a window 0.2 wide, so a step of 0.02 s gives a limit of 0.2
    // / 0.02 = 10.
    const float step = Engine::Time::FixedDeltaTime();
    // Speed 10 at a 0.02 s step is exactly at the limit, however the two round in floats.
    const double limit = static_cast<double>(MaxStepDistance) / static_cast<double>(step);
    // The small relative margin puts the threshold just below 10 in that case, so a speed of 10 is
    // refused whichever way the division rounds, while 9.9 passes.
    if (static_cast<double>(_speed) >= limit * (1.0 - 1e-6))
    {
        reader.FailField("_speed",
                         fmt::format("speed {} covers {} per physics step of {} s; it must stay under "
                                     "{} per step (a speed under {}), or an agent can roll past a "
                                     "waiting point without stopping",
                                     _speed, _speed * step, step, MaxStepDistance, MaxStepDistance / step));
    }
}

Engine::Transform* PathAgent::CoffeeBody() const
{
    Engine::Object* body = _coffeeBody.Get();
    return body != nullptr ? &body->GetTransform() : nullptr;
}

void PathAgent::SetPath(Scripts::Path* path)
{
    // The path is stored before the buffer is built, because BuildWaitingPointsBuffer reads it
    // from _path. Speed and the detection flag carry over unchanged.
    _path = Engine::Ref<Scripts::Path>(path);
    _currentPosition = 0.0f;
    _passCurrentWaitingPoint = false;
    BuildWaitingPointsBuffer();
}

void PathAgent::PassCurrentWaitingPoint()
{
    // The flag stays set until TryMove meets a waiting point. Two calls before that still release
    // only one point.
    _passCurrentWaitingPoint = true;
}

void PathAgent::Stop()
{
    _speed = 0.0f;
    _path.Reset();
}

void PathAgent::BuildWaitingPointsBuffer()
{
    // Clearing comes before the null checks, so a null path or one without a spline leaves no
    // stops from the previous path.
    _waitingPoints.clear();
    const Scripts::Path* path = _path.Get();
    const Engine::Spline::Spline* spline = path != nullptr ? path->SplinePath() : nullptr;
    if (spline == nullptr)
    {
        return;
    }
    const auto& waypoints = spline->Waypoints();
    const auto& types = path->waypointTypes();
    // Checked content never has more types than waypoints; a path built otherwise stops at the last waypoint.
    const std::size_t count = std::min(types.size(), waypoints.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const glm::vec3& local = waypoints[i].Position;
        switch (types[i])
        {
        case WaypointType::Continue:
            break;
        case WaypointType::WayToExit:
            // There is a single detection-off point, also written by WaitForExit, so the last such
            // waypoint on the path wins.
            _detectionDisablePoint = spline->TransformPoint(local);
            break;
        case WaypointType::Stop:
            _waitingPoints.push_back(spline->TransformPoint(local));
            break;
        case WaypointType::WaitForExit:
        {
            _waitingPoints.push_back(spline->TransformPoint(local));
            // Checked content has a waypoint after every WaitForExit; without one, detection
            // switches off at the waiting point itself.
            const glm::vec3 toNext = i + 1 < waypoints.size()
                                         ? NormalizedOrZero(waypoints[i + 1].Position - local)
                                         : glm::vec3(0.0f);
            // The offset is added in local space and then transformed, so it follows the path's
            // rotation and scale. From local (0, 0, 0) toward (2, 0, 0) it gives (0.25, 0, 0). On
            // an unscaled path that is beyond the 0.1 radius, so detection stays on while the
            // agent holds at the waiting point itself.
            _detectionDisablePoint = spline->TransformPoint(local + WaitForExitDetectionOffset * toNext);
            break;
        }
        case WaypointType::Exit:
            _exitPoint = spline->TransformPoint(local);
            break;
        default:
            throw Engine::ArgumentOutOfRangeException(
                "Path '" + path->GetObject().Name() + "' has waypoint type " +
                std::to_string(static_cast<int>(types[i])) + " at waypoint " + std::to_string(i) +
                ", which is none of Continue to Exit");
        }
    }
}

void PathAgent::FixedUpdate()
{
    if (!_path)
    {
        return;
    }
    const glm::vec3 position = GetTransform().Position();
    if (glm::distance(position, _exitPoint) < ExitRadius)
    {
        // The agent is still used after the handlers return, so a handler must not free it during
        // this call.
        ReachedToExit.Invoke(*this);
        DoOnMovementChanged(false);
        return;
    }
    if (glm::distance(position, _detectionDisablePoint) < WaitingPointRadius)
    {
        // This step skips the sensors and goes straight on to TryMove, so an agent ahead cannot
        // hold this one at the point.
        _detectionEnabled = false;
    }
    else if (_detectionEnabled && SeesDetectableAgent())
    {
        // Returning before TryMove leaves the distance, the waiting points and any release
        // permission as they were, so the agent resumes from the same state.
        DoOnMovementChanged(false);
        return;
    }
    TryMove();
}

bool PathAgent::SeesDetectableAgent() const
{
    const std::int32_t mask = Misc::LayerConstants::PathAgent();
    for (const Engine::Ref<Engine::Object>& sensorRef : _sensors)
    {
        const Engine::Object* sensor = sensorRef.Get();
        if (sensor == nullptr)
        {
            continue;
        }
        const Engine::Transform& transform = sensor->GetTransform();
        const glm::vec3 direction = NormalizedOrZero(transform.Forward());
        // A ray with no direction has nothing ahead of it.
        if (direction == glm::vec3(0.0f))
        {
            continue;
        }
        // Cups travel as trigger volumes, so the query must report triggers.
        const int hits = Engine::Physics::Raycast(transform.Position(), direction, _sensorDetectionDistance,
                                                  _raycastHitBuffer.data(), RaycastHitCapacity, mask,
                                                  Engine::Physics::QueryTriggerInteraction::Collide);
        // The hits sit in the buffer that all agents share, so they must be used before the next
        // query overwrites them.
        for (int i = 0; i < hits; ++i)
        {
            // A hit without a body object or a PathAgent does not block, and neither does an agent
            // whose own detection is off.
            const Engine::Object* hitObject = _raycastHitBuffer[static_cast<std::size_t>(i)].BodyObject;
            const PathAgent* other = hitObject != nullptr ? hitObject->GetComponent<PathAgent>() : nullptr;
            // A sensor that starts inside or behind the agent's own collider must not hold it for ever.
            if (other != nullptr && other != this && other->_detectionEnabled)
            {
                return true;
            }
        }
    }
    return false;
}

void PathAgent::TryMove()
{
    const glm::vec3 position = GetTransform().Position();
    for (auto point = _waitingPoints.begin(); point != _waitingPoints.end(); ++point)
    {
        if (glm::distance(*point, position) < WaitingPointRadius)
        {
            if (!_passCurrentWaitingPoint)
            {
                // The point stays in the list, so this test repeats in each step that gets here
                // until PassCurrentWaitingPoint is called.
                DoOnMovementChanged(false);
                return;
            }
            _passCurrentWaitingPoint = false;
            // Without the erase, a released agent would be caught again: at speed 2 and 0.02 s it
            // moves 0.04 and is still within the 0.1 radius. The erase invalidates the iterator,
            // so the loop must end here.
            _waitingPoints.erase(point);
            break;
        }
    }
    const Engine::Spline::Spline* spline = _path->SplinePath();
    if (spline == nullptr)
    {
        return;
    }
    // Speed 5 over a 0.02 s step adds 0.1. The stored distance is the source of the position, so
    // anything else that moves the object is overridden by the next advance.
    _currentPosition = spline->ToInRangeDistance(_currentPosition + _speed * Engine::Time::DeltaTime());
    Engine::Transform& transform = GetTransform();
    transform.SetPosition(spline->WorldPositionAt(_currentPosition));
    transform.SetRotation(spline->WorldOrientationAt(_currentPosition));
    DoOnMovementChanged(true);
}

void PathAgent::DoOnMovementChanged(bool startedToMove)
{
    // Callers report their state in every step. Without this guard a held agent would restart its
    // tilt each time.
    if (startedToMove == _isMoving)
    {
        return;
    }
    _isMoving = startedToMove;
    PlayShakeTween(startedToMove);
}

void PathAgent::PlayShakeTween(bool isForward)
{
    // The previous tween, whether tilt or reset, must end first, or two would turn the same body.
    _shakeTween.Kill();
    if (Engine::Transform* body = CoffeeBody())
    {
        // A starting agent leans back, a stopping one forward, each out and back.
        const float angle = isForward ? -TiltDegrees : TiltDegrees;
        _shakeTween = Engine::Tween::LocalRotate(*body, {angle, 0.0f, 0.0f}, TiltDuration,
                                                 Engine::Tween::RotateMode::Fast)
                          .SetRelative()
                          .SetLoops(2, Engine::Tween::LoopType::Yoyo)
                          .SetEase(Engine::Tween::Ease::Linear)
                          .OnComplete(
                              [self = Engine::Ref<PathAgent>(this)]
                              {
                                  // The tween may finish after the agent is gone, so the callback
                                  // checks its reference instead of using a raw pointer.
                                  if (PathAgent* agent = self.Get())
                                  {
                                      agent->ResetLocalRotation();
                                  }
                              });
    }
    // The hook runs even when there is no body to tilt.
    PlayShakeInnerTween();
}

void PathAgent::ResetLocalRotation()
{
    // Straightens whatever angle a tilt that was cut off midway left behind.
    if (Engine::Transform* body = CoffeeBody())
    {
        // The target is absolute, unlike the relative tilt. A start tilt cut off at -3 degrees is
        // followed by a stop tilt from -3 to 2 and back to -3, and this brings it to 0. Keeping it
        // in _shakeTween lets the next tilt kill it.
        _shakeTween = Engine::Tween::LocalRotate(*body, glm::vec3(0.0f), ResetDuration)
                          .SetEase(Engine::Tween::Ease::Linear);
    }
}

} // namespace Game::PathSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::PathSystem::Scripts::PathAgent)
