// The player data system over the real content: first start, later starts,
// saves after every change and recovery from an unusable stored record.
#include "Game/PlayerData/PlayerDataController.h"
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Object.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/Storage/StorageException.h"
#include "Game/GameConfigurationSystem/GameConfiguration.h"
#include "Game/GameId/LevelId.h"
#include "Game/GameId/ResourceType.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/PlayerData/ExistingPlayerDataModifier.h"
#include "Game/PlayerData/PlayerDataTemplate.h"
#include "Game/ResourcesSystem/Resource.h"
#include "Game/ResourcesSystem/ResourceContainer.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>

namespace
{

using Game::Player::Scripts::Data::PlayerDataController;
using Game::Scripts::Level::LevelId;
using Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

// Counts the writes of each key, so a test can tell whether a call saved; fails
// its reads or text writes on demand, as a full or locked disk would.
class CountingStore final : public Engine::InMemoryPreferenceStore
{
public:
    // Only the key check can be made to fail. GetInt and GetString are not overridden here, so a
    // test sets FailReadsWith to hit code that asks HasKey first.
    bool HasKey(std::string_view key) const override
    {
        if (!FailReadsWith.empty())
        {
            throw Engine::StorageException(FailReadsWith);
        }
        return InMemoryPreferenceStore::HasKey(key);
    }
    void SetString(std::string_view key, std::string_view value) override
    {
        if (!FailWritesWith.empty())
        {
            throw Engine::StorageException(FailWritesWith);
        }
        // Counting comes after the failure check, so a refused write leaves both the count and the
        // stored text as they were. Only text writes are counted; SetInt is not overridden.
        ++Writes[std::string(key)];
        InMemoryPreferenceStore::SetString(key, value);
    }
    void Checkpoint() override { ++Checkpoints; }
    // Reading a missing key through operator[] yields 0, so a key that was never written can be
    // compared with 0 directly.
    std::map<std::string, int> Writes;
    int Checkpoints = 0;
    // Empty means the operation works. Any other text makes it throw a StorageException with that
    // text as its message, which the tests then look for in the log or in StoreProblem.
    std::string FailReadsWith;
    std::string FailWritesWith;
};

class PlayerDataControllerTest : public Testing::GameFixture
{
protected:
    // The store is handed over before the base set-up, so the game never starts on another one.
    // Boot is left to each test, because some must first put records or failures into the store.
    void SetUp() override
    {
        OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
    }
    // The reverse order of SetUp: the game goes down while its store is still set, and the pointer
    // is cleared before Store, a member of this fixture, is destroyed.
    void TearDown() override
    {
        GameFixture::TearDown();
        OrvikPlayerDataManager::SetStore(nullptr);
    }

    PlayerDataController& Controller() { return *PlayerDataController::Instance(); }

    // The template record goes through Read and Write, so it takes on the serializer's own layout
    // and can be compared as plain text with what a save stored.
    std::string TemplateText()
    {
        const auto& newPlayer = App->Assets().Load<Game::Player::Scripts::Data::PlayerDataTemplate>(
            Game::Player::Scripts::Data::NewPlayerDataPath);
        return PlayerDataSerializer::Write(PlayerDataSerializer::Read(newPlayer.Record().dump()));
    }

    // A second start of the game over the same store.
    void Restart()
    {
        // The old application is gone before the new one is made. Store belongs to the fixture and
        // stays set in the manager, so its contents carry over; the qualified SetUp call skips
        // this class's own version.
        App.reset();
        GameFixture::SetUp();
        App->Boot();
    }

    CountingStore Store;
};

TEST_F(PlayerDataControllerTest, FirstStartStoresTheTemplateBeforeTheSystemsRun)
{
    App->Boot(); // OnInitialize runs inside Boot, before any frame
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Store.GetInt("IsFreshSave", -1), 0);
    EXPECT_EQ(Store.GetString("PlayerData", ""), TemplateText());
    EXPECT_EQ(Controller().GetSelectedLevelToPlay(), LevelId::Level000);
    EXPECT_FALSE(Log.Contains("Initialization of PlayerDataController failed"));
    // The start-up still reaches the game scene with the real content.
    EXPECT_TRUE(RunUntil(
        [] { return Game::GameSystem::Scripts::CustomSceneManager::CurrentSceneName() == "GameScene"; }));
}

TEST_F(PlayerDataControllerTest, LaterStartsReadTheStoredRecord)
{
    App->Boot();
    Controller().SetLevelProgress(LevelId::Level000);
    Controller().AddCampaignLevelPlayCount("Level000");
    Controller().SetTutorialAsCompleted();
    const std::string saved = Store.GetString("PlayerData", "");

    Restart();
    EXPECT_TRUE(Controller().TryGetProgressOfLevel(LevelId::Level000));
    EXPECT_TRUE(Controller().IsTutorialCompleted());
    EXPECT_EQ(Store.GetString("PlayerData", ""), saved) << "a plain load writes nothing";
}

TEST_F(PlayerDataControllerTest, EveryChangeSavesBeforeTheCallReturns)
{
    App->Boot();
    const Game::ResourcesSystem::ResourceType coin("Coin");
    Controller().Currencies()->Add(Game::Scripts::Data::ResourceData::Resource(coin, 5));
    EXPECT_NE(Store.GetString("PlayerData", "").find(R"("_currencies":{"Coin":5})"), std::string::npos);

    // The boot and the coin have already saved, so the counts below are measured from here: one
    // new level progress gives before + 1, and two play counts bring it to before + 3.
    const int before = Store.Writes["PlayerData"];
    Controller().SetLevelProgress(LevelId::Level000);
    Controller().SetLevelProgress(LevelId::Level000); // already recorded: no save
    EXPECT_EQ(Store.Writes["PlayerData"], before + 1);
    Controller().AddCampaignLevelPlayCount("Level000");
    Controller().AddCampaignLevelPlayCount("Level000");
    EXPECT_EQ(Store.Writes["PlayerData"], before + 3);
    // Two calls with the same name raise the count of a single entry to 2 instead of adding a
    // second entry.
    EXPECT_NE(Store.GetString("PlayerData", "").find(R"({"worldName":"Level000","playCount":2})"),
              std::string::npos);
    EXPECT_EQ(Store.Checkpoints, 0) << "no save pays for the store's upkeep";
    // This call both saves the record and asks the store for a checkpoint, which takes the count
    // from 0 to 1.
    Controller().SetSelectedLevelToPlay(LevelId::Level001);
    EXPECT_NE(Store.GetString("PlayerData", "").find(R"("selectedLevelToPlay":{"value":"Level001"})"),
              std::string::npos);
    EXPECT_EQ(Store.Checkpoints, 1) << "a level's end is the store's quiet moment";
}

TEST_F(PlayerDataControllerTest, MaxReachedLevelFollowsTheCatalogue)
{
    App->Boot();
    const auto& catalogue =
        Game::GameConfigurationSystem::GameConfiguration::Instance()->LevelConfiguration();
    // The reached level is a zero-based position in the catalogue, so with ten levels the last
    // would be 9.
    const int last = static_cast<int>(catalogue.AllLevels().size()) - 1;
    EXPECT_EQ(Controller().MaxReachedLevelId(), 0);
    // Only the last level is recorded and none before it, so the expected result depends on the
    // level's position and not on how many levels are recorded.
    Controller().SetLevelProgress(catalogue.AllLevels().back().LevelName());
    EXPECT_EQ(Controller().MaxReachedLevelId(), last);
    Controller().SetLevelProgress(LevelId("Level026")); // a level the catalogue does not hold
    // Recording the unknown level went through; the exception comes only when its position is
    // asked for. The cast to void marks the result as dropped on purpose.
    EXPECT_THROW((void)Controller().MaxReachedLevelId(), Engine::ArgumentException);
}

TEST_F(PlayerDataControllerTest, AnUnreadableRecordIsKeptAsideAndTheTemplateTakesOver)
{
    // Both keys must be in place before Boot, which reads them. A normal first start leaves
    // IsFreshSave at 0, so this store looks like one from an earlier run.
    Store.SetInt("IsFreshSave", 0);
    // The text breaks off in the middle of a value, so it cannot be parsed as JSON. The copy kept
    // aside must match it character for character.
    Store.SetString("PlayerData", "{\"levelProgresses\": [tr");
    App->Boot();
    EXPECT_EQ(Log.Count("PlayerData"), 1) << "one clear error";
    EXPECT_EQ(Store.GetString("PlayerData.Unreadable.1", ""), "{\"levelProgresses\": [tr");
    EXPECT_EQ(Store.GetString("PlayerData", ""), TemplateText());
    EXPECT_EQ(Controller().GetSelectedLevelToPlay(), LevelId::Level000);
}

TEST_F(PlayerDataControllerTest, TheDevelopmentModifierLoadsAndWritesTheStoredRecord)
{
    App->Boot();
    Controller().SetLevelProgress(LevelId::Level000);
    // The modifier works on the stored record and not through the controller, so it sees the level
    // progress because SetLevelProgress has already saved it.
    auto& modifier = Engine::Object::Create("Modifier")
                         .AddComponent<Game::Player::Scripts::Data::ExistingPlayerDataModifier>();
    modifier.Load();
    // An assertion that stops the test, because the next line dereferences the optional.
    ASSERT_TRUE(modifier.Record().LevelProgresses.has_value());
    EXPECT_EQ(modifier.Record().LevelProgresses->size(), 1u);
    modifier.Record().IsTutorialCompleted = true;
    // Saving comes before clearing: the store receives the edited record, and the modifier's own
    // copy then goes back to having no level progresses.
    modifier.SaveAndClear();
    EXPECT_FALSE(modifier.Record().LevelProgresses.has_value());
    EXPECT_NE(Store.GetString("PlayerData", "").find("\"isTutorialCompleted\":true"), std::string::npos);
}

TEST_F(PlayerDataControllerTest, AStoreThatCannotBeReadLeavesTheRecordMarkedUnusable)
{
    // Set before Boot, so that loading the record during start-up is what fails.
    Store.FailReadsWith =
        "Preference store 'prefs.db' could not read 'IsFreshSave': another program kept the "
        "database locked for more than 5 s";
    App->Boot();
    // The system manager still catches the failure, as for any system...
    EXPECT_TRUE(Log.Contains("Initialization of PlayerDataController failed"));
    // ...and the controller keeps it for whoever runs the game.
    EXPECT_TRUE(Controller().HadStoreFailure());
    EXPECT_FALSE(Controller().CanSaveProgress());
    // The problem text joins the controller's own words with the store's message, so it also names
    // the database.
    EXPECT_NE(Controller().StoreProblem().find("could not be loaded"), std::string::npos);
    EXPECT_NE(Controller().StoreProblem().find("prefs.db"), std::string::npos) << Controller().StoreProblem();

    // Nothing was loaded, so nothing is written over what the store may still hold.
    Store.FailReadsWith.clear();
    // The store would accept a write again by now, so a count of 0 shows that the controller
    // itself holds the save back.
    Controller().SetTutorialAsCompleted();
    EXPECT_EQ(Store.Writes["PlayerData"], 0);
}

TEST_F(PlayerDataControllerTest, AFailingSaveIsLoggedOnceKeptAndClearedWhenSavingWorksAgain)
{
    App->Boot();
    ASSERT_TRUE(Controller().CanSaveProgress());
    ASSERT_FALSE(Controller().HadStoreFailure());
    // Drops what the start-up logged, so the count below covers the failing saves alone.
    Log.Clear();

    Store.FailWritesWith = "Preference store 'prefs.db' could not write 'PlayerData': the disk is full";
    Controller().SetTutorialAsCompleted(); // the failure does not escape into the caller
    // A second failing save in the same run of failures: it changes the record in memory but must
    // not log a second error.
    Controller().AddCampaignLevelPlayCount("Level000");
    EXPECT_EQ(Log.Count("the disk is full"), 1) << "one error for a run of failing saves";
    EXPECT_FALSE(Controller().CanSaveProgress());
    EXPECT_TRUE(Controller().HadStoreFailure());
    EXPECT_NE(Controller().StoreProblem().find("Progress could not be saved"), std::string::npos);
    EXPECT_TRUE(Controller().IsTutorialCompleted()) << "play goes on with the record in memory";

    Store.FailWritesWith.clear();
    // Any change that saves writes the whole record, so this one also carries the tutorial flag
    // and the play count that could not be stored earlier. CanSaveProgress recovers with it, while
    // HadStoreFailure stays true.
    Controller().SetSelectedLevelToPlay(LevelId::Level001);
    EXPECT_TRUE(Controller().CanSaveProgress());
    EXPECT_TRUE(Controller().HadStoreFailure()) << "the run still had a failure";
    // The save that worked holds the changes made while saving failed.
    const std::string saved = Store.GetString("PlayerData", "");
    EXPECT_NE(saved.find("\"isTutorialCompleted\":true"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"({"worldName":"Level000","playCount":1})"), std::string::npos) << saved;
}

} // namespace
