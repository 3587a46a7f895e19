// One save of the player record: serialise it and commit it to the SQLite
// preference store, with synchronous=FULL and with NORMAL, reporting the median
// and p99 of single saves. Also the serialisation alone against nlohmann's own
// dump() of the same record, printed as a ratio at the end.
//
// The database lives in $LATTE_BENCH_DIR, else the system temp dir: point it at
// the disk the game's data dir is on, since fsync cost is the disk's.

#include "Engine/Storage/SqlitePreferenceStore.h"
#include "Game/PlayerData/PlayerDataStore.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Game::Player::Scripts::Data::PlayerDataStore;
using Game::ResourcesSystem::ResourceType;
using Game::Scripts::Level::LevelId;
using Game::Scripts::Player::Data::PlayerData;
using Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;

// A player half-way through the game: twelve levels won, each played a few times.
PlayerData MidGameRecord()
{
    PlayerData record = PlayerDataSerializer::Read(
        R"({"levelProgresses":[],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":1234},"_items":[],"_currentInstanceId":0},"selectedLevelToPlay":{"value":"Level012"},"isTutorialCompleted":true})");
    const auto ids = LevelId::Level000.GetAllIds();
    int level = 0;
    for (const std::string& id : ids)
    {
        if (level++ == 12)
        {
            break;
        }
        record.SetLevelProgress(LevelId(id));
        for (int play = 0; play < 3; ++play)
        {
            record.AddCampaignLevelPlayCount(id);
        }
    }
    return record;
}

// The same record as nlohmann's own tree, in the same member order.
nlohmann::ordered_json AsNlohmannTree(const PlayerData& record)
{
    nlohmann::ordered_json progresses = nlohmann::ordered_json::array();
    for (const auto& progress : *record.LevelProgresses)
    {
        progresses.push_back({{"levelName", {{"value", progress.LevelName->Value()}}}});
    }
    nlohmann::ordered_json counts = nlohmann::ordered_json::array();
    for (const auto& count : *record.LevelPlayCounts)
    {
        counts.push_back({{"worldName", *count.WorldName}, {"playCount", count.PlayCount}});
    }
    nlohmann::ordered_json currencies = nlohmann::ordered_json::object();
    for (const auto& [type, amount] : *record.Inventory->Currencies())
    {
        currencies[type.Value()] = amount;
    }
    nlohmann::ordered_json tree;
    tree["levelProgresses"] = progresses;
    tree["levelPlayCounts"] = counts;
    tree["inventory"] = {{"_currencies", currencies},
                         {"_items", nlohmann::ordered_json::array()},
                         {"_currentInstanceId", record.Inventory->CurrentInstanceId()},
                         {"currencies", currencies}};
    tree["selectedLevelToPlay"] = {{"value", record.SelectedLevelToPlay->Value()}};
    tree["isTutorialCompleted"] = record.IsTutorialCompleted;
    return tree;
}

const PlayerData& Record()
{
    static const PlayerData record = MidGameRecord();
    return record;
}

std::filesystem::path BenchDirectory()
{
    const char* configured = std::getenv("LATTE_BENCH_DIR");
    auto directory =
        (configured ? std::filesystem::path(configured) : std::filesystem::temp_directory_path()) /
        ("latte-savebench-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    return directory;
}

void BM_Serialize(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::string text = PlayerDataSerializer::Write(Record());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Serialize);

void BM_SerializeIntoReusedBuffer(benchmark::State& state)
{
    std::string buffer;
    for (auto _ : state)
    {
        PlayerDataSerializer::Write(Record(), buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_SerializeIntoReusedBuffer);

void BM_NlohmannDump(benchmark::State& state)
{
    const nlohmann::ordered_json tree = AsNlohmannTree(Record());
    for (auto _ : state)
    {
        std::string text = tree.dump();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_NlohmannDump);

struct SaveFigures
{
    double MedianMicroseconds = 0;
    double P99Microseconds = 0;
    std::size_t Samples = 0;
};
std::map<std::string, SaveFigures> SaveResults;

// Each iteration is one save, timed on its own so the tail can be read.
void BM_Save(benchmark::State& state)
{
    const auto mode =
        state.range(0) == 0 ? Engine::SqliteSynchronous::Full : Engine::SqliteSynchronous::Normal;
    const auto directory = BenchDirectory();
    std::vector<double> samples;
    {
        Engine::SqlitePreferenceStore store(directory / "prefs.db", mode);
        PlayerDataStore records(store);
        PlayerData record = MidGameRecord();
        records.Save(record);
        samples.reserve(static_cast<std::size_t>(state.max_iterations));
        for (auto _ : state)
        {
            // Every real save changes something; SQLite skips writing a value that
            // is byte-for-byte the one already stored, which would time nothing.
            record.Inventory->Currencies()->Add({ResourceType::Coin, 1});
            const auto start = std::chrono::steady_clock::now();
            records.Save(record);
            const auto end = std::chrono::steady_clock::now();
            samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::filesystem::remove_all(directory);

    std::sort(samples.begin(), samples.end());
    const auto at = [&](double quantile)
    { return samples[std::min(samples.size() - 1, static_cast<std::size_t>(quantile * samples.size()))]; };
    SaveFigures figures{at(0.5), at(0.99), samples.size()};
    state.counters["median_us"] = figures.MedianMicroseconds;
    state.counters["p99_us"] = figures.P99Microseconds;
    state.SetLabel(mode == Engine::SqliteSynchronous::Full ? "synchronous=FULL" : "synchronous=NORMAL");
    SaveResults[mode == Engine::SqliteSynchronous::Full ? "FULL" : "NORMAL"] = figures;
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Keeps the per-iteration time of each run so the ratio can be printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Iteration)
            {
                NanosecondsPerIteration[run.benchmark_name()] =
                    run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> NanosecondsPerIteration;
};

} // namespace

int main(int argc, char** argv)
{
    // The two writers must agree before their speeds are compared.
    if (PlayerDataSerializer::Write(Record()) != AsNlohmannTree(Record()).dump())
    {
        std::fprintf(stderr, "the record's writer and nlohmann's dump() disagree\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nrecord: %zu bytes of JSON, database in %s\n", PlayerDataSerializer::Write(Record()).size(),
                std::filesystem::path(std::getenv("LATTE_BENCH_DIR") ? std::getenv("LATTE_BENCH_DIR")
                                                                     : std::filesystem::temp_directory_path())
                    .c_str());
    const auto& times = reporter.NanosecondsPerIteration;
    const auto serialize = times.find("BM_Serialize");
    const auto dump = times.find("BM_NlohmannDump");
    if (serialize != times.end() && dump != times.end())
    {
        std::printf("serialisation: %.3f us, nlohmann dump(): %.3f us, ratio %.2f (goal: under 10 us, ratio "
                    "<= 1.5)\n",
                    serialize->second / 1000.0, dump->second / 1000.0, serialize->second / dump->second);
    }
    for (const auto& [mode, figures] : SaveResults)
    {
        std::printf(
            "save, synchronous=%s: median %.1f us, p99 %.1f us over %zu saves (goal: p99 under 2000 us)\n",
            mode.c_str(), figures.MedianMicroseconds, figures.P99Microseconds, figures.Samples);
    }
    return 0;
}
