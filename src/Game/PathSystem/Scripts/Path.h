// One conveyor path of a level: a spline of waypoints, whether cups spawn on it, the paths a
// cup may be switched to from it (in priority order) and one WaypointType per waypoint.
// Authored in the level template and never changed during play; it lives as long as the level.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Game/PathSystem/Scripts/PathType.h"
#include "Game/PathSystem/Scripts/WaypointType.h"

#include <vector>

namespace Engine::Spline
{
class Spline;
}

namespace Game::PathSystem::Scripts
{

class Path : public Engine::Component
{
public:
    // The waypoint spline: the one named by the template, else the Spline on the path's own object.
    Engine::Spline::Spline* SplinePath() const;
    // Paths a cup may continue on from this one, first match wins. Entries are never null in
    // checked content; a destroyed one reads as null.
    const std::vector<Engine::Ref<Path>>& ConnectedPaths() const { return _connectedPaths; }
    PathType Type() const { return _type; }
    // Entry i applies to spline waypoint i; there may be fewer entries than waypoints.
    const std::vector<WaypointType>& waypointTypes() const { return _waypointTypes; }

    // World positions of the first and last waypoint, through the spline's transform as it is now
    // (InvalidOperationException for a path without waypoints, which checked content never has).
    glm::vec3 StartPoint() const;
    glm::vec3 EndPoint() const;

    void Reflect(Engine::FieldReader& reader) override;
    // Refuses a path an agent could not travel: no spline or no waypoint, more types than
    // waypoints, a WaitForExit with no waypoint after it, or a connected path with fewer than
    // two waypoints (its direction is taken from its first segment).
    void Validate() const override;
    void Awake() override;

private:
    // The spline, with at least one waypoint, or InvalidOperationException.
    const Engine::Spline::Spline& RequireWaypoints() const;

    Engine::Ref<Engine::Spline::Spline> _splinePath;
    std::vector<Engine::Ref<Path>> _connectedPaths;
    PathType _type = PathType::Entry;
    std::vector<WaypointType> _waypointTypes;
};

} // namespace Game::PathSystem::Scripts
