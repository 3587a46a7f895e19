/*
 * Kills a process in the middle of its saves and checks that the SQLite store reopens with one
 * complete record. Each run stores the small record, forks a child that saves the large and small
 * records in turn, and kills it after a random delay. A pipe tells the parent that the child has
 * opened the store, and a counter in shared memory shows that saves are finishing. The parent
 * reaps the child before it reopens the database and compares the stored text with the two known
 * texts.
 */
#include "Game/PlayerData/PlayerDataStore.h"

#include "Engine/Log/Log.h"
#include "Engine/Storage/SqlitePreferenceStore.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include <csignal>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Game::Player::Scripts::Data::PlayerDataStore;
using Game::Scripts::Level::LevelId;
using Game::Scripts::Player::Data::PlayerData;
using Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;

// This must be exactly the text the serializer writes for the record, because the stored text is
// compared with it character by character.
constexpr const char* Small =
    R"({"levelProgresses":[{"levelName":{"value":"Level000"}}],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":40},"_items":[],"_currentInstanceId":0,"currencies":{"Coin":40}},"selectedLevelToPlay":{"value":"Level001"},"isTutorialCompleted":false})";

// A record of several database pages, so that one save rewrites more than one page.
std::string LargeRecordText()
{
    PlayerData record = PlayerDataSerializer::Read(Small);
    for (int i = 0; i < 600; ++i)
    {
        // Each name is new, so World0 to World599 add 600 separate entries rather than raising one
        // count.
        record.AddCampaignLevelPlayCount("World" + std::to_string(i));
    }
    record.SetSelectedLevelToPlay(LevelId::Level025);
    return PlayerDataSerializer::Write(record);
}

// The child: saves the two records in turn until it is killed. Never returns.
[[noreturn]] void SaveForever(const std::filesystem::path& path, Engine::SqliteSynchronous mode,
                              int readyPipe, const PlayerData& first, const PlayerData& second,
                              std::atomic<std::uint64_t>* saves)
{
    // No exception may leave this function, or the child would carry on as a second copy of the
    // test runner. _exit also skips the exit handlers and buffered output inherited from the
    // parent.
    try
    {
        Engine::SqlitePreferenceStore store(path, mode);
        PlayerDataStore records(store);
        const char ready = 'r';
        // Sent only once the store is open. If opening fails, the child exits, its end of the pipe
        // closes and the parent reads end of file instead of this byte.
        if (write(readyPipe, &ready, 1) != 1)
        {
            _exit(2);
        }
        for (std::uint64_t i = 0;; ++i)
        {
            // Starts with the second record, because the parent has just stored the first: save 0
            // writes the large one, save 1 the small one, and so on.
            records.Save(i % 2 == 0 ? second : first);
            // Counted after Save returns, so the number covers finished saves only. Relaxed order
            // is enough, since no other data is read on the strength of it.
            saves->fetch_add(1, std::memory_order_relaxed);
        }
    }
    catch (...)
    {
        _exit(3);
    }
}

TEST(PlayerDataStoreCrashTest, AKillDuringSavesLeavesOneCompleteRecord)
{
    constexpr int Runs = 60;
    Testing::TemporaryDirectory directory;
    const auto path = directory / "prefs.db";
    const std::string large = LargeRecordText();
    const PlayerData smallRecord = PlayerDataSerializer::Read(Small);
    const PlayerData largeRecord = PlayerDataSerializer::Read(large);

    // The child's save count, shared across fork.
    void* shared = mmap(nullptr, sizeof(std::atomic<std::uint64_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* saves = new (shared) std::atomic<std::uint64_t>(0);

    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 15000);
    int sawSmall = 0;
    int sawLarge = 0;
    for (int run = 0; run < Runs; ++run)
    {
        // The seed is printed with a failure, so the same series of delays can be used again.
        SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(seed));
        const auto mode = run % 2 == 0 ? Engine::SqliteSynchronous::Full : Engine::SqliteSynchronous::Normal;
        {
            // The inner block closes this store before the fork, as an open SQLite connection must
            // not be carried into a child process.
            Engine::SqlitePreferenceStore store(path, mode);
            PlayerDataStore(store).Save(smallRecord);
        }
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(pipeEnds[0]);
            SaveForever(path, mode, pipeEnds[1], smallRecord, largeRecord, saves);
        }
        // The parent gives up its copy of the write end; otherwise its read would wait forever if
        // the child died without sending the byte.
        close(pipeEnds[1]);
        // The counter runs on through all runs, so progress is measured from its present value and
        // not from 0.
        const std::uint64_t savesBefore = saves->load();
        char ready = 0;
        const bool childStarted = read(pipeEnds[0], &ready, 1) == 1;
        close(pipeEnds[0]);
        if (childStarted)
        {
            // Let the child finish one save first, however slow the machine is, so that every kill
            // lands in the middle of the saving loop rather than before it.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (saves->load() == savesBefore && std::chrono::steady_clock::now() < giveUp)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        }
        // SIGKILL cannot be caught, so the child closes nothing and runs no destructors.
        kill(child, SIGKILL);
        int status = 0;
        // Reaping comes before the checks on the child, so a failed start leaves no process
        // behind, and the database is reopened only after the child has ended.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(childStarted) << "the saving process failed before its first save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "it stopped on its own, status " << status;

        // Created before the store is reopened, so that messages logged while opening are caught
        // too.
        Engine::LogCapture log;
        Engine::SqlitePreferenceStore reopened(path, mode);
        EXPECT_TRUE(reopened.MovedAsidePath().empty()) << "the database must open as it is";
        EXPECT_TRUE(log.Entries().empty());
        const std::string text = reopened.GetString(PlayerDataStore::PlayerDataKey, "");
        if (text == Small)
        {
            ++sawSmall;
        }
        else if (text == large)
        {
            ++sawLarge;
        }
        else
        {
            ADD_FAILURE() << "the stored record is neither the old nor the new one (" << text.size()
                          << " bytes)";
        }
    }
    // Read before the memory is unmapped, as the pointer is invalid afterwards.
    const std::uint64_t totalSaves = saves->load();
    munmap(shared, sizeof(std::atomic<std::uint64_t>));
    EXPECT_GE(totalSaves, static_cast<std::uint64_t>(Runs)) << "every child must have been killed mid-loop";
    // Only the large record proves that a child's save survived; the small one is also what the
    // parent stores before each run.
    EXPECT_GT(sawLarge, 0) << "some kills must land after a save of the large record";
    RecordProperty("saves", std::to_string(totalSaves));
    std::printf("crash test: %llu saves killed across %d runs; %d left the small record, %d the large one\n",
                static_cast<unsigned long long>(totalSaves), Runs, sawSmall, sawLarge);
}

} // namespace
