#include "Game/PlayerData/PlayerDataStore.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/Storage/SqlitePreferenceStore.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Game::Player::Scripts::Data::PlayerDataStore;
using Game::ResourcesSystem::ResourceType;
using Game::Scripts::Level::LevelId;
using Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;

// The new-player record, written with whitespace and a member order of its own as
// authored content may be.
constexpr const char* Template = R"({
    "selectedLevelToPlay": {"value": "Level000"},
    "levelProgresses": [], "levelPlayCounts": [],
    "inventory": {"_currencies": {"Coin": 10}, "_items": [], "_currentInstanceId": 0}
})";
constexpr const char* TemplateSaved =
    R"({"levelProgresses":[],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":10},"_items":[],"_currentInstanceId":0,"currencies":{"Coin":10}},"selectedLevelToPlay":{"value":"Level000"},"isTutorialCompleted":false})";
constexpr const char* Progressed =
    R"({"levelProgresses":[{"levelName":{"value":"Level000"}}],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":40},"_items":[],"_currentInstanceId":0,"currencies":{"Coin":40}},"selectedLevelToPlay":{"value":"Level001"},"isTutorialCompleted":false})";
constexpr const char* BrokenTemplate = R"({"selectedLevelToPlay":{"value":"Level000"}})";

class PlayerDataStoreTest : public ::testing::Test
{
protected:
    void MarkNotFresh() { Store.SetInt(PlayerDataStore::FreshSaveKey, 0); }

    Engine::InMemoryPreferenceStore Store;
    PlayerDataStore Records{Store};
};

TEST_F(PlayerDataStoreTest, FirstStartUsesAndSavesTheTemplate)
{
    const auto record = Records.Load(Template);
    EXPECT_EQ(PlayerDataSerializer::Write(record), TemplateSaved);
    EXPECT_EQ(Store.GetInt(PlayerDataStore::FreshSaveKey, -1), 0);
    EXPECT_EQ(Store.GetString(PlayerDataStore::PlayerDataKey, ""), TemplateSaved);
}

TEST_F(PlayerDataStoreTest, LaterStartsReadTheStoredRecordWithoutTheTemplate)
{
    (void)Records.Load(Template);
    Store.SetString(PlayerDataStore::PlayerDataKey, Progressed);
    const int writes = Store.WriteCount();

    Engine::LogCapture log;
    const auto record = PlayerDataStore(Store).Load(BrokenTemplate);
    EXPECT_EQ(record.SelectedLevelToPlay, LevelId::Level001);
    EXPECT_EQ((*record.Inventory->Currencies())[ResourceType::Coin], 40);
    EXPECT_EQ(Store.WriteCount(), writes) << "loading a good record writes nothing";
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PlayerDataStoreTest, SaveWritesTheWholeRecord)
{
    auto record = Records.Load(Template);
    record.SetLevelProgress(LevelId::Level000);
    record.SetSelectedLevelToPlay(LevelId::Level001);
    record.Inventory->Currencies()->Add({ResourceType::Coin, 30});
    Records.Save(record);
    EXPECT_EQ(Store.GetString(PlayerDataStore::PlayerDataKey, ""), Progressed);
}

TEST_F(PlayerDataStoreTest, AnUnusableRecordIsKeptAsideAndTheGameStartsOver)
{
    struct Case
    {
        const char* Text;
        const char* Problem;
    };
    const std::vector<Case> cases = {
        {"{\"levelProgresses\":[{\"levelName\":", "cannot be read"},
        {R"({"levelProgresses":[],"inventory":{"_currencies":[]}})", "cannot be read"},
        {R"({"levelProgresses":[],"inventory":{"_currencies":null}})", "cannot be read"},
        {"null", "cannot be read"},
        {R"({"levelProgresses":[]})", "is incomplete"},
    };
    int backups = 0;
    for (const Case& c : cases)
    {
        MarkNotFresh();
        Store.SetString(PlayerDataStore::PlayerDataKey, c.Text);

        Engine::LogCapture log;
        const auto record = Records.Load(Template);

        const std::string backupKey =
            std::string(PlayerDataStore::BackupKeyPrefix) + "." + std::to_string(++backups);
        EXPECT_EQ(Store.GetString(backupKey, ""), c.Text) << "the text is kept unchanged";
        EXPECT_EQ(PlayerDataSerializer::Write(record), TemplateSaved) << c.Text;
        EXPECT_EQ(Store.GetString(PlayerDataStore::PlayerDataKey, ""), TemplateSaved)
            << "and the new start is saved";
        ASSERT_EQ(log.Entries().size(), 1u) << c.Text;
        EXPECT_EQ(log.Entries()[0].Level, Engine::LogLevel::Error);
        EXPECT_EQ(log.Count(c.Problem), 1) << log.Entries()[0].Message;
        EXPECT_EQ(log.Count(backupKey), 1) << log.Entries()[0].Message;
    }
    // Earlier backups are never overwritten by later ones.
    EXPECT_EQ(Store.GetString(std::string(PlayerDataStore::BackupKeyPrefix) + ".1", ""), cases[0].Text);
}

TEST_F(PlayerDataStoreTest, AMissingOrEmptyRecordStartsOverWithoutABackup)
{
    for (const bool present : {false, true})
    {
        Store.DeleteAll();
        MarkNotFresh();
        if (present)
        {
            Store.SetString(PlayerDataStore::PlayerDataKey, "");
        }
        Engine::LogCapture log;
        const auto record = Records.Load(Template);
        EXPECT_EQ(PlayerDataSerializer::Write(record), TemplateSaved);
        EXPECT_EQ(Store.GetString(PlayerDataStore::PlayerDataKey, ""), TemplateSaved);
        EXPECT_EQ(log.Count(present ? "is empty" : "is missing"), 1);
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_FALSE(Store.HasKey(std::string(PlayerDataStore::BackupKeyPrefix) + ".1"));
    }
}

TEST_F(PlayerDataStoreTest, ABrokenTemplateFailsBeforeAnythingIsWritten)
{
    EXPECT_THROW((void)Records.Load(BrokenTemplate), Engine::AssetException);
    EXPECT_THROW((void)Records.Load("not json"), Engine::AssetException);
    EXPECT_EQ(Store.WriteCount(), 0);

    MarkNotFresh();
    Store.SetString(PlayerDataStore::PlayerDataKey, "garbage");
    const int writes = Store.WriteCount();
    EXPECT_THROW((void)Records.Load(BrokenTemplate), Engine::AssetException);
    EXPECT_EQ(Store.WriteCount(), writes);
    EXPECT_EQ(Store.GetString(PlayerDataStore::PlayerDataKey, ""), "garbage");
}

TEST(PlayerDataStoreOnDiskTest, ProgressSurvivesRestarts)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory / "prefs.db";
    {
        Engine::SqlitePreferenceStore store(path);
        PlayerDataStore records(store);
        auto record = records.Load(Template);
        record.SetLevelProgress(LevelId::Level000);
        record.SetSelectedLevelToPlay(LevelId::Level001);
        record.Inventory->Currencies()->Add({ResourceType::Coin, 30});
        records.Save(record);
    }
    Engine::SqlitePreferenceStore store(path);
    EXPECT_EQ(PlayerDataSerializer::Write(PlayerDataStore(store).Load(BrokenTemplate)), Progressed);
}

} // namespace
