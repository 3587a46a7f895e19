/*
 * Turns a distance along a path into a position, direction or orientation. The distance is brought
 * into range and looked up in a table of cumulative chord lengths, which yields a segment and a
 * parameter inside it; the cubic curve or its derivative is evaluated there, and the world-space
 * queries then apply the object's Transform. Changing the waypoints or the loop flag only marks
 * the table dirty, and the next query that needs it rebuilds it. A const query can therefore write
 * to the mutable table.
 */
#include "Engine/Spline/Spline.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/ContentLimits.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"

#include <algorithm>
#include <cmath>

LATTE_REGISTER_COMPONENT(Engine::Spline::Spline)

namespace Engine::Spline
{

namespace
{
// Chord samples per segment for the arc-length table; conveyor curves are gentle, and
// between samples the distance is interpolated linearly.
constexpr int SamplesPerSegment = 32;
// Lengths at or below this count as zero and are never divided by.
constexpr float TinyLength = 1e-6f;
} // namespace

void SplineWaypoint::Reflect(FieldReader& reader)
{
    const Range coordinate = Range::Between(-ContentLimits::MaxCoordinate, ContentLimits::MaxCoordinate);
    reader.Field("position", Position, coordinate).Field("tangent", Tangent, coordinate).Field("roll", Roll);
}

void Spline::SetWaypoints(std::vector<SplineWaypoint> waypoints)
{
    _waypoints = std::move(waypoints);
    _tableDirty = true;
}

void Spline::SetLoop(bool loop)
{
    _loop = loop;
    _tableDirty = true;
}

void Spline::Reflect(FieldReader& reader)
{
    reader.Field("_waypoints", _waypoints).Field("_loop", _loop);
    // Set before the count check, so the old table is dropped even when the new waypoints are
    // reported as too many.
    _tableDirty = true;
    if (_waypoints.size() > static_cast<std::size_t>(ContentLimits::MaxSplineWaypoints))
    {
        reader.FailField("_waypoints", "a spline has at most " +
                                           std::to_string(ContentLimits::MaxSplineWaypoints) +
                                           " waypoints, got " + std::to_string(_waypoints.size()) +
                                           "; split the path into connected paths");
    }
}

int Spline::SegmentCount() const
{
    const int count = WaypointCount();
    if (count < 2)
    {
        return 0;
    }
    // Four waypoints make 3 segments when open and 4 when looped, the last one ending at waypoint
    // 0.
    return _loop ? count : count - 1;
}

const SplineWaypoint& Spline::WaypointAt(int index) const
{
    const int count = WaypointCount();
    // C++ remainders keep the sign of the index, hence the second step: with 4 waypoints, -1 gives
    // -1, then 3, and 4 gives 0. Needs at least one waypoint, or the remainder divides by zero.
    return _waypoints[static_cast<std::size_t>(((index % count) + count) % count)];
}

glm::vec3 Spline::TangentOf(int waypoint) const
{
    const SplineWaypoint& point = WaypointAt(waypoint);
    if (glm::dot(point.Tangent, point.Tangent) > 0.0f)
    {
        return point.Tangent;
    }
    const int last = WaypointCount() - 1;
    if (!_loop && waypoint == 0)
    {
        return WaypointAt(1).Position - point.Position;
    }
    if (!_loop && waypoint == last)
    {
        return point.Position - WaypointAt(last - 1).Position;
    }
    // On a loop the neighbours wrap, so waypoint 0 uses the last waypoint as its previous one. The
    // end cases above keep an open spline from wrapping.
    return (WaypointAt(waypoint + 1).Position - WaypointAt(waypoint - 1).Position) * 0.5f;
}

glm::vec3 Spline::Evaluate(const CurvePoint& point) const
{
    const glm::vec3 p0 = WaypointAt(point.Segment).Position;
    const glm::vec3 p1 = WaypointAt(point.Segment + 1).Position;
    const glm::vec3 m0 = TangentOf(point.Segment);
    const glm::vec3 m1 = TangentOf(point.Segment + 1);
    const float t = point.T;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The weights are 1, 0, 0, 0 at t = 0 and give p0; at t = 1 only p1 remains, so neighbouring
    // segments meet exactly. Halfway they are 0.5, 0.125, 0.5 and -0.125.
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * p0 + (t3 - 2.0f * t2 + t) * m0 + (-2.0f * t3 + 3.0f * t2) * p1 +
           (t3 - t2) * m1;
}

glm::vec3 Spline::Derivative(const CurvePoint& point) const
{
    const glm::vec3 p0 = WaypointAt(point.Segment).Position;
    const glm::vec3 p1 = WaypointAt(point.Segment + 1).Position;
    const glm::vec3 m0 = TangentOf(point.Segment);
    const glm::vec3 m1 = TangentOf(point.Segment + 1);
    const float t = point.T;
    const float t2 = t * t;
    // Gives m0 at t = 0 and m1 at t = 1, so direction carries over between segments. This is
    // change per unit of t, not of distance; its length varies along the curve.
    return (6.0f * t2 - 6.0f * t) * p0 + (3.0f * t2 - 4.0f * t + 1.0f) * m0 + (-6.0f * t2 + 6.0f * t) * p1 +
           (3.0f * t2 - 2.0f * t) * m1;
}

void Spline::EnsureTable() const
{
    if (!_tableDirty)
    {
        return;
    }
    // Cleared before the early return too, so a spline without segments keeps an empty table and
    // is not rebuilt on every query.
    _tableDirty = false;
    _lengths.clear();
    const int segments = SegmentCount();
    if (segments == 0)
    {
        return;
    }
    _lengths.reserve(static_cast<std::size_t>(segments * SamplesPerSegment + 1));
    _lengths.push_back(0.0f);
    glm::vec3 previous = Evaluate({0, 0.0f});
    float total = 0.0f;
    for (int segment = 0; segment < segments; ++segment)
    {
        // Starts at 1 because sample 0 is the end of the previous segment, already stored. Three
        // segments thus give 3 * 32 + 1 = 97 entries.
        for (int sample = 1; sample <= SamplesPerSegment; ++sample)
        {
            const glm::vec3 next =
                Evaluate({segment, static_cast<float>(sample) / static_cast<float>(SamplesPerSegment)});
            total += glm::length(next - previous);
            _lengths.push_back(total);
            previous = next;
        }
    }
}

float Spline::Length() const
{
    EnsureTable();
    return _lengths.empty() ? 0.0f : _lengths.back();
}

float Spline::ToInRangeDistance(float distance) const
{
    const float length = Length();
    // NaN would pass through the clamp below unchanged, so it is caught here. Infinity goes on,
    // and an open spline clamps it to an end.
    if (length <= TinyLength || std::isnan(distance))
    {
        return 0.0f;
    }
    if (!_loop)
    {
        return std::clamp(distance, 0.0f, length);
    }
    if (!std::isfinite(distance))
    {
        return 0.0f;
    }
    float wrapped = std::fmod(distance, length);
    // fmod keeps the sign of the distance: on a loop of length 10, -3 stays -3 and becomes 7,
    // while 23 gives 3.
    if (wrapped < 0.0f)
    {
        wrapped += length;
    }
    // fmod of a value just below a multiple can round up to `length` itself.
    return wrapped >= length ? 0.0f : wrapped;
}

Spline::CurvePoint Spline::PointAt(float distance) const
{
    EnsureTable();
    const float inRange = ToInRangeDistance(distance);
    const int segments = SegmentCount();
    if (_lengths.size() < 2)
    {
        return {};
    }
    // First sample at or beyond the distance; the point lies between it and the one before.
    const auto upper = std::lower_bound(_lengths.begin() + 1, _lengths.end(), inRange);
    // The search skips entry 0, so index is at least 1 and the entry before it exists even for
    // distance 0.
    const std::size_t index =
        upper == _lengths.end() ? _lengths.size() - 1 : static_cast<std::size_t>(upper - _lengths.begin());
    const float before = _lengths[index - 1];
    const float span = _lengths[index] - before;
    const float fraction = span > TinyLength ? (inRange - before) / span : 0.0f;
    const float sample = static_cast<float>(index - 1) + std::clamp(fraction, 0.0f, 1.0f);
    int segment = static_cast<int>(sample / static_cast<float>(SamplesPerSegment));
    // The end of a 3-segment curve is sample 96, and 96 / 32 gives segment 3; this turns it into
    // segment 2 with t = 1. Sample 40 needs no correction: segment 1, t = 0.25.
    segment = std::min(segment, segments - 1);
    const float t = sample / static_cast<float>(SamplesPerSegment) - static_cast<float>(segment);
    return {segment, std::clamp(t, 0.0f, 1.0f)};
}

glm::vec3 Spline::LocalPositionAt(float distance) const
{
    if (_waypoints.empty())
    {
        return glm::vec3(0.0f);
    }
    if (SegmentCount() == 0)
    {
        return _waypoints.front().Position;
    }
    return Evaluate(PointAt(distance));
}

glm::vec3 Spline::WorldPositionAt(float distance) const
{
    return TransformPoint(LocalPositionAt(distance));
}

glm::vec3 Spline::WorldDirectionAt(float distance) const
{
    if (SegmentCount() == 0)
    {
        return GetTransform().Forward();
    }
    return WorldDirectionOf(PointAt(distance));
}

glm::vec3 Spline::WorldDirectionOf(const CurvePoint& point) const
{
    const Transform& transform = GetTransform();
    // The zero w leaves out the object's translation, which must not affect a direction. Scale
    // still does, so the length is taken after the transform.
    const glm::vec3 world = glm::vec3(transform.LocalToWorldMatrix() * glm::vec4(Derivative(point), 0.0f));
    const float length = glm::length(world);
    // A cusp has no direction of travel; the object's forward keeps the orientation defined.
    return length > TinyLength ? world / length : transform.Forward();
}

glm::quat Spline::WorldOrientationAt(float distance) const
{
    const Transform& transform = GetTransform();
    if (SegmentCount() == 0)
    {
        return transform.Rotation();
    }
    const CurvePoint point = PointAt(distance);
    const glm::vec3 forward = WorldDirectionOf(point);
    // The blend does not take the shorter way round: from 350 to 10 degrees, the roll passes
    // through 180.
    const float roll =
        Math::Lerp(WaypointAt(point.Segment).Roll, WaypointAt(point.Segment + 1).Roll, point.T);
    // The right-hand rotation applies first, so the object is aimed along the path and then rolled
    // about that world-space direction.
    return glm::angleAxis(glm::radians(roll), forward) * Math::LookRotation(forward, transform.Up());
}

glm::mat4 Spline::LocalToWorldMatrix() const
{
    return GetTransform().LocalToWorldMatrix();
}

glm::vec3 Spline::TransformPoint(const glm::vec3& localPoint) const
{
    return GetTransform().TransformPoint(localPoint);
}

} // namespace Engine::Spline
