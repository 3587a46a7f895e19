// Cost of one fixed step of a busy counter: 20 to 1,000 kinematic trigger cups in lanes
// of 25, each moving in FixedUpdate and, in half the runs, casting one forward sensor ray,
// passing through five static trigger zones per lane. The 1,000 sensor rays also go through
// a raw Bullet rayTest with the same filter and box test on a bare world of the same boxes,
// for the ratio. A replaced global operator new and Bullet's allocation hooks count heap
// allocations per step in steady state. Summary lines give medians over repetitions.
#include "Engine/Core/Component.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Runtime/SceneManager.h"

#include "Support/AllocationCounter.h"
#include "Support/RepetitionMedian.h"
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace
{
// Bullet allocates through btAlignedAlloc, which ends in these.
void* BulletAlloc(std::size_t size)
{
    return Testing::CountedAllocate(size);
}

void BulletFree(void* memory)
{
    Testing::CountedRelease(memory);
}

using Engine::Physics::RaycastHit;

constexpr int MaxCupsPerLane = 25;
constexpr int ZonesPerLane = 5;
constexpr float LaneLength = 25.0f; // cups 1 unit apart, wrapping at the end of the lane
constexpr float LaneSpacing = 1.5f;
constexpr float CupSize = 0.4f;
constexpr glm::vec3 ZoneSize{1.0f, 1.0f, 0.5f};
constexpr float Speed = 2.5f; // 0.05 per step: well inside the 0.2-per-step limit of the game
constexpr float SensorLength = 1.0f;
// The sensor starts just ahead of its own cup's front face, so no ray starts inside a box.
constexpr float SensorOffset = CupSize * 0.5f + 0.01f;
constexpr int WarmUpSteps = 600; // more than one lap, so every pair has been made and broken once
constexpr int RayCups = 1000;    // the scene of the ray comparison
constexpr int CupCounts[] = {20, 50, 200, 1000};
// Per-step goals of the scaling table, in microseconds (with rays); 0 = none.
double GoalMicros(int cups)
{
    return cups == 20 ? 20.0 : cups == 200 ? 100.0 : 0.0;
}

int sensorHits = 0;
int triggerCalls = 0;
// Shown beside the steady-state figures, to show the counting hooks see allocations at all.
std::size_t largestBuildAllocations = 0;
std::size_t largestWarmUpAllocations = 0;

glm::vec3 SensorOrigin(const Engine::Transform& transform)
{
    return transform.Position() + transform.Forward() * SensorOffset;
}

// A cup: moves along its lane in FixedUpdate and, when asked, looks ahead with one ray, as a path agent does.
class BenchCup : public Engine::Component
{
public:
    static inline RaycastHit HitBuffer[8];
    std::int32_t Mask = 0;
    bool Sensor = true;

    void FixedUpdate() override
    {
        Engine::Transform& transform = GetTransform();
        glm::vec3 position = transform.Position();
        position.z += Speed * Engine::Time::DeltaTime();
        if (position.z > LaneLength)
        {
            position.z -= LaneLength;
        }
        transform.SetPosition(position);
        if (Sensor)
        {
            sensorHits += Engine::Physics::Raycast(SensorOrigin(transform), transform.Forward(), SensorLength,
                                                   HitBuffer, 8, Mask,
                                                   Engine::Physics::QueryTriggerInteraction::Collide);
        }
    }
};

class BenchZone : public Engine::Component
{
public:
    void OnTriggerEnter(Engine::Physics::Collider&) override { ++triggerCalls; }
    void OnTriggerStay(Engine::Physics::Collider&) override { ++triggerCalls; }
};

int LanesFor(int cups)
{
    return (cups + MaxCupsPerLane - 1) / MaxCupsPerLane;
}

glm::vec3 CupStart(int lane, int index)
{
    return {static_cast<float>(lane) * LaneSpacing, 0.0f, static_cast<float>(index) + 0.5f};
}

glm::vec3 ZonePosition(int lane, int index)
{
    return {static_cast<float>(lane) * LaneSpacing, 0.0f,
            (static_cast<float>(index) + 0.5f) * LaneLength / ZonesPerLane};
}

// The counter scene inside a bare application: `cups` kinematic trigger cups on the PathAgent
// layer in lanes of up to 25, five static trigger zones per lane, warmed up past one lap.
struct Counter
{
    int CupCount = 0;
    bool Sensors = false;
    std::unique_ptr<Engine::Application> App;
    std::vector<Engine::Object*> Cups;
    std::size_t BuildAllocations = 0;
    std::size_t WarmUpAllocations = 0;

    Counter(int cups, bool sensors) : CupCount(cups), Sensors(sensors)
    {
        Testing::ResetAllocationCount();
        Testing::SetCountingAllocations(true);
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = LATTE_ASSETS_DIR;
        settings.RunStartupHooks = false;
        App = std::make_unique<Engine::Application>(settings);
        App->Scenes().CreateEmptyScene("Bench");
        const int agentLayer = Engine::LayerMask::NameToLayer("PathAgent");
        const std::int32_t agents = Engine::LayerMask::GetMask({"PathAgent"});
        const int lanes = LanesFor(cups);
        for (int lane = 0; lane < lanes; ++lane)
        {
            const int inLane = std::min(MaxCupsPerLane, cups - lane * MaxCupsPerLane);
            for (int i = 0; i < inLane; ++i)
            {
                Engine::Object& cup = Engine::Object::Create("Cup");
                cup.SetLayer(agentLayer);
                cup.GetTransform().SetPosition(CupStart(lane, i));
                auto& box = cup.AddComponent<Engine::Physics::BoxCollider>();
                box.SetSize(glm::vec3(CupSize));
                box.SetIsTrigger(true);
                cup.AddComponent<Engine::Physics::Rigidbody>().SetIsKinematic(true);
                auto& agent = cup.AddComponent<BenchCup>();
                agent.Mask = agents;
                agent.Sensor = sensors;
                Cups.push_back(&cup);
            }
            for (int i = 0; i < ZonesPerLane; ++i)
            {
                Engine::Object& zone = Engine::Object::Create("Zone");
                zone.GetTransform().SetPosition(ZonePosition(lane, i));
                auto& box = zone.AddComponent<Engine::Physics::BoxCollider>();
                box.SetSize(ZoneSize);
                box.SetIsTrigger(true);
                zone.AddComponent<BenchZone>();
            }
        }
        BuildAllocations = Testing::AllocationCount();
        Testing::ResetAllocationCount();
        for (int step = 0; step < WarmUpSteps; ++step)
        {
            App->Tick(Engine::Time::FixedDeltaTime());
        }
        WarmUpAllocations = Testing::AllocationCount();
        Testing::SetCountingAllocations(false);
        largestBuildAllocations = std::max(largestBuildAllocations, BuildAllocations);
        largestWarmUpAllocations = std::max(largestWarmUpAllocations, WarmUpAllocations);
    }

    int ZoneCount() const { return LanesFor(CupCount) * ZonesPerLane; }
};

// One application at a time: the scene of the running benchmark, rebuilt when it asks for another.
std::unique_ptr<Counter> scene;

Counter& Scene(int cups, bool sensors)
{
    if (!scene || scene->CupCount != cups || scene->Sensors != sensors)
    {
        scene.reset();
        scene = std::make_unique<Counter>(cups, sensors);
    }
    return *scene;
}

// Every repetition's figure, by what was measured; the summary prints medians.
std::map<std::pair<int, bool>, std::vector<Bench::Sample>> stepMicros;
std::map<std::pair<int, bool>, std::vector<Bench::Sample>> stepAllocations;
std::map<std::pair<int, bool>, std::vector<Bench::Sample>> hitsPerStep;
std::vector<Bench::Sample> engineRayMicros;
std::vector<Bench::Sample> bulletRayMicros;
int engineRayHits = -1;
int bulletRayHits = -1;

void BM_FixedStep(benchmark::State& state)
{
    const int cups = static_cast<int>(state.range(0));
    const bool sensors = state.range(1) != 0;
    Counter& counter = Scene(cups, sensors);
    const float step = Engine::Time::FixedDeltaTime();
    sensorHits = 0;
    triggerCalls = 0;
    Testing::ResetAllocationCount();
    std::int64_t steps = 0;
    const auto start = std::chrono::steady_clock::now();
    Testing::SetCountingAllocations(true);
    for (auto _ : state)
    {
        counter.App->Tick(step); // exactly one fixed step per frame
        ++steps;
    }
    Testing::SetCountingAllocations(false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perStep = static_cast<double>(Testing::AllocationCount()) / static_cast<double>(steps);
    stepMicros[{cups, sensors}].push_back({state.iterations(), seconds * 1e6 / static_cast<double>(steps)});
    stepAllocations[{cups, sensors}].push_back({state.iterations(), perStep});
    hitsPerStep[{cups, sensors}].push_back(
        {state.iterations(), static_cast<double>(sensorHits) / static_cast<double>(steps)});
    state.counters["allocs/step"] = perStep;
    state.counters["sensorHits/step"] = static_cast<double>(sensorHits) / static_cast<double>(steps);
    state.counters["triggerCalls/step"] = static_cast<double>(triggerCalls) / static_cast<double>(steps);
}
BENCHMARK(BM_FixedStep)
    ->ArgNames({"cups", "rays"})
    ->ArgsProduct({{20, 50, 200, 1000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_EngineRays(benchmark::State& state)
{
    Counter& counter = Scene(RayCups, false);
    const std::int32_t agents = Engine::LayerMask::GetMask({"PathAgent"});
    std::int64_t rounds = 0;
    int hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        hits = 0;
        for (Engine::Object* cup : counter.Cups)
        {
            const Engine::Transform& transform = cup->GetTransform();
            hits += Engine::Physics::Raycast(SensorOrigin(transform), transform.Forward(), SensorLength,
                                             BenchCup::HitBuffer, 8, agents,
                                             Engine::Physics::QueryTriggerInteraction::Collide);
        }
        ++rounds;
    }
    engineRayMicros.push_back(
        {state.iterations(), std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() *
                                 1e6 / static_cast<double>(rounds)});
    engineRayHits = hits;
    state.counters["hits/round"] = hits;
}
BENCHMARK(BM_EngineRays)->Unit(benchmark::kMicrosecond);

// The peer: the same boxes in a bare Bullet collision world, with each object's layer and trigger
// flag beside it, and a callback that does what the engine's query does: skip objects off the
// mask before any shape test, slab-test the box in its own frame, and keep the nearest hits in
// a fixed array, sorted.
class FilteredRayCallback final : public btCollisionWorld::RayResultCallback
{
public:
    FilteredRayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers)
        : _from(from), _to(to), _mask(mask), _triggers(triggers)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (((_mask >> object.getUserIndex()) & 1u) == 0 ||
            (!_triggers && (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0))
        {
            return false;
        }
        const btTransform& transform = object.getWorldTransform();
        const btTransform toLocal = transform.inverse();
        const btVector3 extent =
            static_cast<const btBoxShape*>(object.getCollisionShape())->getHalfExtentsWithMargin();
        btScalar fraction = 1.0f;
        btVector3 normal(0.0f, 0.0f, 0.0f);
        if (btRayAabb(toLocal(_from), toLocal(_to), -extent, extent, fraction, normal) && fraction > 0.0f)
        {
            const_cast<FilteredRayCallback*>(this)->Insert(fraction);
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override
    {
        return m_closestHitFraction;
    }

    int Count = 0;
    btScalar Fractions[8]{};

private:
    void Insert(btScalar fraction)
    {
        int slot = std::min(Count, 7);
        if (Count == 8 && fraction >= Fractions[7])
        {
            return;
        }
        while (slot > 0 && Fractions[slot - 1] > fraction)
        {
            Fractions[slot] = Fractions[slot - 1];
            --slot;
        }
        Fractions[slot] = fraction;
        Count = std::min(Count + 1, 8);
    }

    btVector3 _from;
    btVector3 _to;
    std::uint32_t _mask;
    bool _triggers;
};

void BM_BulletRays(benchmark::State& state)
{
    Counter& counter = Scene(RayCups, false);
    const int agentLayer = Engine::LayerMask::NameToLayer("PathAgent");
    const auto agents = static_cast<std::uint32_t>(Engine::LayerMask::GetMask({"PathAgent"}));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape cupShape(btVector3(CupSize, CupSize, CupSize) * 0.5f);
    btBoxShape zoneShape(btVector3(ZoneSize.x, ZoneSize.y, ZoneSize.z) * 0.5f);
    cupShape.setMargin(std::min(0.04f, CupSize * 0.25f));
    zoneShape.setMargin(std::min(0.04f, ZoneSize.z * 0.25f));
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    auto add = [&](btBoxShape& shape, const glm::vec3& position, int layer)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        object->setUserIndex(layer);
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(position.x, position.y, position.z));
        object->setWorldTransform(transform);
        world.addCollisionObject(object.get());
        objects.push_back(std::move(object));
    };
    for (Engine::Object* cup : counter.Cups)
    {
        add(cupShape, cup->GetTransform().Position(), agentLayer);
    }
    for (int lane = 0; lane < LanesFor(RayCups); ++lane)
    {
        for (int i = 0; i < ZonesPerLane; ++i)
        {
            add(zoneShape, ZonePosition(lane, i), 0);
        }
    }
    world.updateAabbs();

    std::int64_t rounds = 0;
    int hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        hits = 0;
        for (Engine::Object* cup : counter.Cups)
        {
            const Engine::Transform& transform = cup->GetTransform();
            const glm::vec3 from = SensorOrigin(transform);
            const glm::vec3 to = from + transform.Forward() * SensorLength;
            const btVector3 bulletFrom(from.x, from.y, from.z);
            const btVector3 bulletTo(to.x, to.y, to.z);
            FilteredRayCallback callback(bulletFrom, bulletTo, agents, true);
            world.rayTest(bulletFrom, bulletTo, callback);
            hits += callback.Count;
        }
        ++rounds;
    }
    bulletRayMicros.push_back(
        {state.iterations(), std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() *
                                 1e6 / static_cast<double>(rounds)});
    bulletRayHits = hits;
    state.counters["hits/round"] = hits;
    for (auto& object : objects)
    {
        world.removeCollisionObject(object.get());
    }
}
BENCHMARK(BM_BulletRays)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Before anything touches Bullet, so every block it frees was counted by the same hooks.
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nFixed step (one Application::Tick), medians over repetitions, microseconds:\n");
    std::printf("%6s %6s %12s %12s %12s %12s %10s\n", "cups", "zones", "no rays", "with rays", "allocs/step",
                "hits/step", "goal");
    for (int cups : CupCounts)
    {
        const auto without = stepMicros.find({cups, false});
        const auto with = stepMicros.find({cups, true});
        if (without == stepMicros.end() && with == stepMicros.end())
        {
            continue;
        }
        double allocs = 0.0;
        for (bool sensors : {false, true})
        {
            if (const auto found = stepAllocations.find({cups, sensors}); found != stepAllocations.end())
            {
                allocs = std::max(allocs, Bench::Median(found->second));
            }
        }
        const double goal = GoalMicros(cups);
        const double withMedian = with != stepMicros.end() ? Bench::Median(with->second) : 0.0;
        char goalText[32] = "-";
        if (goal > 0.0 && with != stepMicros.end())
        {
            std::snprintf(goalText, sizeof goalText, "<%.0f %s", goal, withMedian < goal ? "met" : "MISSED");
        }
        std::printf("%6d %6d %12.1f %12.1f %12.2f %12.1f %10s\n", cups, LanesFor(cups) * ZonesPerLane,
                    without != stepMicros.end() ? Bench::Median(without->second) : 0.0, withMedian, allocs,
                    hitsPerStep.count({cups, true}) != 0 ? Bench::Median(hitsPerStep[{cups, true}]) : 0.0,
                    goalText);
    }
    std::printf(
        "(heap allocations seen while building the largest scene: %zu, during its %d warm-up steps: %zu)\n",
        largestBuildAllocations, WarmUpSteps, largestWarmUpAllocations);
    if (!engineRayMicros.empty() && !bulletRayMicros.empty())
    {
        const double engine = Bench::Median(engineRayMicros);
        const double bullet = Bench::Median(bulletRayMicros);
        std::printf(
            "%d filtered sensor rays (median): engine %.1f us (%d hits), raw Bullet rayTest with the same "
            "filter and box test %.1f us (%d hits), engine/raw %.2f%s\n",
            RayCups, engine, engineRayHits, bullet, bulletRayHits, engine / bullet,
            engineRayHits == bulletRayHits ? "" : "  HIT COUNTS DIFFER");
    }
    scene.reset();
    benchmark::Shutdown();
    return 0;
}
