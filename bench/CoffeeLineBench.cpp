// Cost of one fixed step of a full counter: 50 or 200 cups of the game's own cup template (three
// sensor rays each, tilt and wobble tweens, a world-space latte-art canvas) travelling looped
// lanes of a level booted through the game's start-up, with and without two connection zones per
// lane that every cup rolls through. Cups are placed the way the coffee manager places them, one
// per lane at a time, spaced so that none holds behind another (a hold starts tweens, which is
// play, not steady state). A replaced operator new counts heap allocations per step in steady
// state. Summary lines give medians over repetitions.
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Runtime/Application.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/PathSystem/Scripts/Path.h"
#include "Game/PathSystem/Scripts/PathManager.h"

#include "Support/AllocationCounter.h"
#include "Support/RepetitionMedian.h"
#include "Support/TemporaryDirectory.h"
#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Game::CoffeeSystem::Scripts::Coffee;
using Game::PathSystem::Scripts::Path;
using Json = nlohmann::json;

constexpr int CupsPerLane = 25;
constexpr int StepsBetweenSpawns = 40; // 0.8 s at 0.02 s: 1.28 units apart at the template's 1.6/s
constexpr float LaneWidth = 2.0f;      // a lane is a long loop: out along +z, across, back
constexpr float LaneSpacing = 4.0f;
constexpr int ZonesPerLane = 2;
constexpr int SettleSteps = 300; // after the last cup is placed
constexpr int CupCounts[] = {50, 200};
constexpr double GoalMicros = 1000.0; // at 200 cups
constexpr double Frame = 0.02;

// The straight side of a loop that holds exactly CupsPerLane cups at the spawn spacing.
float LaneLength(float speed)
{
    const float loop = CupsPerLane * StepsBetweenSpawns * static_cast<float>(Frame) * speed;
    return (loop - 2.0f * LaneWidth) * 0.5f;
}

Json LaneNode(int lane, float length)
{
    const float x = static_cast<float>(lane) * LaneSpacing;
    const Json waypoints = Json::array({{{"position", {x, 0, 0}}},
                                        {{"position", {x, 0, length}}},
                                        {{"position", {x + LaneWidth, 0, length}}},
                                        {{"position", {x + LaneWidth, 0, 0}}}});
    return {
        {"name", "Lane" + std::to_string(lane)},
        {"components", Json::array({{{"type", "Spline"}, {"_waypoints", waypoints}, {"_loop", true}},
                                    {{"type", "Path"},
                                     {"Type", "Entry"},
                                     {"waypointTypes", {"Continue", "Continue", "Continue", "Continue"}}}})}};
}

// A connection zone straddling the lane's outbound side: cups roll through it in about 0.6 s,
// inside its 0.5 s delay plus 1 s wait, so it times every cup and never stops one.
Json ZoneNode(int lane, int index, float length)
{
    const float x = static_cast<float>(lane) * LaneSpacing;
    const float z = length * (static_cast<float>(index) + 1.0f) / (ZonesPerLane + 1.0f);
    const std::string name = "Zone" + std::to_string(lane) + "_" + std::to_string(index);
    return {
        {"name", name},
        {"transform", {{"position", {x, 0, z}}}},
        {"components", Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.8, 0.6, 0.5}}},
                                    {{"type", "CoffeePathConnectionZone"},
                                     {"_waitDuration", 1.0},
                                     {"_delayTime", 0.5},
                                     {"_continueButton", {{"ref", "Zones/" + name + "/Button"}}}}})},
        {"children",
         Json::array({{{"name", "Button"},
                       {"components", Json::array({{{"type", "RectTransform"}, {"sizeDelta", {80, 80}}},
                                                   {{"type", "Image"}},
                                                   {{"type", "Button"}}})}}})}};
}

// The game's content with a bench level as its game scene: only the path manager as a system,
// so what is timed is the line itself.
class Counter
{
public:
    int CupCount = 0;
    bool Zones = false;
    std::unique_ptr<Engine::Application> App;
    std::vector<Engine::Ref<Coffee>> Cups;
    std::size_t SettleAllocations = 0;

    Counter(int cups, bool withZones) : CupCount(cups), Zones(withZones)
    {
        namespace fs = std::filesystem;
        fs::copy(LATTE_ASSETS_DIR, _assets.Path(), fs::copy_options::recursive);
        const float speed = TemplateSpeed();
        const int lanes = (cups + CupsPerLane - 1) / CupsPerLane;
        Json paths = Json::array();
        Json zones = Json::array();
        for (int lane = 0; lane < lanes; ++lane)
        {
            paths.push_back(LaneNode(lane, LaneLength(speed)));
            for (int zone = 0; withZones && zone < ZonesPerLane; ++zone)
            {
                zones.push_back(ZoneNode(lane, zone, LaneLength(speed)));
            }
        }
        std::ofstream(_assets / "Levels/Bench.json")
            << Json{{"name", "Bench"},
                    {"children", Json::array({{{"name", "Paths"}, {"children", paths}},
                                              {{"name", "Zones"}, {"children", zones}}})}}
                   .dump();
        std::ofstream(_assets / "Scenes/GameScene.json")
            << R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera", "_isMain": true}]},
                               {"template": "Levels/Bench"}]})";
        std::ofstream(_assets / "GameSystemsConfig.json")
            << R"({"type": "GameSystemConfiguration", "_alwaysOnSystems": [], "_mainSceneSystems": [],
                   "_gameSceneSystems": [{"asset": "Systems/PathManager"}], "_editorSystems": []})";

        Engine::ApplicationSettings settings;
        settings.AssetsRoot = _assets.Path();
        App = std::make_unique<Engine::Application>(settings);
        App->Boot();
        for (int frame = 0;
             Game::GameSystem::Scripts::CustomSceneManager::CurrentSceneName() != "GameScene" ||
             !Game::PathSystem::Scripts::PathManager::Instance();
             ++frame)
        {
            if (frame == 600)
            {
                std::fprintf(stderr, "the bench level never started\n");
                std::exit(1);
            }
            App->Tick(static_cast<float>(Frame));
        }
        PlaceCups();
        Testing::ResetAllocationCount();
        Testing::SetCountingAllocations(true);
        for (int step = 0; step < SettleSteps; ++step)
        {
            App->Tick(static_cast<float>(Frame));
        }
        Testing::SetCountingAllocations(false);
        SettleAllocations = Testing::AllocationCount();
    }

    int MovingCups() const
    {
        return static_cast<int>(std::count_if(
            Cups.begin(), Cups.end(), [](const Engine::Ref<Coffee>& cup) { return cup && cup->IsMoving(); }));
    }

private:
    float TemplateSpeed()
    {
        const Json cup = Json::parse(std::ifstream(_assets / "Prefabs/Coffee.json"));
        for (const Json& component : cup["components"])
        {
            if (component["type"] == "Coffee")
            {
                return component["_speed"].get<float>();
            }
        }
        return 1.0f;
    }

    // One cup at the start of every lane, every StepsBetweenSpawns steps, as the manager's
    // spawn places a cup: created from the template at the path's start, then given the path.
    void PlaceCups()
    {
        const auto& paths = Game::PathSystem::Scripts::PathManager::Instance()->Paths();
        const Engine::Template& cupTemplate = App->Assets().GetTemplate("Prefabs/Coffee");
        while (static_cast<int>(Cups.size()) < CupCount)
        {
            for (const Engine::Ref<Path>& path : paths)
            {
                if (static_cast<int>(Cups.size()) == CupCount)
                {
                    break;
                }
                Engine::Object& object = Engine::Instantiate(cupTemplate);
                object.GetTransform().SetPosition(path->StartPoint());
                auto* cup = object.GetComponent<Coffee>();
                cup->SetPath(path.Get());
                Cups.emplace_back(cup);
            }
            for (int step = 0; step < StepsBetweenSpawns; ++step)
            {
                App->Tick(static_cast<float>(Frame));
            }
        }
    }

    Testing::TemporaryDirectory _assets;
};

std::unique_ptr<Counter> scene;

Counter& Scene(int cups, bool zones)
{
    if (!scene || scene->CupCount != cups || scene->Zones != zones)
    {
        scene.reset();
        scene = std::make_unique<Counter>(cups, zones);
    }
    return *scene;
}

using Key = std::pair<int, bool>; // cups, zones
std::map<Key, std::vector<Bench::Sample>> stepMicros;
std::map<Key, std::vector<Bench::Sample>> stepAllocations;
std::map<Key, std::vector<Bench::Sample>> movingCups;
std::map<Key, std::size_t> settleAllocations;

void BM_CoffeeLineStep(benchmark::State& state)
{
    const int cups = static_cast<int>(state.range(0));
    const bool zones = state.range(1) != 0;
    const Key key{cups, zones};
    Counter& counter = Scene(cups, zones);
    settleAllocations[key] = counter.SettleAllocations;
    Testing::ResetAllocationCount();
    std::int64_t steps = 0;
    const auto start = std::chrono::steady_clock::now();
    Testing::SetCountingAllocations(true);
    for (auto _ : state)
    {
        counter.App->Tick(static_cast<float>(Frame)); // exactly one fixed step per frame
        ++steps;
    }
    Testing::SetCountingAllocations(false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perStep = static_cast<double>(Testing::AllocationCount()) / static_cast<double>(steps);
    stepMicros[key].push_back({state.iterations(), seconds * 1e6 / static_cast<double>(steps)});
    stepAllocations[key].push_back({state.iterations(), perStep});
    movingCups[key].push_back({state.iterations(), static_cast<double>(counter.MovingCups())});
    state.counters["allocs/step"] = perStep;
    state.counters["moving"] = counter.MovingCups();
}
BENCHMARK(BM_CoffeeLineStep)
    ->ArgNames({"cups", "zones"})
    ->ArgsProduct({{50, 200}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nCoffee line, one fixed step (one Application::Tick), medians over repetitions:\n");
    std::printf("%6s %6s %8s %12s %12s %14s %16s\n", "cups", "zones", "moving", "us/step", "allocs/step",
                "goal <1000 us", "goal 0 allocs");
    for (int cups : CupCounts)
    {
        for (bool zones : {false, true})
        {
            const Key key{cups, zones};
            const auto found = stepMicros.find(key);
            if (found == stepMicros.end())
            {
                continue;
            }
            const double micros = Bench::Median(found->second);
            const double allocs = Bench::Median(stepAllocations[key]);
            const int zoneCount = zones ? (cups + CupsPerLane - 1) / CupsPerLane * ZonesPerLane : 0;
            std::printf("%6d %6d %8.0f %12.1f %12.2f %14s %16s\n", cups, zoneCount,
                        Bench::Median(movingCups[key]), micros, allocs,
                        cups == 200 ? (micros < GoalMicros ? "met" : "MISSED") : "-",
                        allocs == 0.0 ? "met" : "MISSED");
        }
    }
    for (const auto& [key, count] : settleAllocations)
    {
        std::printf("(heap allocations during the %d settling steps after placing %d cups, %s zones: %zu)\n",
                    SettleSteps, key.first, key.second ? "with" : "without", count);
    }
    scene.reset();
    benchmark::Shutdown();
    return 0;
}
