// A spline path component: waypoints in the object's local space, joined by cubic
// Hermite segments, measured by arc length. Distances run along the curve in local
// units; positions and orientations come out in world space through the object's Transform.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

#include <vector>

namespace Engine::Spline
{

struct SplineWaypoint
{
    glm::vec3 Position{0.0f}; // local space
    // Velocity of the curve through this waypoint, local units per segment. Zero means
    // "derive it from the neighbours" (Catmull-Rom: half the vector from the previous
    // waypoint to the next; at the ends of an open spline, the adjacent segment).
    glm::vec3 Tangent{0.0f};
    // Degrees about the direction of travel (right-handed), blended linearly along each segment.
    float Roll = 0.0f;

    void Reflect(FieldReader& reader);
};

class Spline : public Component
{
public:
    const std::vector<SplineWaypoint>& Waypoints() const { return _waypoints; }
    int WaypointCount() const { return static_cast<int>(_waypoints.size()); }
    void SetWaypoints(std::vector<SplineWaypoint> waypoints);
    // A looped spline runs from the last waypoint back to the first.
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);

    // Length of the whole curve in local units (0 with fewer than two waypoints).
    float Length() const;
    // `distance` brought into the spline's range: clamped to 0..Length() when open, wrapped into
    // [0, Length()) when looped.
    float ToInRangeDistance(float distance) const;

    // Point, unit direction of travel and orientation at a distance along the curve (brought in
    // range first). The orientation looks along the direction of travel with the object's up
    // turned by the interpolated roll.
    glm::vec3 LocalPositionAt(float distance) const;
    glm::vec3 WorldPositionAt(float distance) const;
    glm::vec3 WorldDirectionAt(float distance) const;
    glm::quat WorldOrientationAt(float distance) const;

    // Local-to-world mapping of the waypoints: the object's Transform.
    glm::mat4 LocalToWorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& localPoint) const;

    void Reflect(FieldReader& reader) override;

private:
    // A place on the curve: segment index and parameter 0..1 inside it.
    struct CurvePoint
    {
        int Segment = 0;
        float T = 0.0f;
    };

    int SegmentCount() const;
    void EnsureTable() const;
    CurvePoint PointAt(float distance) const;
    glm::vec3 Evaluate(const CurvePoint& point) const;
    glm::vec3 Derivative(const CurvePoint& point) const;
    glm::vec3 WorldDirectionOf(const CurvePoint& point) const;
    glm::vec3 TangentOf(int waypoint) const;
    const SplineWaypoint& WaypointAt(int index) const;

    std::vector<SplineWaypoint> _waypoints;
    bool _loop = false;
    // Arc-length table, rebuilt on first use after the waypoints change: _lengths[i] is the
    // distance from the start to sample i; segment s spans samples s*N .. (s+1)*N.
    mutable std::vector<float> _lengths;
    mutable bool _tableDirty = true;
};

} // namespace Engine::Spline
