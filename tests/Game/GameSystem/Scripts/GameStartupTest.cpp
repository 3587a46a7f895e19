// The game's own content boots cleanly: every always-on system starts, the switch
// to the game scene completes and nothing is logged as an error on the way.
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Game/CameraSystem/CameraManager.h"
#include "Game/GameConfigurationSystem/GameConfiguration.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Game/Misc/LayerConstants.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/PoolSystem/Runtime/Scripts/Pool.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>

namespace
{

// Swaps the player's saved data for an empty in-memory store, so each boot starts with no save and
// leaves nothing behind for the next test.
class GameStartupTest : public Testing::GameFixture
{
protected:
    void SetUp() override
    {
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        // Cleared only after the base tear-down, so the store stays available while the
        // application shuts down, and before the Store member is destroyed.
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(nullptr);
    }

    Engine::InMemoryPreferenceStore Store;
};

TEST_F(GameStartupTest, RealContentBootsIntoTheGameSceneWithoutErrors)
{
    App->Boot();
    // Checked straight after Boot, before a frame has run: these singletons must not depend on the
    // game scene, whose load takes further frames.
    EXPECT_TRUE(Game::GameConfigurationSystem::GameConfiguration::Instance());
    EXPECT_TRUE(Game::Player::Scripts::Data::PlayerDataController::Instance());
    EXPECT_TRUE(Game::PoolSystem::Runtime::Scripts::Pool::Instance());
    EXPECT_NE(Game::Misc::LayerConstants::PathAgent(), 0);

    ASSERT_TRUE(RunUntil(
        []
        {
            // Both conditions matter, as the scene's name alone doesn't show that its systems have
            // started.
            return Game::GameSystem::Scripts::CustomSceneManager::CurrentSceneName() == "GameScene" &&
                   !Game::GameSystem::Scripts::GameSystemManager::SceneSystems().empty();
        }));
    EXPECT_TRUE(Game::CameraSystem::CameraManager::MainCamera()) << "the game scene's camera";
    // Runs on for a while so that errors from the scene's first updates reach the log before it is
    // read.
    Run(60);
    for (const auto& entry : Log.Entries())
    {
        EXPECT_NE(entry.Level, Engine::LogLevel::Error) << entry.Message;
    }
}

} // namespace
