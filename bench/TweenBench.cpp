// Cost of the per-frame tween pass. The bare case: 64,000 live float tweens, each writing
// its value through a setter, updated once per benchmark iteration; the same 64,000 tweens
// in tweeny (header-only peer) run in the same program for the ratio. The game-scale case:
// 2,000 transform tweens of every kind (cups moving, jumping and turning under a counter,
// UI scaling, shaking and turning), steady, and with churn: every frame about 33 of them
// complete and their OnComplete starts the next one, as cups and UI do in play. A replaced
// global operator new counts heap allocations made inside the measured updates.
//
// Every summary line is worked out from the median over repetitions when there are any
// (--benchmark_repetitions=N, with or without --benchmark_report_aggregates_only).
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Runtime/SceneManager.h"
#include "Engine/Tween/Tween.h"
#include "Engine/Tween/TweenManager.h"

#include "Support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{

constexpr int TweenCount = 64000;
// Long enough that no tween finishes during a run: every update is steady state.
constexpr float DurationSeconds = 60.0f;
constexpr std::uint16_t DurationMilliseconds = 60000;
constexpr float StepSeconds = 0.001f;
constexpr std::int32_t StepMilliseconds = 1;

Engine::ApplicationSettings BareSettings()
{
    Engine::ApplicationSettings settings;
    settings.AssetsRoot = LATTE_ASSETS_DIR;
    settings.RunStartupHooks = false;
    return settings;
}

void RecordAllocations(benchmark::State& state, std::size_t counted, std::int64_t updates,
                       int tweens = TweenCount)
{
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(counted) / static_cast<double>(updates));
    state.counters["tweens"] = tweens;
}

void RunLatteTweens(benchmark::State& state, Engine::Tween::Ease ease)
{
    Engine::Application application(BareSettings());
    std::vector<float> values(TweenCount, 0.0f);
    for (float& value : values)
    {
        Engine::Tween::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, DurationSeconds)
            .SetEase(ease);
    }
    Engine::Tween::TweenManager& tweens = application.Tweens();
    tweens.Update(StepSeconds, StepSeconds); // every tween starts here: not part of the steady state
    Testing::ResetAllocationCount();
    for (auto _ : state)
    {
        Testing::SetCountingAllocations(true);
        tweens.Update(StepSeconds, StepSeconds);
        Testing::SetCountingAllocations(false);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    RecordAllocations(state, Testing::AllocationCount(), state.iterations());
    if (tweens.ActiveCount() != TweenCount)
    {
        state.SkipWithError("tweens finished during the run");
    }
}

void LatteTweens(benchmark::State& state)
{
    RunLatteTweens(state, Engine::Tween::Ease::Linear);
}

// The default curve of our tweens.
void LatteTweensOutQuad(benchmark::State& state)
{
    RunLatteTweens(state, Engine::Tween::Ease::OutQuad);
}

// tweeny's own way: step returns the value and the caller stores it.
template <class Easing> void RunTweenyTweens(benchmark::State& state, Easing easing)
{
    std::vector<float> values(TweenCount, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(TweenCount);
    for (int i = 0; i < TweenCount; ++i)
    {
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(DurationMilliseconds).via(easing));
    }
    Testing::ResetAllocationCount();
    for (auto _ : state)
    {
        Testing::SetCountingAllocations(true);
        for (int i = 0; i < TweenCount; ++i)
        {
            values[static_cast<std::size_t>(i)] = tweens[static_cast<std::size_t>(i)].step(StepMilliseconds);
        }
        Testing::SetCountingAllocations(false);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    RecordAllocations(state, Testing::AllocationCount(), state.iterations());
}

void TweenyTweens(benchmark::State& state)
{
    RunTweenyTweens(state, tweeny::easing::linear);
}

void TweenyTweensOutQuad(benchmark::State& state)
{
    RunTweenyTweens(state, tweeny::easing::quadraticOut);
}

// tweeny writing through a callback, as our tweens write through their setter.
void TweenyTweensWithCallback(benchmark::State& state)
{
    std::vector<float> values(TweenCount, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(TweenCount);
    for (int i = 0; i < TweenCount; ++i)
    {
        float* value = &values[static_cast<std::size_t>(i)];
        tweens.push_back(tweeny::from(0.0f)
                             .to(1.0f)
                             .during(DurationMilliseconds)
                             .onStep(
                                 [value](float v)
                                 {
                                     *value = v;
                                     return false;
                                 }));
    }
    Testing::ResetAllocationCount();
    for (auto _ : state)
    {
        Testing::SetCountingAllocations(true);
        for (auto& tween : tweens)
        {
            tween.step(StepMilliseconds);
        }
        Testing::SetCountingAllocations(false);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    RecordAllocations(state, Testing::AllocationCount(), state.iterations());
}

// --- Game scale: transform tweens ------------------------------------------------------------

constexpr int TransformTweenCount = 2000;
constexpr float FrameSeconds = 1.0f / 60.0f;
// Each churned tween lasts a second: with the first ones staggered over one second, about
// 2,000 / 60 complete (and are replaced) every frame.
constexpr int ChurnFrames = 60;
// Long enough that every slot of the pool has held each kind of tween at least once.
constexpr int ChurnWarmUpFrames = 600;

// Cups under a counter (world moves, jumps, world turns, look-ats) and UI on its own
// (local moves, scales, local turns, shakes): one object per tween, one tween per object.
class TransformScene
{
public:
    explicit TransformScene(bool churn) : _churn(churn)
    {
        Engine::Object& counter = Engine::Object::Create("Counter");
        counter.GetTransform().SetPosition({0.0f, 1.0f, -2.0f});
        counter.GetTransform().SetEulerAngles({0.0f, 30.0f, 0.0f});
        _targets.reserve(TransformTweenCount);
        for (int i = 0; i < TransformTweenCount; ++i)
        {
            const bool cup = Kind(i) % 2 == 0;
            Engine::Object& object =
                Engine::Object::Create(cup ? "Cup" : "Icon", cup ? &counter.GetTransform() : nullptr);
            object.GetTransform().SetLocalPosition(
                {static_cast<float>(i % 40), 0.0f, static_cast<float>(i / 40)});
            _targets.push_back(&object.GetTransform());
        }
        _flips.assign(TransformTweenCount, 0);
        for (int i = 0; i < TransformTweenCount; ++i)
        {
            // Staggered first lengths, so completions spread evenly over the frames.
            Start(i, churn ? FrameSeconds * static_cast<float>(1 + i % ChurnFrames) : DurationSeconds);
        }
    }

    std::size_t Started() const { return _started; }

private:
    static int Kind(int i) { return i % 9; }

    void Start(int i, float duration)
    {
        Engine::Transform& target = *_targets[static_cast<std::size_t>(i)];
        const float flip = (_flips[static_cast<std::size_t>(i)]++ & 1) != 0 ? -1.0f : 1.0f;
        const glm::vec3 home(static_cast<float>(i % 40), 0.0f, static_cast<float>(i / 40));
        Engine::Tween::Tween tween;
        switch (Kind(i))
        {
        case 0:
            tween = Engine::Tween::Move(target, home + glm::vec3(flip, 0.0f, 0.5f * flip), duration);
            break;
        case 1:
            tween = Engine::Tween::LocalMoveY(target, 0.5f * flip, duration);
            break;
        case 2:
            tween = Engine::Tween::Rotate(target, {0.0f, 90.0f * flip, 0.0f}, duration);
            break;
        case 3:
            tween = Engine::Tween::Scale(target, 1.0f + 0.2f * flip, duration);
            break;
        case 4:
            tween = Engine::Tween::Jump(target, home + glm::vec3(0.5f * flip, 0.0f, 0.0f), 1.5f, 1, duration);
            break;
        case 5:
            tween = Engine::Tween::ScaleY(target, 1.0f + 0.3f * flip, duration);
            break;
        case 6:
            tween = Engine::Tween::LookAt(target, {5.0f * flip, 0.0f, 3.0f}, duration,
                                          Engine::Tween::AxisConstraint::Y);
            break;
        case 7:
            tween = Engine::Tween::LocalRotate(target, {0.0f, 0.0f, 45.0f * flip}, duration);
            break;
        default:
            tween = Engine::Tween::ShakeRotation(target, duration, glm::vec3(10.0f), 10, 90.0f, true);
            break;
        }
        if (_churn)
        {
            tween.OnComplete([this, i] { Start(i, 1.0f); });
        }
        ++_started;
    }

    bool _churn;
    std::vector<Engine::Transform*> _targets;
    std::vector<int> _flips;
    std::size_t _started = 0;
};

// 2,000 transform tweens, none finishing: the steady pass over transforms.
void LatteTransformTweens(benchmark::State& state)
{
    Engine::Application application(BareSettings());
    application.Scenes().CreateEmptyScene("Bench");
    TransformScene scene(false);
    Engine::Tween::TweenManager& tweens = application.Tweens();
    tweens.Update(StepSeconds, StepSeconds);
    Testing::ResetAllocationCount();
    for (auto _ : state)
    {
        Testing::SetCountingAllocations(true);
        tweens.Update(StepSeconds, StepSeconds);
        Testing::SetCountingAllocations(false);
        benchmark::ClobberMemory();
    }
    RecordAllocations(state, Testing::AllocationCount(), state.iterations(), TransformTweenCount);
    if (tweens.ActiveCount() != TransformTweenCount)
    {
        state.SkipWithError("tweens finished during the run");
    }
}

// The same 2,000 with churn: each frame some complete and their OnComplete makes the next.
void LatteTransformChurn(benchmark::State& state)
{
    Engine::Application application(BareSettings());
    application.Scenes().CreateEmptyScene("Bench");
    TransformScene scene(true);
    Engine::Tween::TweenManager& tweens = application.Tweens();
    // The first second of churn, from a pool that has never held these tweens.
    Testing::ResetAllocationCount();
    Testing::SetCountingAllocations(true);
    for (int frame = 0; frame < ChurnFrames; ++frame)
    {
        tweens.Update(FrameSeconds, FrameSeconds);
    }
    Testing::SetCountingAllocations(false);
    state.counters["allocs_per_update_first_second"] =
        static_cast<double>(Testing::AllocationCount()) / static_cast<double>(ChurnFrames);
    for (int frame = ChurnFrames; frame < ChurnWarmUpFrames; ++frame)
    {
        tweens.Update(FrameSeconds, FrameSeconds);
    }
    const std::size_t startedBefore = scene.Started();
    Testing::ResetAllocationCount();
    for (auto _ : state)
    {
        Testing::SetCountingAllocations(true);
        tweens.Update(FrameSeconds, FrameSeconds);
        Testing::SetCountingAllocations(false);
        benchmark::ClobberMemory();
    }
    RecordAllocations(state, Testing::AllocationCount(), state.iterations(), TransformTweenCount);
    state.counters["started_per_update"] =
        static_cast<double>(scene.Started() - startedBefore) / static_cast<double>(state.iterations());
    if (tweens.ActiveCount() != TransformTweenCount)
    {
        state.SkipWithError("the churn lost or gained tweens");
    }
}

BENCHMARK(LatteTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyTweensWithCallback)->Unit(benchmark::kMicrosecond);
BENCHMARK(LatteTweensOutQuad)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyTweensOutQuad)->Unit(benchmark::kMicrosecond);
BENCHMARK(LatteTransformTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(LatteTransformChurn)->Unit(benchmark::kMicrosecond);

// Prints the usual table and keeps, per benchmark, the median aggregate when the library
// reports one, and every repetition otherwise, so the summary can take the median itself.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    struct Result
    {
        double NanosecondsPerUpdate = 0.0;
        std::map<std::string, double> Counters;

        double Counter(const std::string& name) const
        {
            const auto found = Counters.find(name);
            return found != Counters.end() ? found->second : 0.0;
        }
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.error_occurred)
            {
                continue;
            }
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median")
            {
                continue;
            }
            Result result;
            // Adjusted times are in the run's unit (microseconds here); keep nanoseconds.
            result.NanosecondsPerUpdate = run.GetAdjustedRealTime() * 1000.0;
            for (const auto& [name, counter] : run.counters)
            {
                result.Counters[name] = counter.value;
            }
            const std::string name = run.run_name.function_name;
            if (aggregate)
            {
                _medians[name] = result;
            }
            else
            {
                _repetitions[name].push_back(result);
            }
        }
    }

    // The median over the repetitions of `name`, or nullptr when it did not run.
    const Result* Find(const std::string& name)
    {
        if (const auto median = _medians.find(name); median != _medians.end())
        {
            return &median->second;
        }
        const auto found = _repetitions.find(name);
        if (found == _repetitions.end() || found->second.empty())
        {
            return nullptr;
        }
        _medians[name] = MedianOf(found->second);
        return &_medians[name];
    }

private:
    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
    }

    static Result MedianOf(const std::vector<Result>& runs)
    {
        Result result;
        std::vector<double> values;
        for (const Result& run : runs)
        {
            values.push_back(run.NanosecondsPerUpdate);
        }
        result.NanosecondsPerUpdate = Median(values);
        for (const auto& [counter, ignored] : runs.front().Counters)
        {
            values.clear();
            for (const Result& run : runs)
            {
                values.push_back(run.Counter(counter));
            }
            result.Counters[counter] = Median(values);
        }
        return result;
    }

    std::map<std::string, Result> _medians;
    std::map<std::string, std::vector<Result>> _repetitions;
};

void PrintSummary(SummaryReporter& reporter)
{
    using Result = SummaryReporter::Result;
    const auto perTween = [](const Result& result)
    { return result.NanosecondsPerUpdate / result.Counter("tweens"); };
    std::printf("\nMedians over the repetitions:\n");
    for (const char* ours : {"LatteTweens", "LatteTweensOutQuad", "LatteTransformTweens"})
    {
        if (const Result* result = reporter.Find(ours))
        {
            std::printf("%s: %.2f ns per tween per frame, %.0f tweens per millisecond, %.2f allocations per "
                        "update\n",
                        ours, perTween(*result), 1.0e6 / perTween(*result),
                        result->Counter("allocs_per_update"));
        }
    }
    struct Pair
    {
        const char* Ours;
        const char* Peer;
    };
    for (const Pair& pair :
         {Pair{"LatteTweens", "TweenyTweens"}, Pair{"LatteTweens", "TweenyTweensWithCallback"},
          Pair{"LatteTweensOutQuad", "TweenyTweensOutQuad"}})
    {
        const Result* ours = reporter.Find(pair.Ours);
        const Result* peer = reporter.Find(pair.Peer);
        if (ours == nullptr || peer == nullptr)
        {
            continue;
        }
        std::printf(
            "%s vs %s (%.2f ns per tween, %.2f allocations per update): time ratio %.2f, %.2fx faster\n",
            pair.Ours, pair.Peer, perTween(*peer), peer->Counter("allocs_per_update"),
            perTween(*ours) / perTween(*peer), perTween(*peer) / perTween(*ours));
    }
    const Result* bare = reporter.Find("LatteTweens");
    if (const Result* steady = reporter.Find("LatteTransformTweens"); steady != nullptr && bare != nullptr)
    {
        std::printf("LatteTransformTweens vs LatteTweens: %.2fx the bare float tween's cost per tween\n",
                    perTween(*steady) / perTween(*bare));
    }
    if (const Result* churn = reporter.Find("LatteTransformChurn"))
    {
        std::printf("LatteTransformChurn: %.1f us per frame for %.0f transform tweens (%.2f ns per tween), "
                    "%.1f tweens completed and started per frame, %.2f allocations per frame "
                    "(%.2f in the first second, from a fresh pool)\n",
                    churn->NanosecondsPerUpdate / 1000.0, churn->Counter("tweens"), perTween(*churn),
                    churn->Counter("started_per_update"), churn->Counter("allocs_per_update"),
                    churn->Counter("allocs_per_update_first_second"));
        if (bare != nullptr)
        {
            std::printf("LatteTransformChurn vs LatteTweens: %.2fx the bare float tween's cost per tween\n",
                        perTween(*churn) / perTween(*bare));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintSummary(reporter);
    return 0;
}
