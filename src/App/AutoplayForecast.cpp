/*
 * Turns each belt into evenly spaced world points with marked distances, then steps cup courses
 * through time to find when two cups would touch. Plan must run first: it fills _plans, which
 * PlanOf and the search in LeadsToCounter read, and a course needs a pointer to one of those plans
 * unless it only stands still. FirstTouch asks every course for its position at the same moments
 * and compares them on the counter's plane. Distances along a belt are in the spline's length
 * units and times are in seconds.
 */
#include "App/AutoplayForecast.h"

#include "Engine/Spline/Spline.h"
#include "Game/PathSystem/Scripts/Path.h"
#include "Game/PathSystem/Scripts/PathAgent.h"

#include <algorithm>
#include <cmath>

namespace App
{

using Game::PathSystem::Scripts::Path;
using Game::PathSystem::Scripts::PathAgent;
using Game::PathSystem::Scripts::WaypointType;

namespace
{

// A cup is taken at the counter once its box overlaps the hand-over trigger's: half of each
// box's width (0.5 and 0.44) on both axes of the counter's plane.
constexpr float CounterReach = 0.47f;

float FlatDistance(const glm::vec3& a, const glm::vec3& b)
{
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

} // namespace

// Interpolates between the two samples around the distance: 0.12 gives index 2.4, so 0.4 of the
// way from Points[2] to Points[3]. Distances off either end are clamped to the belt.
glm::vec3 BeltPlan::At(float distance) const
{
    if (Points.empty())
    {
        return glm::vec3(0.0f);
    }
    const float index =
        std::clamp(distance / AutoplayForecast::SampleStep, 0.0f, static_cast<float>(Points.size() - 1));
    const auto low = static_cast<std::size_t>(index);
    const std::size_t high = std::min(low + 1, Points.size() - 1);
    return glm::mix(Points[low], Points[high], index - static_cast<float>(low));
}

// Measures only to the samples, so the answer is a multiple of SampleStep, and a tie goes to the
// earlier point. The cap matters for the last sample, which may lie less than a full step on: on a
// belt 1.02 long, index 21 would give 1.05.
float BeltPlan::DistanceOf(const glm::vec3& world) const
{
    std::size_t best = 0;
    float bestDistance = Never;
    for (std::size_t i = 0; i < Points.size(); ++i)
    {
        const float distance = glm::distance(Points[i], world);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return std::min(static_cast<float>(best) * AutoplayForecast::SampleStep, Length);
}

// Relies on Stops ascending. The strict comparison means a cup standing exactly on a stop gets the
// following one.
float BeltPlan::NextStop(float after) const
{
    for (const float stop : Stops)
    {
        if (stop > after)
        {
            return stop;
        }
    }
    return Never;
}

std::optional<glm::vec3> CupCourse::PositionAt(float seconds, bool& blind) const
{
    if (StandsAt.has_value())
    {
        blind = Blind;
        return StandsAt;
    }
    const float rolling = std::max(0.0f, seconds - StartDelay);
    // A cup already at or past Hold stays at From, as the min alone would pull it backwards. From
    // 1 to Hold 3 at speed 2 after a 0.5 s delay, it is at 2 after one second.
    const float distance = From >= Hold ? From : std::min(From + Speed * rolling, Hold);
    if (distance >= Plan->Gone)
    {
        // `blind` is left unwritten here, so callers check the result first.
        return std::nullopt;
    }
    blind = Blind || distance >= Plan->DetectionOff - PathAgent::WaitingPointRadius;
    return Plan->At(distance);
}

// With From 1, Hold 3, speed 2 and delay 0.5 this is 1.5 s. The early return also keeps a zero
// speed out of the division.
float CupCourse::Duration() const
{
    if (StandsAt.has_value() || Speed <= 0.0f)
    {
        return 0.0f;
    }
    const float end = std::min(Hold, Plan->Gone);
    return StartDelay + std::max(0.0f, end - From) / Speed;
}

void AutoplayForecast::Plan(const std::vector<Engine::Ref<Path>>& belts,
                            const std::vector<glm::vec3>& counters)
{
    // Clearing invalidates every BeltPlan pointer handed out earlier, including those inside
    // courses.
    _plans.clear();
    for (const auto& beltRef : belts)
    {
        const Path* belt = beltRef.Get();
        const Engine::Spline::Spline* spline = belt != nullptr ? belt->SplinePath() : nullptr;
        if (spline == nullptr || spline->WaypointCount() == 0)
        {
            continue;
        }
        BeltPlan plan;
        plan.Belt = beltRef;
        plan.Length = spline->Length();
        // One extra sample covers the belt's end: length 1.02 gives 22 points, the last clamped to
        // 1.02.
        const int samples = static_cast<int>(std::ceil(plan.Length / SampleStep)) + 1;
        for (int i = 0; i < samples; ++i)
        {
            plan.Points.push_back(
                spline->WorldPositionAt(std::min(static_cast<float>(i) * SampleStep, plan.Length)));
        }
        const auto& waypoints = spline->Waypoints();
        const auto& types = belt->waypointTypes();
        for (std::size_t i = 0; i < types.size() && i < waypoints.size(); ++i)
        {
            const float at = plan.DistanceOf(spline->TransformPoint(waypoints[i].Position));
            switch (types[i])
            {
            case WaypointType::WayToExit:
                plan.DetectionOff = at;
                break;
            case WaypointType::Stop:
                plan.Stops.push_back(at);
                break;
            case WaypointType::WaitForExit:
                plan.Stops.push_back(at);
                plan.DetectionOff = at + PathAgent::WaitForExitDetectionOffset;
                break;
            case WaypointType::Exit:
                // The nearest exit wins, and the counter scan below can only bring Gone closer.
                plan.Gone = std::min(plan.Gone, at);
                break;
            case WaypointType::Continue:
                break;
            }
        }
        for (std::size_t i = 0; i < plan.Points.size(); ++i)
        {
            const glm::vec3& point = plan.Points[i];
            const bool atCounter = std::any_of(counters.begin(), counters.end(),
                                               [&](const glm::vec3& counter) {
                                                   return std::abs(point.x - counter.x) < CounterReach &&
                                                          std::abs(point.z - counter.z) < CounterReach;
                                               });
            if (atCounter)
            {
                plan.ReachesCounter = true;
                plan.Gone = std::min(plan.Gone, static_cast<float>(i) * SampleStep);
                // Stopping at the first sample in reach keeps the earliest hand-over distance.
                break;
            }
        }
        _plans.push_back(std::move(plan));
    }
}

const BeltPlan* AutoplayForecast::PlanOf(const Path* belt) const
{
    for (const BeltPlan& plan : _plans)
    {
        // The null test keeps a null argument from matching a plan whose own reference yields
        // null.
        if (belt != nullptr && plan.Belt.Get() == belt)
        {
            return &plan;
        }
    }
    return nullptr;
}

bool AutoplayForecast::LeadsToCounter(const Path* belt) const
{
    std::vector<const Path*> seen;
    return LeadsToCounter(belt, seen);
}

// Depth-first search over connected belts. `seen` is shared by all branches, so belts joined in a
// loop end the search instead of recursing forever.
bool AutoplayForecast::LeadsToCounter(const Path* belt, std::vector<const Path*>& seen) const
{
    const BeltPlan* plan = PlanOf(belt);
    if (plan == nullptr || std::find(seen.begin(), seen.end(), belt) != seen.end())
    {
        return false;
    }
    if (plan->ReachesCounter)
    {
        return true;
    }
    seen.push_back(belt);
    return std::any_of(belt->ConnectedPaths().begin(), belt->ConnectedPaths().end(),
                       [&](const Engine::Ref<Path>& next) { return LeadsToCounter(next.Get(), seen); });
}

bool AutoplayForecast::IsWayClear(const CupCourse& mover, const std::vector<CupCourse>& others)
{
    return !FirstTouch(mover, others).has_value();
}

// A touch at the very start returns 0, so test has_value, not the number.
std::optional<float> AutoplayForecast::FirstTouch(const CupCourse& mover,
                                                  const std::vector<CupCourse>& others)
{
    float until = mover.Duration();
    for (const CupCourse& other : others)
    {
        until = std::max(until, other.Duration());
    }
    // Runs one second past the longest course: durations 1.5 and 4 are checked up to 5 s.
    until = std::min(until + 1.0f, Horizon);
    for (float t = 0.0f; t <= until; t += TimeStep)
    {
        bool moverBlind = false;
        const auto at = mover.PositionAt(t, moverBlind);
        if (!at.has_value())
        {
            // Once the mover has left the line, nothing later can touch it.
            return std::nullopt;
        }
        for (const CupCourse& other : others)
        {
            bool otherBlind = false;
            const auto there = other.PositionAt(t, otherBlind);
            if (there.has_value() && (moverBlind || otherBlind) && FlatDistance(*at, *there) < ClearDistance)
            {
                return t;
            }
        }
    }
    return std::nullopt;
}

} // namespace App
