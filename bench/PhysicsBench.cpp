// Cost of one fixed step of a busy counter: 1,000 kinematic trigger cups in 40 lanes,
// each moving in FixedUpdate and casting one forward sensor ray, passing through 200
// static trigger zones. The same rays go through raw Bullet rayTest calls on a bare
// Bullet world of the same boxes, for the ratio. A replaced global operator new and
// Bullet's allocation hooks count heap allocations per step in steady state.
#include "Engine/Core/Application.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace
{
std::size_t allocations = 0;
bool counting = false;

void* CountedMalloc(std::size_t size)
{
    if (counting)
    {
        ++allocations;
    }
    return std::malloc(size == 0 ? 1 : size);
}

// Out of line: inlined into a delete expression, GCC takes malloc-backed operator new paired
// with free for a mismatch.
[[gnu::noinline]] void Release(void* memory)
{
    std::free(memory);
}

// Bullet allocates through btAlignedAlloc, which ends in these.
void* BulletAlloc(std::size_t size)
{
    return CountedMalloc(size);
}

void BulletFree(void* memory)
{
    Release(memory);
}
} // namespace

void* operator new(std::size_t size)
{
    if (void* memory = CountedMalloc(size))
    {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (counting)
    {
        ++allocations;
    }
    const auto align = static_cast<std::size_t>(alignment);
    if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align))
    {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}

void operator delete(void* memory) noexcept
{
    Release(memory);
}

void operator delete[](void* memory) noexcept
{
    Release(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    Release(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    Release(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    Release(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    Release(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    Release(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    Release(memory);
}

namespace
{

using Engine::Physics::RaycastHit;

constexpr int Lanes = 40;
constexpr int CupsPerLane = 25;
constexpr int CupCount = Lanes * CupsPerLane;
constexpr int ZonesPerLane = 5;
constexpr float LaneLength = 25.0f; // cups 1 unit apart, wrapping at the end of the lane
constexpr float LaneSpacing = 1.5f;
constexpr float CupSize = 0.4f;
constexpr float Speed = 2.5f; // 0.05 per step: well inside the 0.2-per-step limit of the game
constexpr float SensorLength = 1.0f;
constexpr int WarmUpSteps = 600; // more than one lap, so every pair has been made and broken once

int sensorHits = 0;
int triggerCalls = 0;
// Shown beside the steady-state figure, to show the counting hooks see allocations at all.
std::size_t buildAllocations = 0;
std::size_t warmUpAllocations = 0;

// A cup: moves along its lane in FixedUpdate and looks ahead with one ray, as a path agent does.
class BenchCup : public Engine::Component
{
public:
    static inline RaycastHit HitBuffer[8];
    std::int32_t Mask = 0;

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
        sensorHits += Engine::Physics::Raycast(position, transform.Forward(), SensorLength, HitBuffer, 8,
                                               Mask, Engine::Physics::QueryTriggerInteraction::Collide);
    }
};

class BenchZone : public Engine::Component
{
public:
    void OnTriggerEnter(Engine::Physics::Collider&) override { ++triggerCalls; }
    void OnTriggerStay(Engine::Physics::Collider&) override { ++triggerCalls; }
};

glm::vec3 CupStart(int lane, int index)
{
    return {static_cast<float>(lane) * LaneSpacing, 0.0f, static_cast<float>(index) + 0.5f};
}

glm::vec3 ZonePosition(int lane, int index)
{
    return {static_cast<float>(lane) * LaneSpacing, 0.0f,
            (static_cast<float>(index) + 0.5f) * LaneLength / ZonesPerLane};
}

// The counter scene inside a bare application.
struct Counter
{
    std::unique_ptr<Engine::Application> App;
    std::vector<Engine::Object*> Cups;

    Counter()
    {
        allocations = 0;
        counting = true;
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = LATTE_ASSETS_DIR;
        settings.RunStartupHooks = false;
        App = std::make_unique<Engine::Application>(settings);
        App->Scenes().CreateEmptyScene("Bench");
        const int agentLayer = Engine::LayerMask::NameToLayer("PathAgent");
        const std::int32_t agents = Engine::LayerMask::GetMask({"PathAgent"});
        for (int lane = 0; lane < Lanes; ++lane)
        {
            for (int i = 0; i < CupsPerLane; ++i)
            {
                Engine::Object& cup = Engine::Object::Create("Cup");
                cup.SetLayer(agentLayer);
                cup.GetTransform().SetPosition(CupStart(lane, i));
                auto& box = cup.AddComponent<Engine::Physics::BoxCollider>();
                box.SetSize(glm::vec3(CupSize));
                box.SetIsTrigger(true);
                cup.AddComponent<Engine::Physics::Rigidbody>().SetIsKinematic(true);
                cup.AddComponent<BenchCup>().Mask = agents;
                Cups.push_back(&cup);
            }
            for (int i = 0; i < ZonesPerLane; ++i)
            {
                Engine::Object& zone = Engine::Object::Create("Zone");
                zone.GetTransform().SetPosition(ZonePosition(lane, i));
                auto& box = zone.AddComponent<Engine::Physics::BoxCollider>();
                box.SetSize({1.0f, 1.0f, 0.5f});
                box.SetIsTrigger(true);
                zone.AddComponent<BenchZone>();
            }
        }
        buildAllocations = allocations;
        allocations = 0;
        for (int step = 0; step < WarmUpSteps; ++step)
        {
            App->Tick(Engine::Time::FixedDeltaTime());
        }
        warmUpAllocations = allocations;
        counting = false;
    }
};

Counter& Scene()
{
    static Counter counter;
    return counter;
}

double engineRaySeconds = 0.0;
double bulletRaySeconds[2] = {0.0, 0.0}; // Bullet's default sub-simplex cast, and its GJK cast
double allocationsPerStep = 0.0;
double stepSeconds = 0.0;

void BM_FixedStep(benchmark::State& state)
{
    Counter& counter = Scene();
    const float step = Engine::Time::FixedDeltaTime();
    sensorHits = 0;
    triggerCalls = 0;
    allocations = 0;
    std::int64_t steps = 0;
    const auto start = std::chrono::steady_clock::now();
    counting = true;
    for (auto _ : state)
    {
        counter.App->Tick(step); // exactly one fixed step per frame
        ++steps;
    }
    counting = false;
    stepSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / steps;
    allocationsPerStep = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["allocs/step"] = allocationsPerStep;
    state.counters["sensorHits/step"] = static_cast<double>(sensorHits) / static_cast<double>(steps);
    state.counters["triggerCalls/step"] = static_cast<double>(triggerCalls) / static_cast<double>(steps);
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMillisecond);

void BM_EngineRays(benchmark::State& state)
{
    Counter& counter = Scene();
    const std::int32_t agents = Engine::LayerMask::GetMask({"PathAgent"});
    std::int64_t rounds = 0;
    int hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (Engine::Object* cup : counter.Cups)
        {
            const Engine::Transform& transform = cup->GetTransform();
            hits += Engine::Physics::Raycast(transform.Position(), transform.Forward(), SensorLength,
                                             BenchCup::HitBuffer, 8, agents,
                                             Engine::Physics::QueryTriggerInteraction::Collide);
        }
        ++rounds;
    }
    engineRaySeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    state.counters["hits/round"] = static_cast<double>(hits) / static_cast<double>(rounds);
}
BENCHMARK(BM_EngineRays)->Unit(benchmark::kMicrosecond);

// The peer: the same boxes in a bare Bullet collision world, and a callback that keeps
// every hit in a fixed array (what the engine's query does, minus sorting and filtering).
// The engine's query is as exact as Bullet's GJK cast; the default cast is the cheaper one.
class CountingRayCallback final : public btCollisionWorld::RayResultCallback
{
public:
    explicit CountingRayCallback(bool gjk)
    {
        if (gjk)
        {
            m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override
    {
        if (Count < 8)
        {
            Fractions[Count++] = result.m_hitFraction;
        }
        return m_closestHitFraction;
    }
    btScalar Fractions[8]{};
    int Count = 0;
};

void BM_BulletRays(benchmark::State& state)
{
    Counter& counter = Scene();
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape cupShape(btVector3(CupSize, CupSize, CupSize) * 0.5f);
    btBoxShape zoneShape(btVector3(0.5f, 0.5f, 0.25f));
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    auto add = [&](btBoxShape& shape, const glm::vec3& position)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(position.x, position.y, position.z));
        object->setWorldTransform(transform);
        world.addCollisionObject(object.get());
        objects.push_back(std::move(object));
    };
    for (Engine::Object* cup : counter.Cups)
    {
        add(cupShape, cup->GetTransform().Position());
    }
    for (int lane = 0; lane < Lanes; ++lane)
    {
        for (int i = 0; i < ZonesPerLane; ++i)
        {
            add(zoneShape, ZonePosition(lane, i));
        }
    }
    world.updateAabbs();

    std::int64_t rounds = 0;
    int hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (Engine::Object* cup : counter.Cups)
        {
            const glm::vec3 from = cup->GetTransform().Position();
            const glm::vec3 to = from + cup->GetTransform().Forward() * SensorLength;
            CountingRayCallback callback(state.range(0) == 1);
            world.rayTest(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z), callback);
            hits += callback.Count;
        }
        ++rounds;
    }
    bulletRaySeconds[state.range(0)] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    state.counters["hits/round"] = static_cast<double>(hits) / static_cast<double>(rounds);
    for (auto& object : objects)
    {
        world.removeCollisionObject(object.get());
    }
}
BENCHMARK(BM_BulletRays)->Arg(0)->Arg(1)->ArgName("gjk")->Unit(benchmark::kMicrosecond);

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
    std::printf("\n%d cups, %d zones, one sensor ray per cup per step\n", CupCount, Lanes * ZonesPerLane);
    std::printf("fixed step: %.3f ms (goal < 2 ms), heap allocations per step: %.2f (goal 0)\n",
                stepSeconds * 1e3, allocationsPerStep);
    std::printf("(allocations while building the scene: %zu, during the %d warm-up steps: %zu)\n",
                buildAllocations, WarmUpSteps, warmUpAllocations);
    const char* casts[2] = {"default cast", "GJK cast"};
    for (int cast = 0; cast < 2; ++cast)
    {
        if (engineRaySeconds > 0.0 && bulletRaySeconds[cast] > 0.0)
        {
            std::printf("%d sensor rays: engine %.1f us, raw Bullet rayTest (%s) %.1f us, engine/raw %.2f\n",
                        CupCount, engineRaySeconds * 1e6, casts[cast], bulletRaySeconds[cast] * 1e6,
                        engineRaySeconds / bulletRaySeconds[cast]);
        }
    }
    Scene().App.reset();
    benchmark::Shutdown();
    return 0;
}
