// --headless as a runner meets it: a game whose scene cannot load does not pretend
// to have run; it stops with the asset error and a failing exit code. So does a run that ends
// with no level to play, and a start the system lists refuse, in the asset check's words.
#include "Support/Command.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Starts the headless game on a private copy of the real assets, so that a test can damage one
// file and see how the run ends. Each test gets a new fixture, edits the copy under Folder, and
// then calls RunHeadless, which points both the assets and the saved data into that folder. The
// edit has to come before the run, as the game is a separate command that reads the files from
// disk. One test leaves the copy as it is, which shows that the failures in the others come from
// their edits.
class HeadlessModeTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::copy(Testing::RealAssets(), Folder / "assets", fs::copy_options::recursive); }

    Testing::CommandResult RunHeadless() const
    {
        // The frame count has to be long enough to get from the first scene into GameScene, which
        // the run on unchanged assets expects to see reported.
        return Testing::RunGame("--headless --frames 120 --assets '" + (Folder / "assets").string() +
                                "' --data-dir '" + (Folder / "data").string() + "'");
    }

    Testing::TemporaryDirectory Folder;
};

TEST_F(HeadlessModeTest, AGameSceneThatFailsToLoadEndsTheRunWithTheAssetError)
{
    // Opening the stream empties the existing scene file, and the temporary closes at the end of
    // the statement, so the new text is on disk before the game starts.
    std::ofstream(Folder / "assets" / "Scenes" / "GameScene.json")
        << R"({"objects": [{"name": "Counter", "components": [{"type": "Teapot"}]}]})";
    const auto result = RunHeadless();
    EXPECT_NE(result.ExitCode, 0);
    EXPECT_NE(
        result.ErrorOutput.find("Scenes/GameScene.json: /objects/0/components/0/type: unknown component "
                                "'Teapot'"),
        std::string::npos)
        << result.ErrorOutput;
    EXPECT_EQ(result.Output.find("active scene"), std::string::npos) << result.Output;
}

TEST_F(HeadlessModeTest, AFirstSceneThatFailsToLoadEndsTheRunWithTheAssetError)
{
    // Valid JSON of the wrong shape: "objects" is an object here where the scene loader wants an
    // array.
    std::ofstream(Folder / "assets" / "Scenes" / "MainMenuScene.json") << R"({"objects": {}})";
    const auto result = RunHeadless();
    EXPECT_NE(result.ExitCode, 0);
    EXPECT_NE(
        result.ErrorOutput.find("Scenes/MainMenuScene.json: (root): a scene needs an \"objects\" array"),
        std::string::npos)
        << result.ErrorOutput;
}

TEST_F(HeadlessModeTest, SoundContentRunsIntoTheGameScene)
{
    const auto result = RunHeadless();
    EXPECT_EQ(result.ExitCode, 0) << result.ErrorOutput;
    EXPECT_NE(result.Output.find("active scene: GameScene"), std::string::npos) << result.Output;
}

TEST_F(HeadlessModeTest, ARunThatEndsWithNoLevelToPlayFails)
{
    // The first level without its customer queue: refused when it loads.
    const fs::path level = Folder / "assets" / "Levels" / "Level000.json";
    // The reading stream is a temporary that is gone after this statement, so the file can be
    // reopened and overwritten below.
    auto json = nlohmann::json::parse(std::ifstream(level));
    json.erase("children");
    std::ofstream(level) << json.dump();
    const auto result = RunHeadless();
    EXPECT_EQ(result.ExitCode, 1) << result.Output << result.ErrorOutput;
    EXPECT_NE(result.ErrorOutput.find("no level is being played"), std::string::npos) << result.ErrorOutput;
}

TEST_F(HeadlessModeTest, ASystemListedTwiceRefusesTheStartWithTheChecksMessage)
{
    const fs::path file = Folder / "assets" / "GameSystemsConfig.json";
    auto config = nlohmann::json::parse(std::ifstream(file));
    config["_alwaysOnSystems"].push_back(config["_alwaysOnSystems"][0]);
    std::ofstream(file) << config.dump(2);
    const auto check = Testing::RunGame("--check-assets --assets '" + (Folder / "assets").string() + "'");
    // An assertion that stops the test, because the lines below cut the message out of this output
    // and would have nothing to cut without it.
    ASSERT_EQ(check.ExitCode, 1);
    const std::string prefix = "asset error: ";
    ASSERT_EQ(check.ErrorOutput.rfind(prefix, 0), 0u) << check.ErrorOutput;
    // Takes the text between the prefix and the first line end. For "asset error: X is listed
    // twice" the prefix is 13 characters and the line end is at 30, so 17 characters are kept.
    const std::string message =
        check.ErrorOutput.substr(prefix.size(), check.ErrorOutput.find('\n') - prefix.size());
    EXPECT_NE(message.find("is listed twice"), std::string::npos) << message;

    const auto result = RunHeadless();
    EXPECT_NE(result.ExitCode, 0);
    // The two streams are joined because only the wording has to match the check's, not the stream
    // it is written to.
    EXPECT_NE((result.Output + result.ErrorOutput).find(message), std::string::npos)
        << message << "\n---\n"
        << result.Output << result.ErrorOutput;
}

} // namespace
