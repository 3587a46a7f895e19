// The save as a player meets it through the executable: the first run creates
// it, later runs keep it, --dump-save shows it without touching it.
#include "Engine/Storage/SqlitePreferenceStore.h"
#include "Support/Command.h"
#include "Support/SmallDisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// Runs the game's commands against a data folder on disk, then opens the store directly or
// compares its raw bytes to see what each command changed. The fixture gives each test a folder
// path that does not exist yet, so a test either lets the game create it or prepares a damaged one
// itself. Wherever a test opens the store between two runs, it does so in a block of its own, so
// the store is closed again before the game needs the file. The later tests bring in a second
// process that holds the lock, unusable files, and a small disk that is full or read-only.
std::string FileBytes(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

class SaveCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's own name is part of the path, so tests of this fixture running side by side
        // do not share a folder.
        DataDir = fs::temp_directory_path() /
                  ("latte-save-cli-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left and does not create the folder again: the
        // test of an empty data dir relies on its absence.
        fs::remove_all(DataDir);
    }
    void TearDown() override { fs::remove_all(DataDir); }

    std::string Database() const { return (DataDir / "preferences.sqlite").string(); }
    // Has to name the same file that the game locks; with another name the holder process below
    // would block nobody.
    std::string LockFile() const { return (DataDir / "latte-line.lock").string(); }

    fs::path DataDir;
};

TEST_F(SaveCommandsTest, FirstRunCreatesTheSaveAndLaterRunsKeepIt)
{
    const auto first = Testing::RunGame("--headless --frames 30 --data-dir " + DataDir.string());
    ASSERT_EQ(first.ExitCode, 0);
    std::string stored;
    {
        Engine::SqlitePreferenceStore store(Database());
        // The default of -1 tells a missing key apart from a stored 0.
        EXPECT_EQ(store.GetInt("IsFreshSave", -1), 0);
        stored = store.GetString("PlayerData", "");
        EXPECT_NE(stored.find(R"("selectedLevelToPlay":{"value":"Level000"})"), std::string::npos) << stored;
        // A record a player could have earned.
        store.SetString("PlayerData",
                        R"({"levelProgresses":[{"levelName":{"value":"Level000"}}],"levelPlayCounts":[],)"
                        R"("inventory":{"_currencies":{"Coin":40},"_items":[],"_currentInstanceId":0,)"
                        R"("currencies":{"Coin":40}},"selectedLevelToPlay":{"value":"Level001"},)"
                        R"("isTutorialCompleted":false})");
        // Read back through the store, so the later comparison is between two values that came out
        // the same way.
        stored = store.GetString("PlayerData", "");
    }
    ASSERT_EQ(Testing::RunGame("--headless --frames 30 --data-dir " + DataDir.string()).ExitCode, 0);
    Engine::SqlitePreferenceStore store(Database());
    EXPECT_EQ(store.GetString("PlayerData", ""), stored);
}

TEST_F(SaveCommandsTest, DumpSaveShowsTheRecoveredRecordAndChangesNothing)
{
    {
        Engine::SqlitePreferenceStore store(Database());
        store.SetInt("IsFreshSave", 0);
        store.SetString("PlayerData", "not a record");
    }
    // Taken after the block above has closed the store, so the bytes are those of a file at rest.
    const std::string before = FileBytes(Database());
    const auto dump = Testing::RunGame("--dump-save --data-dir " + DataDir.string());
    EXPECT_EQ(dump.ExitCode, 0);
    // Recovery starts from the new player's record...
    EXPECT_EQ(dump.Output.rfind(R"({"levelProgresses":[],)", 0), 0u) << dump.Output;
    // ...on a copy: the store still holds the unreadable text and nothing else.
    EXPECT_EQ(FileBytes(Database()), before);
    Engine::SqlitePreferenceStore store(Database());
    EXPECT_EQ(store.GetString("PlayerData", ""), "not a record");
    // The recovery done for the dump must not leave its extra key in the real store either.
    EXPECT_FALSE(store.HasKey("PlayerData.Unreadable.1"));
}

TEST_F(SaveCommandsTest, DumpSaveOfAnEmptyDataDirCreatesNothing)
{
    const auto dump = Testing::RunGame("--dump-save --data-dir " + DataDir.string());
    EXPECT_EQ(dump.ExitCode, 0);
    EXPECT_NE(dump.Output.find(R"("isTutorialCompleted":false})"), std::string::npos);
    // Even the folder must not appear, since showing a save is meant to be a pure read.
    EXPECT_FALSE(fs::exists(DataDir));
}

TEST_F(SaveCommandsTest, ResetPreferencesMakesTheNextStartFresh)
{
    ASSERT_EQ(Testing::RunGame("--headless --frames 5 --data-dir " + DataDir.string()).ExitCode, 0);
    ASSERT_EQ(Testing::RunGame("--reset-preferences --data-dir " + DataDir.string()).ExitCode, 0);
    // The reset is judged by its keys: the store may still exist, but the two that mark an earlier
    // start have to be gone.
    Engine::SqlitePreferenceStore store(Database());
    EXPECT_FALSE(store.HasKey("PlayerData"));
    EXPECT_FALSE(store.HasKey("IsFreshSave"));
}

constexpr const char* Refusal = "another Latte Line is running with this data folder";

TEST_F(SaveCommandsTest, ASecondGameOnTheSameDataDirIsRefusedAndLeavesTheStoreAlone)
{
    // Leaves a real store behind, whose bytes the refused runs below are measured against.
    ASSERT_EQ(Testing::RunGame("--headless --frames 5 --data-dir " + DataDir.string()).ExitCode, 0);
    const std::string before = FileBytes(Database());

    // Another process holds the folder's lock, as a running game does.
    int ready[2];
    // The child reports through this pipe once it has tried for the lock. Without that, the game
    // could be started before the lock is taken and would not be refused.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    // The child stays in this branch: it waits in pause() until it is killed, and _exit keeps it
    // from running the test program's own clean-up if pause() returns.
    if (holder == 0)
    {
        const int lock = open(LockFile().c_str(), O_RDWR | O_CREAT, 0644);
        // LOCK_NB makes a lock that is already taken fail at once, so the parent reads 'n' and
        // fails the test where it would otherwise wait.
        const char ok = lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies early makes read return 0
    // and the assertion fail, where it would otherwise block for good.
    close(ready[1]);
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1);
    close(ready[0]);
    ASSERT_EQ(locked, 'y');

    for (const char* mode : {"--headless --frames 5", "--reset-preferences"})
    {
        SCOPED_TRACE(mode);
        const auto refused = Testing::RunGame(std::string(mode) + " --data-dir " + DataDir.string());
        EXPECT_NE(refused.ExitCode, 0);
        EXPECT_NE(refused.ErrorOutput.find(Refusal), std::string::npos) << refused.ErrorOutput;
        EXPECT_EQ(FileBytes(Database()), before) << "the running game's store is left alone";
    }
    // Reading a copy needs no lock: a running game's save can be shown.
    EXPECT_EQ(Testing::RunGame("--dump-save --data-dir " + DataDir.string()).ExitCode, 0);

    // The lock dies with its process, however it ends.
    kill(holder, SIGKILL);
    // Waits until the holder is really gone, as kill only sends the signal. By then its
    // descriptors are closed and the lock is released, so the next run can take it.
    ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
    const auto after = Testing::RunGame("--headless --frames 5 --data-dir " + DataDir.string());
    EXPECT_EQ(after.ExitCode, 0) << after.ErrorOutput;
}

TEST_F(SaveCommandsTest, CommandsOnADataDirThatCannotBeUsedFailWithOneClearLine)
{
    struct Case
    {
        const char* Name;
        // Builds the damaged state from nothing, and is called again for each mode.
        std::function<void()> Prepare;
        std::vector<const char*> Modes;
        const char* Says;
    };
    const std::vector<Case> cases = {
        {"the data dir is a file",
         [&] { std::ofstream(DataDir) << "a file"; },
         {"--dump-save", "--reset-preferences", "--headless --frames 1"},
         "is not a folder"},
        {"the store is a folder",
         [&] { fs::create_directories(Database()); },
         {"--dump-save"},
         "is not a file"},
        {"the store is not a database",
         [&]
         {
             fs::create_directories(DataDir);
             std::ofstream(Database()) << "not a database, only text " << std::string(5000, '#');
         },
         {"--dump-save"},
         "not a usable database"},
    };
    for (const Case& c : cases)
    {
        for (const char* mode : c.Modes)
        {
            SCOPED_TRACE(std::string(c.Name) + ", " + mode);
            // Each round starts without the folder: a plain file left at this path by one case
            // would stop the next one from creating a directory there.
            fs::remove_all(DataDir);
            c.Prepare();
            const auto result = Testing::RunGame(std::string(mode) + " --data-dir " + DataDir.string());
            EXPECT_NE(result.ExitCode, 0);
            EXPECT_EQ(result.Output, "");
            // Searching backwards from position 0 can only match at the very start, so this checks
            // that the line opens with the program's name.
            EXPECT_EQ(result.ErrorOutput.rfind("latte-line: ", 0), 0u) << result.ErrorOutput;
            EXPECT_NE(result.ErrorOutput.find(c.Says), std::string::npos) << result.ErrorOutput;
            EXPECT_NE(result.ErrorOutput.find(DataDir.string()), std::string::npos) << "names the place";
            EXPECT_EQ(result.ErrorOutput.find("/latte-line-dump-"), std::string::npos)
                << "names the real file, not the dump's copy: " << result.ErrorOutput;
        }
    }
}

// A store the game cannot write to ends the run with the reason, before any frame
// is played on a record that would not be kept.
TEST_F(SaveCommandsTest, AFullOrReadOnlyDiskEndsTheRunWithTheReason)
{
    fs::create_directories(DataDir);
    // The data goes into a subfolder, so that the filler file can sit beside it on the same small
    // disk.
    const std::string game = "--headless --frames 10 --data-dir " + (DataDir / "data").string();
    const auto result = Testing::RunOnSmallDisk(
        DataDir.string(), 2048,
        [&](const auto& report)
        {
            // This run has room to create the store, so the failures that follow come from a disk
            // that changed under an existing save. The return values 2 and 3 tell which step of
            // the preparation went wrong.
            if (Testing::RunGame(game).ExitCode != 0)
            {
                report("the first run failed");
                return 2;
            }
            {
                // Fill the disk to the last block.
                std::ofstream filler(DataDir / "filler", std::ios::binary);
                const std::string block(4096, '\0');
                // Each block is flushed at once, so a full disk shows up in this loop and not
                // later from the stream's buffer. The loop ends as soon as a write or a flush
                // fails.
                while (filler.write(block.data(), block.size()) && filler.flush())
                {
                }
            }
            const auto full = Testing::RunGame(game);
            report("full " + std::to_string(full.ExitCode) + ": " + full.ErrorOutput);
            // Has to come before the remount, since nothing can be deleted on a read-only disk. It
            // also makes room again, so the next failure is not about space.
            fs::remove(DataDir / "filler");
            if (!Testing::RemountReadOnly(DataDir.string()))
            {
                return 3;
            }
            const auto readOnly = Testing::RunGame(game);
            report("read-only " + std::to_string(readOnly.ExitCode) + ": " + readOnly.ErrorOutput);
            return 0;
        });
    if (!result.Supported)
    {
        GTEST_SKIP() << "cannot mount a small disk here";
    }
    ASSERT_EQ(result.ExitCode, 0) << result.Report;
    const std::string database = (DataDir / "data" / "preferences.sqlite").string();
    // The 1 is the game's exit code, put in front of its error text by the report call above.
    EXPECT_NE(result.Report.find("full 1: latte-line: Preference store '" + database), std::string::npos)
        << result.Report;
    EXPECT_NE(result.Report.find("the disk is full"), std::string::npos) << result.Report;
    // The first file the run writes in a read-only folder is its log, which says so.
    const std::string readOnly = result.Report.substr(result.Report.find("read-only "));
    // Only the part from the second run's report onwards is searched, so the full disk's message
    // cannot satisfy these checks.
    EXPECT_EQ(readOnly.rfind("read-only 1: latte-line: ", 0), 0u) << result.Report;
    EXPECT_NE(readOnly.find((DataDir / "data").string()), std::string::npos) << result.Report;
    // The system's own text for the error, with a capital R, so the lower-case search above does
    // not stop at it.
    EXPECT_NE(readOnly.find("Read-only file system"), std::string::npos) << result.Report;
}

} // namespace
