#include "Engine/Storage/SqlitePreferenceStore.h"

#include "Engine/Log/Log.h"
#include "Engine/Storage/StorageException.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{

using Engine::SqlitePreferenceStore;
using Engine::SqliteSynchronous;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class SqlitePreferenceStoreTest : public ::testing::Test
{
protected:
    Testing::TemporaryDirectory Directory;
    const std::filesystem::path Path = Directory / "prefs.db";
};

TEST_F(SqlitePreferenceStoreTest, ValuesSurviveReopeningInEitherSyncMode)
{
    for (const auto mode : {SqliteSynchronous::Full, SqliteSynchronous::Normal})
    {
        {
            SqlitePreferenceStore store(Path, mode);
            store.SetInt("count", 41);
            store.SetInt("count", 42);
            store.SetFloat("volume", 0.75f);
            store.SetString("record", "{\"a\":1}");
            store.DeleteKey("gone");
            EXPECT_TRUE(std::filesystem::exists(Path.string() + "-wal")) << "the store writes through a WAL";
        }
        SqlitePreferenceStore reopened(Path, mode);
        EXPECT_EQ(reopened.GetInt("count", 0), 42);
        EXPECT_EQ(reopened.GetFloat("volume", 0.0f), 0.75f);
        EXPECT_EQ(reopened.GetString("record", ""), "{\"a\":1}");
        EXPECT_TRUE(reopened.MovedAsidePath().empty());
        reopened.DeleteAll();
    }
}

TEST_F(SqlitePreferenceStoreTest, CreatesItsFolder)
{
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
    WriteFile(Path.string() + "-wal", "stale journal");

    Engine::LogCapture log;
    auto store = std::make_unique<SqlitePreferenceStore>(Path);
    store->SetString("fresh", "yes");

    const auto aside = store->MovedAsidePath();
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(aside.filename().string().find("prefs.db.unreadable-"), std::string::npos) << aside;
    EXPECT_EQ(ReadFile(aside), garbage) << "the bad file is kept byte for byte";
    EXPECT_EQ(ReadFile(aside.string() + "-wal"), "stale journal") << "its journal goes with it";
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Count(Path.string()), 1) << "the error names the file";
    EXPECT_EQ(log.Count(aside.string()), 1) << "and where it went";
    EXPECT_EQ(log.Entries().front().Level, Engine::LogLevel::Error);

    // A second bad file on the same path gets its own name; nothing is overwritten.
    store.reset();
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
            store.SetString("key" + std::to_string(i), std::string(100, 'v'));
        }
    }
    // Closing checkpointed the WAL into the file; now scribble over its second page.
    std::string bytes = ReadFile(Path);
    ASSERT_GT(bytes.size(), 3u * 4096u);
    std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\xA5');
    WriteFile(Path, bytes);

    Engine::LogCapture log;
    SqlitePreferenceStore store(Path);
    EXPECT_FALSE(store.MovedAsidePath().empty());
    EXPECT_EQ(ReadFile(store.MovedAsidePath()), bytes);
    EXPECT_EQ(log.Count(Path.string()), 1);
    EXPECT_FALSE(store.HasKey("key1"));
    store.SetInt("ok", 1);
    EXPECT_EQ(store.GetInt("ok", 0), 1);
}

TEST_F(SqlitePreferenceStoreTest, APathThatCannotBeOpenedIsMovedAside)
{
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
        FAIL() << "opening under a file must fail";
    }
    catch (const Engine::StorageException& error)
    {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadFile(Directory / "blocker"), "file");
}

} // namespace
