// What the built-in player expects the cups on the line to do over the next seconds: each belt
// read once per level as a row of world points with its stops, the point where cups go blind and
// the point where they leave the line, and a course per cup that says where it will be when.
// Plans hold the belts weakly and are valid for the level they were made for; courses point
// into the forecast's plans and live no longer than the forecast.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"

#include <limits>
#include <optional>
#include <vector>

namespace Game::PathSystem::Scripts
{
class Path;
}

namespace App
{

inline constexpr float Never = std::numeric_limits<float>::infinity();

// One belt as a player reads it off the counter.
struct BeltPlan
{
    Engine::Ref<Game::PathSystem::Scripts::Path> Belt;
    std::vector<glm::vec3> Points; // world points, one every SampleStep along the belt
    float Length = 0.0f;
    std::vector<float> Stops;   // distances of its waiting points, in order
    float DetectionOff = Never; // where a cup on it stops seeing other cups
    float Gone = Never;         // where a cup leaves the line: at the counter, or at its end
    bool ReachesCounter = false;

    glm::vec3 At(float distance) const;
    // The distance along the belt of the point nearest to `world`.
    float DistanceOf(const glm::vec3& world) const;
    // The first stop beyond `after`, or Never.
    float NextStop(float after) const;
};

// One cup's expected ride along its belt: it waits `StartDelay` seconds, then rolls from `From`
// to `Hold` (its next stop, or the belt's end) and leaves the line at the belt's Gone point.
struct CupCourse
{
    const BeltPlan* Plan = nullptr;
    float From = 0.0f;
    float Hold = 0.0f;
    float StartDelay = 0.0f;
    float Speed = 0.0f;
    bool Blind = false; // its detection is already off
    // A cup that is not on a belt any more but still stands on the counter, where it stands.
    std::optional<glm::vec3> StandsAt;

    // Where the cup is `seconds` from now and whether it is blind there; nullopt once it is gone.
    std::optional<glm::vec3> PositionAt(float seconds, bool& blind) const;
    // Seconds until it holds still for good or leaves the line.
    float Duration() const;
};

class AutoplayForecast
{
public:
    static constexpr float SampleStep = 0.05f;
    // Forecasts are checked every TimeStep seconds for at most Horizon seconds.
    static constexpr float TimeStep = 0.04f;
    static constexpr float Horizon = 15.0f;
    // Cup centres closer than this (on the counter's plane) touch: the cups' boxes are 0.44
    // wide and may be turned, plus room for a frame's worth of misjudgement.
    static constexpr float ClearDistance = 0.75f;

    // Reads every belt of the level; `counters` are the centres of the hand-over triggers.
    void Plan(const std::vector<Engine::Ref<Game::PathSystem::Scripts::Path>>& belts,
              const std::vector<glm::vec3>& counters);
    void Clear() { _plans.clear(); }

    // Nullptr for a belt the level did not have when it was planned.
    const BeltPlan* PlanOf(const Game::PathSystem::Scripts::Path* belt) const;
    // Whether a cup set on this belt ends up at the counter, here or through the belts it can be
    // switched to at its end.
    bool LeadsToCounter(const Game::PathSystem::Scripts::Path* belt) const;

    // Whether `mover` can ride its course without touching any of `others` while either is blind.
    static bool IsWayClear(const CupCourse& mover, const std::vector<CupCourse>& others);
    // Seconds from now until `mover` first touches one of `others` with either blind, if it does.
    static std::optional<float> FirstTouch(const CupCourse& mover, const std::vector<CupCourse>& others);

private:
    bool LeadsToCounter(const Game::PathSystem::Scripts::Path* belt,
                        std::vector<const Game::PathSystem::Scripts::Path*>& seen) const;

    std::vector<BeltPlan> _plans;
};

} // namespace App
