/*
 * Exercises what is particular to the SQLite store: values that outlive the connection, the commit
 * hook, unreadable files moved aside, journal size, disk errors and several processes opening one
 * file. Most tests open a store on the fixture's Path, close it by leaving a scope, then open it
 * again or inspect the files beside it. The disk tests hand their outcome back as an exit code and
 * a report, and the concurrency test forks children that wait on a pipe. Closing a store or a pipe
 * end at the right moment is what makes these checks valid.
 */
#include "Engine/Storage/SqlitePreferenceStore.h"

#include "Engine/Log/Log.h"
#include "Engine/Storage/StorageException.h"
#include "Support/SmallDisk.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Engine::SqlitePreferenceStore;
using Engine::SqliteSynchronous;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a comparison with expected content fails instead of throwing.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces any existing content. The stream is a temporary, so the file is flushed and closed
// before the next statement runs.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class SqlitePreferenceStoreTest : public ::testing::Test
{
protected:
    Testing::TemporaryDirectory Directory;
    // Initialised from Directory, which therefore has to be declared first.
    const std::filesystem::path Path = Directory / "prefs.db";
};

TEST_F(SqlitePreferenceStoreTest, ValuesSurviveReopeningInEitherSyncMode)
{
    for (const auto mode : {SqliteSynchronous::Full, SqliteSynchronous::Normal})
    {
        {
            // The inner scope closes this store before the next one opens, so the values read
            // below come from disk and not from a live connection.
            SqlitePreferenceStore store(Path, mode);
            store.SetInt("count", 41);
            store.SetInt("count", 42);
            store.SetFloat("volume", 0.75f);
            store.SetString("record", "{\"a\":1}");
            store.DeleteKey("gone");
            // Checked while the store is still open, because SQLite normally deletes the -wal file
            // when the last connection closes.
            EXPECT_TRUE(std::filesystem::exists(Path.string() + "-wal")) << "the store writes through a WAL";
        }
        SqlitePreferenceStore reopened(Path, mode);
        EXPECT_EQ(reopened.GetInt("count", 0), 42);
        EXPECT_EQ(reopened.GetFloat("volume", 0.0f), 0.75f);
        EXPECT_EQ(reopened.GetString("record", ""), "{\"a\":1}");
        EXPECT_TRUE(reopened.MovedAsidePath().empty());
        // Both modes use the same Path; clearing it keeps the values of the first round from
        // satisfying the second.
        reopened.DeleteAll();
    }
}

TEST_F(SqlitePreferenceStoreTest, TheCommittedHookRunsAfterEveryCommittedChangeAndNotForReads)
{
    SqlitePreferenceStore store(Path);
    std::vector<int> seenCounts;
    store.SetCommittedHook(
        [&]
        {
            // The change is committed when the hook runs: a second connection already sees it.
            SqlitePreferenceStore reader(Path);
            // The reader is a separate store with no hook of its own, so opening and reading it
            // here does not call this lambda again. -1 stands for an absent count.
            seenCounts.push_back(reader.GetInt("count", -1));
        });
    store.SetInt("count", 1);
    store.SetFloat("volume", 0.5f);
    store.SetString("record", "{}");
    store.DeleteKey("volume");
    store.Checkpoint();
    store.DeleteAll();
    // One entry for each of the six calls above, Checkpoint() included. The count reads 1 until
    // DeleteAll() removes it, which gives the final -1.
    EXPECT_EQ(seenCounts, (std::vector<int>{1, 1, 1, 1, 1, -1}));
    // Reads commit nothing.
    store.GetInt("count", 0);
    store.HasKey("count");
    EXPECT_EQ(seenCounts.size(), 6u);
}

TEST_F(SqlitePreferenceStoreTest, CreatesItsFolder)
{
    // Neither a nor a/b exists yet, so more than one folder level has to be created.
    const auto nested = Directory / "a/b/prefs.db";
    {
        SqlitePreferenceStore store(nested);
        store.SetInt("x", 1);
    }
    EXPECT_EQ(SqlitePreferenceStore(nested).GetInt("x", 0), 1);
}

TEST_F(SqlitePreferenceStoreTest, AFileThatIsNotADatabaseIsMovedAsideAndReplaced)
{
    const std::string garbage =
        "this is not a database, it is a shopping list: milk, beans\n" + std::string(5000, '?');
    WriteFile(Path, garbage);
    // A journal left behind would sit beside the replacement database under the name SQLite
    // expects for its own WAL, so it has to move along with the bad file.
    WriteFile(Path.string() + "-wal", "stale journal");

    // Capturing starts before the store is constructed, so that messages logged while opening are
    // counted too.
    Engine::LogCapture log;
    auto store = std::make_unique<SqlitePreferenceStore>(Path);
    store->SetString("fresh", "yes");

    const auto aside = store->MovedAsidePath();
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(aside.filename().string().find("prefs.db.unreadable-"), std::string::npos) << aside;
    EXPECT_EQ(ReadFile(aside), garbage) << "the bad file is kept byte for byte";
    EXPECT_EQ(ReadFile(aside.string() + "-wal"), "stale journal") << "its journal goes with it";
    // With a single entry in the log, the two counts below show that the same message holds both
    // the old path and the new one.
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Count(Path.string()), 1) << "the error names the file";
    EXPECT_EQ(log.Count(aside.string()), 1) << "and where it went";
    EXPECT_EQ(log.Entries().front().Level, Engine::LogLevel::Error);

    // A second bad file on the same path gets its own name; nothing is overwritten.
    store.reset();
    // The reset above closed the first store, so this overwrites its database with no connection
    // open on it.
    WriteFile(Path, "bad again");
    SqlitePreferenceStore again(Path);
    EXPECT_NE(again.MovedAsidePath(), aside);
    EXPECT_EQ(ReadFile(aside), garbage);
    EXPECT_EQ(ReadFile(again.MovedAsidePath()), "bad again");
}

TEST_F(SqlitePreferenceStoreTest, ACorruptedDatabaseIsMovedAsideAndReplaced)
{
    {
        SqlitePreferenceStore store(Path);
        for (int i = 0; i < 400; ++i)
        {
            // 400 values of 100 bytes come to 40,000 bytes before keys and overhead, well past the
            // three pages required below.
            store.SetString("key" + std::to_string(i), std::string(100, 'v'));
        }
    }
    // Closing checkpointed the WAL into the file; now scribble over its second page.
    std::string bytes = ReadFile(Path);
    // Guards the fill that follows, which writes bytes 4096 to 8191 and would run outside a
    // shorter string.
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // The first page, with SQLite's file header, stays intact, so the file still looks like a
    // database and the damage has to be found further in.
    std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\xA5');
    WriteFile(Path, bytes);

    Engine::LogCapture log;
    SqlitePreferenceStore store(Path);
    EXPECT_FALSE(store.MovedAsidePath().empty());
    EXPECT_EQ(ReadFile(store.MovedAsidePath()), bytes);
    EXPECT_EQ(log.Count(Path.string()), 1);
    // The replacement starts without the old keys; nothing is salvaged from the damaged file.
    EXPECT_FALSE(store.HasKey("key1"));
    store.SetInt("ok", 1);
    EXPECT_EQ(store.GetInt("ok", 0), 1);
}

TEST_F(SqlitePreferenceStoreTest, APathThatCannotBeOpenedIsMovedAside)
{
    // A directory under the database's name cannot be opened as a file. It is moved with its
    // contents, which inside.txt proves.
    std::filesystem::create_directory(Path);
    WriteFile(Path / "inside.txt", "kept");
    SqlitePreferenceStore store(Path);
    ASSERT_FALSE(store.MovedAsidePath().empty());
    EXPECT_EQ(ReadFile(store.MovedAsidePath() / "inside.txt"), "kept");
    store.SetInt("x", 1);
    EXPECT_EQ(store.GetInt("x", 0), 1);
}

TEST_F(SqlitePreferenceStoreTest, NoStoreAtAllIsAClearError)
{
    // The folder cannot be created: a file sits where it should be.
    WriteFile(Directory / "blocker", "file");
    const auto path = Directory / "blocker/prefs.db";
    try
    {
        SqlitePreferenceStore store(path);
        // FAIL() records the failure and returns from the test. An exception other than
        // StorageException is not caught here and fails the test as well.
        FAIL() << "opening under a file must fail";
    }
    catch (const Engine::StorageException& error)
    {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadFile(Directory / "blocker"), "file");
}

// Saves leave checkpoints to the quiet moments (Checkpoint()), yet a journal that
// never meets one still stops growing at its bound.
TEST_F(SqlitePreferenceStoreTest, TheJournalWaitsForAQuietMomentButStaysBounded)
{
    constexpr std::uintmax_t PageBytes = 4096 + 24; // a WAL frame: one page and its header
    const std::filesystem::path wal = Path.string() + "-wal";
    SqlitePreferenceStore store(Path, SqliteSynchronous::Normal);
    // Three pages per save, each one changed (SQLite writes only the pages that differ).
    const auto record = [](int save) { return std::string(9000, static_cast<char>('a' + save % 26)); };
    int saves = 0;
    const auto save = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            store.SetString("PlayerData", record(++saves));
        }
    };

    // 600 saves of about three pages give some 1800 frames, which leaves a margin over the 1500
    // checked next.
    save(600);
    // SQLite's own default would have checkpointed (and restarted the journal) at 1000 pages.
    EXPECT_GT(std::filesystem::file_size(wal), 1500 * PageBytes);

    save(3000);
    // Without a bound, 3600 saves would have left about 10,800 frames. The 8 extra frames leave
    // room for the save that runs past the bound.
    EXPECT_LE(std::filesystem::file_size(wal), (SqlitePreferenceStore::JournalPagesBound + 8) * PageBytes);

    store.Checkpoint();
    // The checkpoint alone does not shrink the file; it takes another write to restart the
    // journal, so the size is measured after one more save.
    save(1);
    // The checkpoint copied everything, so the next save starts the journal over, cut back to its limit.
    EXPECT_LE(std::filesystem::file_size(wal), 4u * 1024 * 1024 + PageBytes);
    // saves is incremented before each write and so names the last record: 3601 % 26 is 13, a
    // string of 'n'.
    EXPECT_EQ(store.GetString("PlayerData", ""), record(saves));
}

TEST_F(SqlitePreferenceStoreTest, AFullDiskIsReportedAsAFullDiskNamingTheFile)
{
    // The lambda returns 0 only when the expected exception arrives, and the report carries its
    // text out for the checks below.
    const auto result = Testing::RunOnSmallDisk(Directory.Path().string(), 256,
                                                [&](const auto& report)
                                                {
                                                    try
                                                    {
                                                        SqlitePreferenceStore store(Path);
                                                        // 1000 values of 16 KiB ask for 16,000 KiB on a 256
                                                        // KiB disk, so the loop cannot finish without an
                                                        // error.
                                                        for (int i = 0; i < 1000; ++i)
                                                        {
                                                            store.SetString("key" + std::to_string(i),
                                                                            std::string(16 * 1024, 'x'));
                                                        }
                                                        report("a 256 KiB disk took 16 MiB");
                                                        return 1;
                                                    }
                                                    catch (const Engine::StorageException& error)
                                                    {
                                                        report(error.what());
                                                        return 0;
                                                    }
                                                });
    // Where no small disk can be mounted the result says nothing about the store, so the test is
    // skipped before the exit code is looked at.
    if (!result.Supported)
    {
        GTEST_SKIP() << "cannot mount a small disk here";
    }
    EXPECT_EQ(result.ExitCode, 0) << result.Report;
    EXPECT_NE(result.Report.find("the disk is full"), std::string::npos) << result.Report;
    EXPECT_NE(result.Report.find(Path.string()), std::string::npos) << result.Report;
}

TEST_F(SqlitePreferenceStoreTest, AReadOnlyStoreIsRefusedAtOpenAsReadOnly)
{
    const auto result = Testing::RunOnSmallDisk(Directory.Path().string(), 1024,
                                                [&](const auto& report)
                                                {
                                                    {
                                                        // Leaves a valid database behind and closes it
                                                        // before the remount, since a file still open for
                                                        // writing can keep a file system from turning
                                                        // read-only.
                                                        SqlitePreferenceStore store(Path);
                                                        store.SetInt("x", 1);
                                                    }
                                                    if (!Testing::RemountReadOnly(Directory.Path().string()))
                                                    {
                                                        report("could not remount read-only");
                                                        return 2;
                                                    }
                                                    try
                                                    {
                                                        // No write follows: the constructor itself has to
                                                        // throw, and not a later save.
                                                        SqlitePreferenceStore store(Path);
                                                        report("opened a store that cannot be written");
                                                        return 1;
                                                    }
                                                    catch (const Engine::StorageException& error)
                                                    {
                                                        report(error.what());
                                                        return 0;
                                                    }
                                                });
    if (!result.Supported)
    {
        GTEST_SKIP() << "cannot mount a small disk here";
    }
    EXPECT_EQ(result.ExitCode, 0) << result.Report;
    EXPECT_NE(result.Report.find("read-only"), std::string::npos) << result.Report;
    EXPECT_NE(result.Report.find(Path.string()), std::string::npos) << result.Report;
}

// Several processes start at once on a data dir that has no store yet: each one
// must open it (creating it, switching it to WAL) and save, none may fail on the
// others' locks.
TEST_F(SqlitePreferenceStoreTest, SimultaneousFirstOpensAllSucceed)
{
    constexpr int Rounds = 25;
    constexpr int Processes = 6;
    int failedProcesses = 0;
    std::string firstFailure;
    for (int round = 0; round < Rounds; ++round)
    {
        // A new name each round, so that all 25 rounds test a first open and not a reopening.
        const auto path = Directory / ("first-" + std::to_string(round) + ".db");
        // Every child blocks on the pipe until the parent closes its end, so all
        // of them open at the same moment.
        int start[2];
        int report[2];
        ASSERT_EQ(pipe(start), 0);
        ASSERT_EQ(pipe(report), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < Processes; ++i)
        {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                // A child holding its own copy of the write end would keep the pipe open, and the
                // read below would not see the end of file that releases it.
                close(start[1]);
                close(report[0]);
                char go = 0;
                (void)!read(start[0], &go, 1);
                try
                {
                    SqlitePreferenceStore store(path);
                    store.SetInt("process" + std::to_string(i), i);
                    // _exit skips destructors, so the child does not remove the shared Directory
                    // or run on into the test runner. The store is not closed either, which means
                    // the value has to be committed already. Code 4 marks a child that took a
                    // database in use for an unreadable one.
                    _exit(store.MovedAsidePath().empty() ? 0 : 4);
                }
                catch (const std::exception& error)
                {
                    const std::string line = std::string(error.what()) + "\n";
                    (void)!write(report[1], line.data(), line.size());
                    _exit(3);
                }
            }
            children.push_back(child);
        }
        close(start[0]);
        // The parent has to give up its own write end, or the read loop below would wait for an
        // end of file that cannot come.
        close(report[1]);
        // This is the starting signal: once no write end is left, the blocked reads of the
        // children return.
        close(start[1]);
        for (const pid_t child : children)
        {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // A child killed by a signal has no exit code and counts as failed too.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            {
                ++failedProcesses;
            }
        }
        char buffer[1024];
        ssize_t got = 0;
        while ((got = read(report[0], buffer, sizeof buffer)) > 0)
        {
            firstFailure.append(buffer, static_cast<std::size_t>(got));
        }
        close(report[0]);
        // Opened after all children have ended. Each wrote its own key, so a missing one means
        // that a save was lost although its process reported success.
        SqlitePreferenceStore store(path);
        for (int i = 0; i < Processes; ++i)
        {
            EXPECT_EQ(store.GetInt("process" + std::to_string(i), -1), i) << "round " << round;
        }
    }
    EXPECT_EQ(failedProcesses, 0) << firstFailure;
}

} // namespace
