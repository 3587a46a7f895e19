// One save of the player record: serialise it and commit it to the SQLite
// preference store, with synchronous=FULL and with NORMAL, over 10,000 saves per
// repetition so that the tail (p99.9, max) holds the store's WAL checkpoints.
// Also the serialisation alone against nlohmann's own dump() of the same record,
// printed as a ratio at the end. Every summary line is the median over the
// repetitions, with or without --benchmark_report_aggregates_only.
//
// The database lives where the game's data dir is, since fsync cost is that
// disk's: --save_dir=PATH, else $LATTE_BENCH_DIR, else the game's default data dir
// ($XDG_DATA_HOME/latte-line, ~/.local/share/latte-line). A folder on tmpfs or
// ramfs is refused (no fsync cost to measure) unless --allow_tmpfs is given.

#include "Engine/Storage/SqlitePreferenceStore.h"
#include "Game/PlayerData/PlayerDataStore.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>

namespace
{

using Game::Player::Scripts::Data::PlayerDataStore;
using Game::ResourcesSystem::ResourceType;
using Game::Scripts::Level::LevelId;
using Game::Scripts::Player::Data::PlayerData;
using Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;

constexpr int SavesPerRepetition = 10000;
// A level ends (and the game scene reloads) about this often: the store's quiet moment.
constexpr int SavesPerLevel = 50;

// A player late in the game: every one of the 26 levels won and played a few
// times, 100 items of a dozen kinds in the inventory.
PlayerData LateGameRecord()
{
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (int i = 0; i < 100; ++i)
    {
        items.push_back({{"itemId", {{"value", "Item" + std::to_string(i % 12)}}},
                         {"instanceId", i},
                         {"level", 1 + i % 3},
                         {"amount", 1 + i % 7}});
    }
    nlohmann::ordered_json record = {
        {"levelProgresses", nlohmann::ordered_json::array()},
        {"levelPlayCounts", nlohmann::ordered_json::array()},
        {"inventory", {{"_currencies", {{"Coin", 123456}}}, {"_items", items}, {"_currentInstanceId", 100}}},
        {"selectedLevelToPlay", {{"value", "Level025"}}},
        {"isTutorialCompleted", true}};
    PlayerData data = PlayerDataSerializer::Read(record.dump());
    const auto ids = LevelId::Level000.GetAllIds();
    int levels = 0;
    for (const std::string& id : ids)
    {
        if (levels++ == 26)
        {
            break;
        }
        data.SetLevelProgress(LevelId(id));
        for (int play = 0; play < 3; ++play)
        {
            data.AddCampaignLevelPlayCount(id);
        }
    }
    return data;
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
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& item : record.Inventory->Items())
    {
        items.push_back({{"itemId", {{"value", item.ItemId().Value()}}},
                         {"instanceId", item.InstanceId()},
                         {"level", item.Level()},
                         {"amount", item.Amount()}});
    }
    nlohmann::ordered_json tree;
    tree["levelProgresses"] = progresses;
    tree["levelPlayCounts"] = counts;
    tree["inventory"] = {{"_currencies", currencies},
                         {"_items", items},
                         {"_currentInstanceId", record.Inventory->CurrentInstanceId()},
                         {"currencies", currencies}};
    tree["selectedLevelToPlay"] = {{"value", record.SelectedLevelToPlay->Value()}};
    tree["isTutorialCompleted"] = record.IsTutorialCompleted;
    return tree;
}

const PlayerData& Record()
{
    static const PlayerData record = LateGameRecord();
    return record;
}

std::filesystem::path BenchRoot;

std::filesystem::path DefaultDataDir()
{
    if (const char* configured = std::getenv("LATTE_BENCH_DIR"); configured != nullptr && *configured != '\0')
    {
        return configured;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    {
        return std::filesystem::path(xdg) / "latte-line";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    {
        return std::filesystem::path(home) / ".local" / "share" / "latte-line";
    }
    return std::filesystem::current_path();
}

// Empty when the folder's file system is fit to measure on; else why not.
std::string MemoryFileSystem(const std::filesystem::path& folder)
{
    struct statfs info
    {
    };
    if (statfs(folder.c_str(), &info) != 0)
    {
        return std::string("statfs failed: ") + std::strerror(errno);
    }
    if (info.f_type == TMPFS_MAGIC)
    {
        return "tmpfs";
    }
    if (info.f_type == RAMFS_MAGIC)
    {
        return "ramfs";
    }
    return {};
}

std::filesystem::path BenchDirectory()
{
    auto directory = BenchRoot / ("latte-savebench-" + std::to_string(getpid()));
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
    double Median = 0;
    double P99 = 0;
    double P999 = 0;
    double Max = 0;
    double CheckpointMedian = 0;
    double CheckpointMax = 0;
    std::size_t Checkpoints = 0;
    std::size_t Samples = 0;
};
// One entry per repetition, per synchronous mode.
std::map<std::string, std::vector<SaveFigures>> SaveResults;
std::vector<SaveFigures> SyncFloor;

double Quantile(const std::vector<double>& sorted, double quantile)
{
    if (sorted.empty())
    {
        return 0;
    }
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(quantile * sorted.size()))];
}

// Each iteration is one save, timed on its own so the tail can be read. Every
// SavesPerLevel saves the game reaches a level's end, where the store folds its
// journal back (timed apart: it is not on any save's path).
void BM_Save(benchmark::State& state)
{
    const auto mode =
        state.range(0) == 0 ? Engine::SqliteSynchronous::Full : Engine::SqliteSynchronous::Normal;
    const auto directory = BenchDirectory();
    std::vector<double> samples;
    std::vector<double> checkpoints;
    {
        Engine::SqlitePreferenceStore store(directory / "prefs.db", mode);
        PlayerDataStore records(store);
        PlayerData record = LateGameRecord();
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
            if (samples.size() % SavesPerLevel == 0)
            {
                const auto before = std::chrono::steady_clock::now();
                store.Checkpoint();
                checkpoints.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before)
                        .count());
            }
        }
    }
    std::filesystem::remove_all(directory);

    std::sort(samples.begin(), samples.end());
    std::sort(checkpoints.begin(), checkpoints.end());
    SaveFigures figures;
    figures.Median = Quantile(samples, 0.5);
    figures.P99 = Quantile(samples, 0.99);
    figures.P999 = Quantile(samples, 0.999);
    figures.Max = samples.empty() ? 0 : samples.back();
    figures.CheckpointMedian = Quantile(checkpoints, 0.5);
    figures.CheckpointMax = checkpoints.empty() ? 0 : checkpoints.back();
    figures.Checkpoints = checkpoints.size();
    figures.Samples = samples.size();
    state.counters["median_us"] = figures.Median;
    state.counters["p99_us"] = figures.P99;
    state.counters["p99.9_us"] = figures.P999;
    state.counters["max_us"] = figures.Max;
    state.SetLabel(mode == Engine::SqliteSynchronous::Full ? "synchronous=FULL" : "synchronous=NORMAL");
    SaveResults[mode == Engine::SqliteSynchronous::Full ? "FULL" : "NORMAL"].push_back(figures);
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Iterations(SavesPerRepetition)->Unit(benchmark::kMicrosecond);

// The floor under any durable save on this disk: rewrite three pages of a file in
// place and fdatasync it, as one WAL commit of the record does, without SQLite.
void BM_DiskSyncFloor(benchmark::State& state)
{
    const auto directory = BenchDirectory();
    const auto path = directory / "sync-floor";
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    if (file < 0)
    {
        state.SkipWithError("cannot create the sync-floor file");
        return;
    }
    std::vector<char> pages(3 * 4096, 'p');
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t slot = 0;
    for (auto _ : state)
    {
        pages[0] = static_cast<char>(slot);
        const auto start = std::chrono::steady_clock::now();
        const auto offset = static_cast<off_t>((slot++ % 150) * pages.size());
        if (::pwrite(file, pages.data(), pages.size(), offset) != static_cast<ssize_t>(pages.size()) ||
            ::fdatasync(file) != 0)
        {
            state.SkipWithError("write or fdatasync failed");
            break;
        }
        samples.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ::close(file);
    std::filesystem::remove_all(directory);
    std::sort(samples.begin(), samples.end());
    SaveFigures figures;
    figures.Median = Quantile(samples, 0.5);
    figures.P99 = Quantile(samples, 0.99);
    figures.P999 = Quantile(samples, 0.999);
    figures.Max = samples.empty() ? 0 : samples.back();
    figures.Samples = samples.size();
    state.counters["p99.9_us"] = figures.P999;
    SyncFloor.push_back(figures);
}
BENCHMARK(BM_DiskSyncFloor)->Iterations(SavesPerRepetition)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration: the "median" aggregate when the run
// had repetitions (the only rows left under --benchmark_report_aggregates_only),
// else the median of the plain runs.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const double perIteration =
                run.iterations == 0 ? 0
                                    : run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            {
                MedianAggregate[run.run_name.str()] = perIteration;
            }
            else if (run.run_type == Run::RT_Iteration)
            {
                Plain[run.run_name.str()].push_back(perIteration);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Nanoseconds per iteration; negative when the benchmark did not run.
    double NanosecondsPerIteration(const std::string& name) const
    {
        if (const auto found = MedianAggregate.find(name); found != MedianAggregate.end())
        {
            return found->second;
        }
        const auto found = Plain.find(name);
        if (found == Plain.end() || found->second.empty())
        {
            return -1;
        }
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

private:
    std::map<std::string, double> MedianAggregate;
    std::map<std::string, std::vector<double>> Plain;
};

template <class Field> double MedianOf(const std::vector<SaveFigures>& runs, Field field)
{
    std::vector<double> values;
    for (const SaveFigures& figures : runs)
    {
        values.push_back(figures.*field);
    }
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // The two writers must agree before their speeds are compared.
    if (PlayerDataSerializer::Write(Record()) != AsNlohmannTree(Record()).dump())
    {
        std::fprintf(stderr, "the record's writer and nlohmann's dump() disagree\n");
        return 1;
    }
    // Our own flags first; the rest goes to the benchmark library.
    BenchRoot = DefaultDataDir();
    bool allowMemory = false;
    std::vector<char*> remaining;
    for (int i = 0; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument.rfind("--save_dir=", 0) == 0)
        {
            BenchRoot = argument.substr(std::strlen("--save_dir="));
        }
        else if (argument == "--allow_tmpfs")
        {
            allowMemory = true;
        }
        else
        {
            remaining.push_back(argv[i]);
        }
    }
    std::filesystem::create_directories(BenchRoot);
    if (const std::string memory = MemoryFileSystem(BenchRoot); !memory.empty())
    {
        std::fprintf(stderr,
                     "%s: %s is on %s, where a save costs no disk sync; point --save_dir at the disk "
                     "of the game's data dir (or pass --allow_tmpfs)\n",
                     allowMemory ? "warning" : "refused", BenchRoot.c_str(), memory.c_str());
        if (!allowMemory)
        {
            return 2;
        }
    }
    int remainingCount = static_cast<int>(remaining.size());
    benchmark::Initialize(&remainingCount, remaining.data());
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nrecord: %zu bytes of JSON, database in %s\n", PlayerDataSerializer::Write(Record()).size(),
                BenchRoot.c_str());
    const double serialize = reporter.NanosecondsPerIteration("BM_Serialize");
    const double dump = reporter.NanosecondsPerIteration("BM_NlohmannDump");
    if (serialize > 0 && dump > 0)
    {
        std::printf("serialisation: %.3f us, nlohmann dump(): %.3f us, ratio %.2f (median over repetitions; "
                    "goal: ratio <= 1.5)\n",
                    serialize / 1000.0, dump / 1000.0, serialize / dump);
    }
    if (!SyncFloor.empty())
    {
        std::printf(
            "disk floor, 12 KiB rewrite + fdatasync: median %.1f us, p99 %.1f us, p99.9 %.1f us, max %.1f "
            "us (median over %zu repetitions)\n",
            MedianOf(SyncFloor, &SaveFigures::Median), MedianOf(SyncFloor, &SaveFigures::P99),
            MedianOf(SyncFloor, &SaveFigures::P999), MedianOf(SyncFloor, &SaveFigures::Max),
            SyncFloor.size());
    }
    for (const auto& [mode, runs] : SaveResults)
    {
        std::printf("save, synchronous=%s: median %.1f us, p99 %.1f us, p99.9 %.1f us, max %.1f us over %zu "
                    "saves (median over %zu repetitions; goal: p99.9 under 4000 us)\n",
                    mode.c_str(), MedianOf(runs, &SaveFigures::Median), MedianOf(runs, &SaveFigures::P99),
                    MedianOf(runs, &SaveFigures::P999), MedianOf(runs, &SaveFigures::Max),
                    runs.front().Samples, runs.size());
        std::printf("checkpoint at a level's end, synchronous=%s: median %.1f us, max %.1f us, %zu per %zu "
                    "saves (off the save path)\n",
                    mode.c_str(), MedianOf(runs, &SaveFigures::CheckpointMedian),
                    MedianOf(runs, &SaveFigures::CheckpointMax), runs.front().Checkpoints,
                    runs.front().Samples);
    }
    return 0;
}
