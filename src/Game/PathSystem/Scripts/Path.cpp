/*
 * Resolves a path's spline, gives its end points in world space and checks the authored data
 * before agents use it. Every spline access goes through SplinePath, which prefers the stored
 * reference and otherwise searches the path's own object; Awake stores that search's result.
 * Validate does not depend on Awake having run, on this path or on its connected ones.
 */
#include "Game/PathSystem/Scripts/Path.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Spline/Spline.h"

#include <string>

namespace Game::PathSystem::Scripts
{

namespace
{
const char* WaypointWord(int count)
{
    return count == 1 ? " waypoint" : " waypoints";
}
} // namespace

Engine::Spline::Spline* Path::SplinePath() const
{
    if (Engine::Spline::Spline* spline = _splinePath.Get())
    {
        return spline;
    }
    return GetObject().GetComponent<Engine::Spline::Spline>();
}

// Both end point getters pass through here, because front() and back() on an empty waypoint list
// are undefined behaviour.
const Engine::Spline::Spline& Path::RequireWaypoints() const
{
    const Engine::Spline::Spline* spline = SplinePath();
    if (spline == nullptr || spline->WaypointCount() == 0)
    {
        throw Engine::InvalidOperationException("Path '" + GetObject().Name() + "' has no waypoint");
    }
    return *spline;
}

glm::vec3 Path::StartPoint() const
{
    const Engine::Spline::Spline& spline = RequireWaypoints();
    // Waypoint positions are stored relative to the spline, so they need its transform to become
    // world positions.
    return spline.TransformPoint(spline.Waypoints().front().Position);
}

glm::vec3 Path::EndPoint() const
{
    const Engine::Spline::Spline& spline = RequireWaypoints();
    return spline.TransformPoint(spline.Waypoints().back().Position);
}

void Path::Reflect(Engine::FieldReader& reader)
{
    reader.Field("SplinePath", _splinePath)
        .Field("ConnectedPaths", _connectedPaths)
        .Field("Type", _type)
        .Field("waypointTypes", _waypointTypes);
}

void Path::Validate() const
{
    const Engine::Spline::Spline* spline = SplinePath();
    if (spline == nullptr)
    {
        throw Engine::InvalidOperationException(
            "path has no spline: name one in SplinePath or put a Spline on the path's object");
    }
    const int count = spline->WaypointCount();
    if (count == 0)
    {
        throw Engine::InvalidOperationException("path's spline has no waypoint");
    }
    // Fewer types than waypoints is allowed, but an extra type would have no waypoint to apply to.
    // The cast keeps the comparison between signed integers.
    if (static_cast<int>(_waypointTypes.size()) > count)
    {
        throw Engine::InvalidOperationException("path has " + std::to_string(_waypointTypes.size()) +
                                                " waypointTypes but its spline has " + std::to_string(count) +
                                                WaypointWord(count));
    }
    for (std::size_t i = 0; i < _waypointTypes.size(); ++i)
    {
        // With 3 waypoints, WaitForExit at index 1 passes (2 < 3), but at index 2 it is refused (3
        // >= 3).
        if (_waypointTypes[i] == WaypointType::WaitForExit && static_cast<int>(i) + 1 >= count)
        {
            throw Engine::InvalidOperationException(
                "path's last waypoint is WaitForExit, which needs a following waypoint to place the "
                "detection-off point");
        }
    }
    for (const Engine::Ref<Path>& connected : _connectedPaths)
    {
        if (!connected)
        {
            throw Engine::InvalidOperationException("path lists an empty entry in ConnectedPaths");
        }
        const Engine::Spline::Spline* connectedSpline = connected->SplinePath();
        // A connected path without a spline counts as zero waypoints, so it fails the same test
        // and gets the same message. One waypoint is enough for this path itself, but not for a
        // path a cup switches to.
        const int connectedCount = connectedSpline != nullptr ? connectedSpline->WaypointCount() : 0;
        if (connectedCount < 2)
        {
            throw Engine::InvalidOperationException(
                "path lists '" + connected->GetObject().Name() + "' as connected, but '" +
                connected->GetObject().Name() + "' has " + std::to_string(connectedCount) +
                WaypointWord(connectedCount) + " (its first segment gives its direction)");
        }
    }
}

void Path::Awake()
{
    // Fixed once here, so agents do not search the object on every physics step.
    if (!_splinePath)
    {
        // A spline named in the template is kept; only an empty reference is filled from the
        // object.
        _splinePath = Engine::Ref<Engine::Spline::Spline>(GetObject().GetComponent<Engine::Spline::Spline>());
    }
}

} // namespace Game::PathSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::PathSystem::Scripts::Path)
