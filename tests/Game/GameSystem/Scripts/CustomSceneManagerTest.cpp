// Scene switches that fail: the game scene's content is broken, so its load fails.
// The switch must say why, leave the menu running with its systems, and stay ready
// for a later switch instead of refusing every one from then on.
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Engine/Core/SceneManager.h"
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Support/GameFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;
using Game::GameSystem::Scripts::CustomSceneManager;
using Game::GameSystem::Scripts::GameSystemManager;

// The systems spine's content (its system classes are registered by its own test), with a game
// scene cut off in the middle.
class FailedSwitchTest : public Testing::GameFixture
{
protected:
    fs::path AssetsRoot() const override { return Folder / "assets"; }

    void SetUp() override
    {
        fs::copy(Testing::TestData() / "Spine", Folder / "assets", fs::copy_options::recursive);
        std::ofstream(GameScene()) << R"({"objects": [{"name": )";
        GameFixture::SetUp();
    }

    fs::path GameScene() const { return Folder / "assets" / "Scenes" / "GameScene.json"; }

    Testing::TemporaryDirectory Folder;
};

TEST_F(FailedSwitchTest, TheMenuStaysWithItsSystemsAndALaterSwitchStillWorks)
{
    App->Boot();
    ASSERT_TRUE(RunUntil([&] { return App->Scenes().LastLoadError().has_value(); }));
    Run(2);

    bool logged = false;
    for (const auto& entry : Log.Entries())
    {
        logged = logged ||
                 (entry.Level == Engine::LogLevel::Error &&
                  entry.Message.find("Scene 'GameScene' couldn't be loaded: ") == 0 &&
                  entry.Message.find("GameScene.json: /objects/0/name: invalid JSON") != std::string::npos);
    }
    EXPECT_TRUE(logged) << ::testing::PrintToString(Log.Messages());
    EXPECT_EQ(CustomSceneManager::CurrentSceneName(), CustomSceneManager::MainMenuSceneName);
    ASSERT_EQ(GameSystemManager::SceneSystems().size(), 1u) << "the menu's systems run again";
    EXPECT_EQ(GameSystemManager::SceneSystems().front()->Name(), "MenuSystem");
    EXPECT_EQ(App->Scenes().GetSceneByName(CustomSceneManager::GameSceneName), nullptr);
    Log.Clear();
    EXPECT_FLOAT_EQ(CustomSceneManager::SceneLoadProgress(), -1.0f) << "the switch is idle";

    // Mended content: the next request is not refused and completes.
    std::ofstream(GameScene()) << R"({"objects": [{"name": "Counter"}]})";
    Log.Clear();
    CustomSceneManager::LoadGameScene();
    EXPECT_FALSE(Log.Contains("Already loading game scene..."));
    ASSERT_TRUE(RunUntil(
        [&]
        {
            return CustomSceneManager::CurrentSceneName() == CustomSceneManager::GameSceneName &&
                   GameSystemManager::SceneSystems().size() == 2;
        }));
    EXPECT_EQ(App->Scenes().GetSceneByName(CustomSceneManager::MainMenuSceneName), nullptr);
}

} // namespace
