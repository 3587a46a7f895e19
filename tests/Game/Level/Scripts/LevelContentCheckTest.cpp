// The levels as the asset check sees them: every shipped level template has no finding against
// the shipped catalogue, and a level broken among the shipped ones fails the whole check with the
// validator's line (not the plain build's), as does a level template the catalogue does not list.
#include "Game/Level/Scripts/LevelContentCheck.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Scene.h"
#include "Game/GameSystem/Scripts/StartupContentCheck.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/Level/Scripts/LevelValidator.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;
using Game::Level::Scripts::Configuration::LevelConfiguration;
using Game::Scripts::Level::LevelValidator;

// The message CheckAll raises for the assets under `root`, or "" when they pass.
std::string CheckAllOf(const fs::path& root)
{
    // Each call builds its own Application over the given root, so a test can change the files and
    // call again.
    Engine::ApplicationSettings settings;
    settings.AssetsRoot = root;
    settings.RunStartupHooks = false;
    Engine::Application app(settings);
    Engine::Scene& scratch = app.Scenes().CreateEmptyScene("AssetCheck");
    try
    {
        // An AssetException becomes the returned text, which lets callers compare it whole and see
        // it in the failure output. Other exceptions pass through and fail the test.
        app.Assets().CheckAll(scratch);
    }
    catch (const Engine::AssetException& error)
    {
        return error.what();
    }
    return "";
}

// GoogleTest creates a new fixture object for each test, so each starts with its own Root. Broken
// levels are added to a copy there, and the shipped assets stay unchanged.
class LevelContentCheckTest : public ::testing::Test
{
protected:
    // The shipped assets, with the small test level `fixture` added as Levels/Level026, the next level (and
    // the templates it places), catalogued or not.
    void AddLevel(const std::string& fixture, bool catalogued)
    {
        // This copy comes first because it brings the Prefabs and Levels folders that the later
        // steps write into. It does not overwrite: a file already in place makes it throw, so a
        // second call needs an emptied Root.
        fs::copy(Testing::RealAssets(), Root.Path(), fs::copy_options::recursive);
        const fs::path fixtures = Testing::TestData() / "LevelValidation";
        for (const char* prefab : {"Lane", "Queue", "Guest", "Turn", "Counter"})
        {
            fs::copy_file(fixtures / "Prefabs" / (std::string(prefab) + ".json"),
                          Root / ("Prefabs/" + std::string(prefab) + ".json"));
        }
        auto level = nlohmann::json::parse(std::ifstream(fixtures / "Levels" / (fixture + ".json")));
        // The fixture's own name is replaced to agree with the new file name and with the
        // LevelName of the catalogue entry below.
        level["name"] = "Level026";
        std::ofstream(Root / "Levels/Level026.json") << level.dump(2);
        if (catalogued)
        {
            const fs::path file = Root / "Configurations/LevelConfiguration.json";
            auto catalogue = nlohmann::json::parse(std::ifstream(file));
            // The entry has to meet the catalogue's own rules, or the check would fail for another
            // reason: order 26 matches the suffix 026, and 5 s x 2 deliveries is 10 s, far below
            // the 900 s limit.
            catalogue["_levelSpecifications"].push_back({{"LevelOrder", 26},
                                                         {"LevelName", "Level026"},
                                                         {"CoffeeSpawnInterval", 5.0},
                                                         {"SpawnType", "Random"},
                                                         {"TargetDeliveryCount", 2}});
            // Opening the file for writing empties it. That is harmless here, as the catalogue was
            // parsed into memory and the reading stream closed in the earlier statement.
            std::ofstream(file) << catalogue.dump(2);
        }
    }

    Testing::TemporaryDirectory Root;
};

TEST_F(LevelContentCheckTest, EveryShippedLevelPassesWithNoFindingAgainstTheShippedCatalogue)
{
    EXPECT_EQ(CheckAllOf(Testing::RealAssets()), "");

    // The Application inside CheckAllOf is gone once it returns, so the level-by-level pass needs
    // one of its own.
    Engine::ApplicationSettings settings;
    settings.AssetsRoot = Testing::RealAssets();
    settings.RunStartupHooks = false;
    Engine::Application app(settings);
    Engine::Scene& scratch = app.Scenes().CreateEmptyScene("AssetCheck");
    const auto& catalogue = app.Assets().Load<LevelConfiguration>(
        Game::GameSystem::Scripts::StartupContentCheck::LevelCataloguePath);
    int levels = 0;
    for (const std::string& path : app.Assets().ListAll())
    {
        if (path.starts_with("Levels/"))
        {
            SCOPED_TRACE(path);
            ++levels;
            // Calling the validator directly lists each finding, and ADD_FAILURE lets the loop go
            // on, so one run reports them all, each with the path from SCOPED_TRACE.
            for (const auto& finding : LevelValidator::FindProblems(
                     app.Assets(), app.Assets().GetTemplate(path), &catalogue, scratch))
            {
                ADD_FAILURE() << finding.Message();
            }
        }
    }
    // Without this count, a listing with no "Levels/" paths would skip the loop body and pass
    // unnoticed.
    EXPECT_GE(levels, static_cast<int>(catalogue.AllLevels().size()));
}

TEST_F(LevelContentCheckTest, ABrokenLevelFailsTheCheckWithTheValidatorsLine)
{
    AddLevel("WaitForExitAtTheEnd", true);
    // The whole message is compared. The pointer ends in the zero-based index 1, so the waypoint
    // at fault is the second of its path.
    EXPECT_EQ(
        CheckAllOf(Root.Path()),
        "Levels/Level026.json: /children/1/children/0/overrides/Path/waypointTypes/1: Level026: path 'Main' "
        "ends in WaitForExit, which switches the cup's detection off on the way to the next waypoint, and "
        "there is none; end it in Stop or add a waypoint after it");
}

TEST_F(LevelContentCheckTest, ALevelTemplateTheCatalogueDoesNotListFailsTheCheck)
{
    // The missing catalogue entry is the one difference from the passing run below, so the error
    // cannot come from the level itself. It is reported at (root) because it concerns the whole
    // template.
    AddLevel("Sound", false);
    EXPECT_EQ(CheckAllOf(Root.Path()),
              "Levels/Level026.json: (root): Level026: the level catalogue has no entry for it, so it has no "
              "spawn interval, spawn rule or target; add one to _levelSpecifications of the catalogue, or "
              "remove this file");
    // Catalogued, the same level passes.
    fs::remove_all(Root.Path());
    // remove_all deletes the folder along with its contents, so it is made again, empty, as the
    // copies in AddLevel require.
    fs::create_directories(Root.Path());
    AddLevel("Sound", true);
    EXPECT_EQ(CheckAllOf(Root.Path()), "");
}

} // namespace
