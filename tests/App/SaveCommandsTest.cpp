// The save as a player meets it through the executable: the first run creates
// it, later runs keep it, --dump-save shows it without touching it.
#include "Engine/Storage/SqlitePreferenceStore.h"
#include "Support/Command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

namespace fs = std::filesystem;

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
        DataDir = fs::temp_directory_path() /
                  ("latte-save-cli-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(DataDir);
    }
    void TearDown() override { fs::remove_all(DataDir); }

    std::string Database() const { return (DataDir / "preferences.sqlite").string(); }

    fs::path DataDir;
};

TEST_F(SaveCommandsTest, FirstRunCreatesTheSaveAndLaterRunsKeepIt)
{
    const auto first = Testing::RunGame("--headless --frames 30 --data-dir " + DataDir.string());
    ASSERT_EQ(first.ExitCode, 0);
    std::string stored;
    {
        Engine::SqlitePreferenceStore store(Database());
        EXPECT_EQ(store.GetInt("IsFreshSave", -1), 0);
        stored = store.GetString("PlayerData", "");
        EXPECT_NE(stored.find(R"("selectedLevelToPlay":{"value":"Level000"})"), std::string::npos) << stored;
        // A record a player could have earned.
        store.SetString("PlayerData",
                        R"({"levelProgresses":[{"levelName":{"value":"Level000"}}],"levelPlayCounts":[],)"
                        R"("inventory":{"_currencies":{"Coin":40},"_items":[],"_currentInstanceId":0,)"
                        R"("currencies":{"Coin":40}},"selectedLevelToPlay":{"value":"Level001"},)"
                        R"("isTutorialCompleted":false})");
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
    const std::string before = FileBytes(Database());
    const auto dump = Testing::RunGame("--dump-save --data-dir " + DataDir.string());
    EXPECT_EQ(dump.ExitCode, 0);
    // Recovery starts from the new player's record...
    EXPECT_EQ(dump.Output.rfind(R"({"levelProgresses":[],)", 0), 0u) << dump.Output;
    // ...on a copy: the store still holds the unreadable text and nothing else.
    EXPECT_EQ(FileBytes(Database()), before);
    Engine::SqlitePreferenceStore store(Database());
    EXPECT_EQ(store.GetString("PlayerData", ""), "not a record");
    EXPECT_FALSE(store.HasKey("PlayerData.Unreadable.1"));
}

TEST_F(SaveCommandsTest, DumpSaveOfAnEmptyDataDirCreatesNothing)
{
    const auto dump = Testing::RunGame("--dump-save --data-dir " + DataDir.string());
    EXPECT_EQ(dump.ExitCode, 0);
    EXPECT_NE(dump.Output.find(R"("isTutorialCompleted":false})"), std::string::npos);
    EXPECT_FALSE(fs::exists(DataDir));
}

TEST_F(SaveCommandsTest, ResetPreferencesMakesTheNextStartFresh)
{
    ASSERT_EQ(Testing::RunGame("--headless --frames 5 --data-dir " + DataDir.string()).ExitCode, 0);
    ASSERT_EQ(Testing::RunGame("--reset-preferences --data-dir " + DataDir.string()).ExitCode, 0);
    Engine::SqlitePreferenceStore store(Database());
    EXPECT_FALSE(store.HasKey("PlayerData"));
    EXPECT_FALSE(store.HasKey("IsFreshSave"));
}

} // namespace
