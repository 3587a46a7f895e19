// --headless as a runner meets it: a game whose scene cannot load does not pretend
// to have run; it stops with the asset error and a failing exit code.
#include "Support/Command.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

class HeadlessModeTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::copy(Testing::RealAssets(), Folder / "assets", fs::copy_options::recursive); }

    Testing::CommandResult RunHeadless() const
    {
        return Testing::RunGame("--headless --frames 120 --assets '" + (Folder / "assets").string() +
                                "' --data-dir '" + (Folder / "data").string() + "'");
    }

    Testing::TemporaryDirectory Folder;
};

TEST_F(HeadlessModeTest, AGameSceneThatFailsToLoadEndsTheRunWithTheAssetError)
{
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

} // namespace
