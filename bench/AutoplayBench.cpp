// Speed of the headless built-in player: simulated seconds per wall second, level by level,
// measured through the real executable. Each run is `latte-line --headless --autoplay --level L
// --speed N` (N the fastest the command line allows) on a fresh data dir; the figure comes from
// the player's own summary and log lines for the level ("L: won, N deliveries, S s simulated, seed K", "L: W
// s wall"), so it covers the level from its start to its end and not the process's boot. That line gives wall
// seconds to 0.01 s only, too coarse for levels played in a few hundredths, so the launch to exit of the run
// is timed as well, and so is the same start-up with one headless frame and no play (`--headless --level L
// --frames 1`): the difference is the play's wall time, to within a few frames of waiting for the level to
// start, and more after its end. The exact figure comes from the same player run by this program: the
// executable's session (a fresh data dir with its store, log and analytics files), --level choice, speed-up
// and loop (the player's look, then one frame of 1/60 s), in a fresh process each time, timed from the
// player's level-start report to its victory report. Only the progress lines on standard output are left out.
#include "App/AutoplayPlayer.h"
#include "App/GameSession.h"
#include "App/Modes.h"
#include "App/Options.h"

#include "Engine/Core/Time.h"

#include "Support/ChildProcess.h"
#include "Support/LevelSession.h"
#include "Support/RepetitionMedian.h"
#include "Support/TemporaryDirectory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int Speed = App::MaxSpeed; // the fastest the command line allows
constexpr double GoalSimulatedPerWall = 1000.0;

struct LevelSummary
{
    std::string Outcome;
    double Simulated = 0.0;
    double Wall = 0.0;
};

// The summary line, and the wall seconds from the log line beside it.
std::optional<LevelSummary> FindSummary(const std::string& output, const std::string& errors,
                                        const std::string& level)
{
    const std::regex line("^" + level + R"(: (.+), \d+ deliveries, ([0-9.]+) s simulated, seed \d+$)");
    const std::regex wallLine(level + R"(: ([0-9.]+) s wall$)");
    std::optional<LevelSummary> found;
    std::istringstream lines(output);
    for (std::string text; std::getline(lines, text);)
    {
        if (std::smatch match; std::regex_match(text, match, line))
        {
            found = LevelSummary{match[1], std::stod(match[2]), 0.0};
        }
    }
    std::istringstream errorLines(errors);
    for (std::string text; found && std::getline(errorLines, text);)
    {
        if (std::smatch match; std::regex_search(text, match, wallLine))
        {
            found->Wall = std::stod(match[1]);
        }
    }
    return found;
}

struct Figures
{
    std::vector<Bench::Sample> SimulatedPerWall, Simulated, Wall, ProcessWall, BootWall, InProcessPerWall;
    std::map<std::string, int> Outcomes, InProcessOutcomes;
};
std::map<std::string, Figures> figures;

void Autoplay(benchmark::State& state, const std::string& level)
{
    Figures& levelFigures = figures[level];
    for (auto _ : state)
    {
        state.PauseTiming();
        Testing::TemporaryDirectory dataDir;
        state.ResumeTiming();
        const Bench::ChildRun run =
            Bench::RunExecutable({"--headless", "--autoplay", "--level", level, "--speed",
                                  std::to_string(Speed), "--data-dir", dataDir.Path().string()},
                                 true);
        const auto summary = FindSummary(run.Output, run.Output, level);
        if (!summary.has_value() || summary->Wall <= 0.0)
        {
            state.SkipWithError(("no summary line for " + level + " in the player's output").c_str());
            return;
        }
        const auto iterations = state.iterations();
        levelFigures.SimulatedPerWall.push_back({iterations, summary->Simulated / summary->Wall});
        levelFigures.Simulated.push_back({iterations, summary->Simulated});
        levelFigures.Wall.push_back({iterations, summary->Wall});
        levelFigures.ProcessWall.push_back({iterations, run.Seconds});
        ++levelFigures.Outcomes[summary->Outcome];
        state.counters["simulated_per_wall"] = summary->Simulated / summary->Wall;
    }
}

// One level played as the executable plays it, in this process, timed from the player's
// level-start report to its victory or defeat report.
std::optional<LevelSummary> PlayHere(const std::string& level)
{
    Testing::TemporaryDirectory dataDir;
    App::Options options;
    options.RunMode = App::Mode::Headless;
    options.Autoplay = true;
    options.Speed = Speed;
    options.Level = level;
    options.DataDir = dataDir.Path();
    App::GameSession session(options, App::SaveData::DataDir);
    if (!App::ApplyLevelOption(options, session.Application()))
    {
        return std::nullopt;
    }
    App::ApplyAutoplaySpeed(options, session.Application());
    using Clock = std::chrono::steady_clock;
    Clock::time_point started{};
    std::optional<LevelSummary> summary;
    App::AutoplayPlayer player(session.Application().GetInput(), App::AutoplayPolicy::Careful,
                               [&](const App::AutoplayEvent& event)
                               {
                                   if (event.What == App::AutoplayEvent::Kind::LevelStarted)
                                   {
                                       started = Clock::now();
                                   }
                                   else if (event.What == App::AutoplayEvent::Kind::Victory ||
                                            event.What == App::AutoplayEvent::Kind::Defeat)
                                   {
                                       summary = LevelSummary{
                                           event.What == App::AutoplayEvent::Kind::Victory ? "won" : "lost",
                                           event.Seconds,
                                           std::chrono::duration<double>(Clock::now() - started).count()};
                                   }
                               });
    for (int frame = 0; !summary.has_value() && frame < 60 * 60; ++frame)
    {
        player.Update();
        session.Tick(App::FixedFrameDelta);
    }
    return summary;
}

// PlayHere in a fresh copy of this benchmark, so that nothing is warm from an earlier level (the
// code-drawn sprites, say, are drawn once per process): a first level, as every run of the
// executable plays.
void InProcess(benchmark::State& state, const std::string& level)
{
    Figures& levelFigures = figures[level];
    for (auto _ : state)
    {
        const Bench::ChildRun run = Bench::RunProgram("/proc/self/exe", {"--play-here=" + level}, true);
        const auto summary = FindSummary(run.Output, run.Output, level);
        if (!run.Succeeded || !summary.has_value() || summary->Wall <= 0.0)
        {
            state.SkipWithError(("the in-process play of " + level + " gave no summary").c_str());
            return;
        }
        levelFigures.InProcessPerWall.push_back({state.iterations(), summary->Simulated / summary->Wall});
        ++levelFigures.InProcessOutcomes[summary->Outcome];
    }
}

void BootAndExit(benchmark::State& state, const std::string& level)
{
    Figures& levelFigures = figures[level];
    for (auto _ : state)
    {
        state.PauseTiming();
        Testing::TemporaryDirectory dataDir;
        state.ResumeTiming();
        const Bench::ChildRun run = Bench::RunExecutable(
            {"--headless", "--level", level, "--frames", "1", "--data-dir", dataDir.Path().string()}, false);
        if (!run.Succeeded)
        {
            state.SkipWithError(("latte-line --headless --frames 1 failed on " + level).c_str());
            return;
        }
        levelFigures.BootWall.push_back({state.iterations(), run.Seconds});
    }
}

std::string Outcomes(const std::map<std::string, int>& outcomes)
{
    std::string text;
    for (const auto& [outcome, count] : outcomes)
    {
        text += (text.empty() ? "" : ", ") + outcome + " x" + std::to_string(count);
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    // A child run of InProcess: one level, its summary line as the executable prints it.
    if (argc == 2 && std::string(argv[1]).starts_with("--play-here="))
    {
        const std::string level = std::string(argv[1]).substr(12);
        const auto summary = PlayHere(level);
        if (!summary.has_value())
        {
            return 1;
        }
        std::printf("%s: %s, 0 deliveries, %.1f s simulated, seed 0\n%s: %.6f s wall\n", level.c_str(),
                    summary->Outcome.c_str(), summary->Simulated, level.c_str(), summary->Wall);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    const std::vector<std::string> levels = Bench::CataloguedLevels(LATTE_ASSETS_DIR);
    for (const std::string& level : levels)
    {
        // One iteration is one whole run of the executable.
        benchmark::RegisterBenchmark(("Autoplay/" + level).c_str(), Autoplay, level)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("InProcess/" + level).c_str(), InProcess, level)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BootAndExit/" + level).c_str(), BootAndExit, level)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nHeadless autoplay at --speed %d, simulated seconds per wall second, medians over runs:\n",
                Speed);
    std::printf("%-10s %10s | %9s %7s %9s %9s %8s %12s | %10s  %-9s\n", "", "", "latte-line", "", "", "", "",
                "", "in-process", "goal");
    std::printf("%-10s %10s | %9s %7s %9s %9s %8s %12s | %10s  %-9s %s\n", "level", "simulated", "wall s",
                "sim/wall", "process s", "boot s", "", "sim/(p-boot)", "sim/wall", "1000", "outcomes");
    for (const std::string& level : levels)
    {
        const auto found = figures.find(level);
        if (found == figures.end())
        {
            continue;
        }
        const Figures& levelFigures = found->second;
        const double simulated = Bench::Median(levelFigures.Simulated);
        const double process = Bench::Median(levelFigures.ProcessWall);
        const double boot = Bench::Median(levelFigures.BootWall);
        const double perPlayWall = process > boot && boot > 0.0 ? simulated / (process - boot) : 0.0;
        const double inProcess = Bench::Median(levelFigures.InProcessPerWall);
        std::printf("%-10s %10.1f | %9.2f %7.0f %9.3f %9.3f %8s %12.0f | %10.0f  %-9s %s; in-process %s\n",
                    level.c_str(), simulated, Bench::Median(levelFigures.Wall),
                    Bench::Median(levelFigures.SimulatedPerWall), process, boot, "", perPlayWall, inProcess,
                    inProcess >= GoalSimulatedPerWall ? "met" : "MISSED",
                    Outcomes(levelFigures.Outcomes).c_str(),
                    Outcomes(levelFigures.InProcessOutcomes).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
