// Cost of the per-frame tween pass: 64,000 live float tweens, each writing its value
// through a setter, updated once per benchmark iteration. The same 64,000 tweens in
// tweeny (header-only peer) run in the same program for the ratio. A replaced global
// operator new counts heap allocations made while live tweens update.
#include "Engine/Core/Application.h"
#include "Engine/Tween/Tween.h"
#include "Engine/Tween/TweenManager.h"

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace
{
std::size_t allocations = 0;
bool counting = false;
} // namespace

// The replacements pair malloc with free themselves; GCC cannot see that through the
// replaceable operators and warns about a mismatch that is not there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (counting)
    {
        ++allocations;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
    {
        return memory;
    }
    throw std::bad_alloc();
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

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

#pragma GCC diagnostic pop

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

void RecordAllocations(benchmark::State& state, std::size_t counted, std::int64_t updates)
{
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(counted) / static_cast<double>(updates));
    state.counters["tweens"] = TweenCount;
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
    allocations = 0;
    for (auto _ : state)
    {
        counting = true;
        tweens.Update(StepSeconds, StepSeconds);
        counting = false;
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    RecordAllocations(state, allocations, state.iterations());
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
    allocations = 0;
    for (auto _ : state)
    {
        counting = true;
        for (int i = 0; i < TweenCount; ++i)
        {
            values[static_cast<std::size_t>(i)] = tweens[static_cast<std::size_t>(i)].step(StepMilliseconds);
        }
        counting = false;
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    RecordAllocations(state, allocations, state.iterations());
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
    allocations = 0;
    for (auto _ : state)
    {
        counting = true;
        for (auto& tween : tweens)
        {
            tween.step(StepMilliseconds);
        }
        counting = false;
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    RecordAllocations(state, allocations, state.iterations());
}

BENCHMARK(LatteTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyTweensWithCallback)->Unit(benchmark::kMicrosecond);
BENCHMARK(LatteTweensOutQuad)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyTweensOutQuad)->Unit(benchmark::kMicrosecond);

// Prints the usual table, keeps each run's time per update for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            // With --benchmark_repetitions the median stands for the benchmark; otherwise the one run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
            {
                continue;
            }
            const std::string name = run.run_name.function_name;
            if (!median && Medians.contains(name))
            {
                continue;
            }
            if (median)
            {
                Medians.insert(name);
            }
            // Adjusted times are in the run's unit (microseconds here); keep nanoseconds.
            const double nanoseconds = run.GetAdjustedRealTime() * 1000.0;
            const auto allocationsPerUpdate = run.counters.find("allocs_per_update");
            Results[name] = {nanoseconds, allocationsPerUpdate != run.counters.end()
                                              ? allocationsPerUpdate->second.value
                                              : 0.0};
        }
    }

    struct Result
    {
        double NanosecondsPerUpdate;
        double AllocationsPerUpdate;
    };
    std::map<std::string, Result> Results;
    std::set<std::string> Medians;
};

void PrintSummary(const SummaryReporter& reporter)
{
    const auto find = [&](const char* name) -> const SummaryReporter::Result*
    {
        const auto found = reporter.Results.find(name);
        return found == reporter.Results.end() ? nullptr : &found->second;
    };
    const auto perTween = [](const SummaryReporter::Result& result)
    { return result.NanosecondsPerUpdate / TweenCount; };
    std::printf("\n");
    for (const char* ours : {"LatteTweens", "LatteTweensOutQuad"})
    {
        if (const auto* result = find(ours))
        {
            std::printf("%s: %.2f ns per tween per frame, %.0f tweens per millisecond, %.2f allocations per "
                        "update\n",
                        ours, perTween(*result), 1.0e6 / perTween(*result), result->AllocationsPerUpdate);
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
        const auto* ours = find(pair.Ours);
        const auto* peer = find(pair.Peer);
        if (ours == nullptr || peer == nullptr)
        {
            continue;
        }
        std::printf(
            "%s vs %s (%.2f ns per tween, %.2f allocations per update): time ratio %.2f, %.2fx faster\n",
            pair.Ours, pair.Peer, perTween(*peer), peer->AllocationsPerUpdate,
            ours->NanosecondsPerUpdate / peer->NanosecondsPerUpdate,
            peer->NanosecondsPerUpdate / ours->NanosecondsPerUpdate);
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
