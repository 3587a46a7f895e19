// Scene switches that fail: the game scene's content is broken, so its load fails.
// The switch must say why, leave the menu running with its systems, and stay ready
// for a later switch instead of refusing every one from then on.
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Engine/Runtime/SceneManager.h"
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPanelBase.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"
#include "Support/GameFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

// The spine's content with a UI controller whose panel "A" answers to "LevelPanel": a restart
// closes the current panel while the old scene's systems still run and reopens the level
// panel only after the new scene's systems have started.
class RestartWithUiTest : public Testing::GameFixture
{
protected:
    fs::path AssetsRoot() const override { return Folder / "assets"; }

    void SetUp() override
    {
        const fs::path assets = Folder / "assets";
        fs::copy(Testing::TestData() / "Spine", assets, fs::copy_options::recursive);
        std::ifstream source(Testing::TestData() / "Assets" / "Prefabs" / "UI" / "TestUIController.json");
        nlohmann::json ui = nlohmann::json::parse(source);
        RenameFrame(ui, "A", Game::GameSystem::Scripts::CustomSceneManager::LevelPanelKey);
        std::ofstream(assets / "Systems" / "UI.json") << ui.dump(2);
        std::ifstream configIn(assets / "GameSystemsConfig.json");
        nlohmann::json config = nlohmann::json::parse(configIn);
        config["_alwaysOnSystems"].push_back({{"asset", "Systems/UI"}});
        std::ofstream(assets / "GameSystemsConfig.json") << config.dump(2);
        GameFixture::SetUp();
    }

    static void RenameFrame(nlohmann::json& node, const std::string& from, const std::string& to)
    {
        if (node.contains("components"))
        {
            for (auto& component : node["components"])
            {
                if (component.value("_contextKey", std::string()) == from)
                {
                    component["_contextKey"] = to;
                }
            }
        }
        if (node.contains("children"))
        {
            for (auto& child : node["children"])
            {
                RenameFrame(child, from, to);
            }
        }
    }

    Testing::TemporaryDirectory Folder;
};

TEST_F(RestartWithUiTest, ClosesThePanelBeforeTheReloadAndOpensTheLevelPanelAfterTheSystemsStart)
{
    using OrvikUi::Runtime::Scripts::OrvikUIController;
    App->Boot();
    ASSERT_TRUE(RunUntil(
        [&]
        {
            return CustomSceneManager::CurrentSceneName() == CustomSceneManager::GameSceneName &&
                   GameSystemManager::SceneSystems().size() == 2;
        }));
    auto ui = OrvikUIController::Instance();
    ASSERT_TRUE(ui);
    if (ui->CurrentPanel() == nullptr)
    {
        // A request while a panel is current would wait in the queue for that panel's closing.
        ui->OpenPanelWithName(CustomSceneManager::LevelPanelKey);
    }
    Run(60);
    ASSERT_NE(ui->CurrentPanel(), nullptr);
    auto* levelPanel = ui->CurrentPanel();

    // What the panel sees, and whether the old scene's systems or the new ones ran at that moment.
    const auto oldSystem = GameSystemManager::SceneSystems().front(); // a Ref: reads null once destroyed
    const auto running = [&]() -> std::string
    {
        const auto& systems = GameSystemManager::SceneSystems();
        return systems.empty() ? "none" : (oldSystem && systems.front() == oldSystem) ? "old" : "new";
    };
    std::vector<std::string> journal;
    ui->PanelClosed.Add([&](auto&) { journal.push_back("closed with " + running()); });
    levelPanel->OpenStarted.Add([&] { journal.push_back("opened with " + running()); });
    CustomSceneManager::RestartScene();
    ASSERT_TRUE(RunUntil([&] { return journal.size() >= 2; }));
    Run(60);
    EXPECT_EQ(journal, (std::vector<std::string>{"closed with old", "opened with new"}));
    EXPECT_EQ(ui->CurrentPanel(), levelPanel);
    EXPECT_EQ(CustomSceneManager::CurrentSceneName(), CustomSceneManager::GameSceneName);
}

} // namespace
