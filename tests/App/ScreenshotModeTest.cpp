// --screenshot as a user runs it with no display, and the window mode's answer when
// there is no display to open it on; and --screenshot --in-window where there is a display
// (the WindowScreenshotTest cases, run under Xvfb by their own ctest entry).
#include "Engine/Render/ImageFile.h"
#include "Support/Command.h"
#include "Support/DeviceChecks.h"
#include "Support/EngineFixture.h"
#include "Support/ScopedDeviceChoice.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace
{

// The test run may have a display; these runs must not.
constexpr const char* NoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY ";

TEST(ScreenshotModeTest, WritesAPortraitPictureOfTheCounterWithoutADisplay)
{
    Testing::TemporaryDirectory folder;
    const std::filesystem::path file = folder.Path() / "counter.png";
    const std::string command = std::string(NoDisplay) + LATTE_GAME_BINARY + " --screenshot '" +
                                file.string() + "' --at 0.5 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto picture = Engine::Render::LoadImageFile(file);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 540);
    EXPECT_EQ(picture->Height(), 960);
    std::set<std::uint32_t> colours;
    for (const glm::u8vec4 pixel : picture->Pixels())
    {
        colours.insert(static_cast<std::uint32_t>(pixel.r) << 16 | static_cast<std::uint32_t>(pixel.g) << 8 |
                       pixel.b);
    }
    EXPECT_GE(colours.size(), 3u);
}

TEST(ScreenshotModeTest, ChangesNoSavedFileUnlessADataDirIsNamed)
{
    Testing::TemporaryDirectory home;
    const std::filesystem::path file = home.Path() / "shot.png";
    const std::string command = "XDG_DATA_HOME='" + home.Path().string() + "' " + NoDisplay +
                                LATTE_GAME_BINARY + " --screenshot '" + file.string() +
                                "' --at 0 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(home.Path() / "latte-line"));
}

TEST(ScreenshotModeTest, RefusesALevelTheCatalogueLacks)
{
    Testing::TemporaryDirectory folder;
    const std::filesystem::path file = folder.Path() / "shot.png";
    const auto result = Testing::RunGame("--screenshot '" + file.string() + "' --level Level999 --at 1");
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_NE(result.ErrorOutput.find("Level999 is not in the level catalogue"), std::string::npos)
        << result.ErrorOutput;
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(ScreenshotModeTest, APictureOfAGameWithNoLevelToPlayIsWrittenAndTheRunFails)
{
    Testing::TemporaryDirectory folder;
    std::filesystem::copy(Testing::RealAssets(), folder.Path() / "assets",
                          std::filesystem::copy_options::recursive);
    // Level000 without its customer queue: refused when it loads.
    const std::filesystem::path level = folder.Path() / "assets" / "Levels" / "Level000.json";
    auto json = nlohmann::json::parse(std::ifstream(level));
    json.erase("children");
    std::ofstream(level) << json.dump();
    const std::filesystem::path file = folder.Path() / "shot.png";
    const auto result =
        Testing::RunGame("--screenshot '" + file.string() + "' --level Level000 --at 1 --assets '" +
                         (folder.Path() / "assets").string() + "'");
    EXPECT_EQ(result.ExitCode, 1) << result.Output << result.ErrorOutput;
    EXPECT_NE(result.ErrorOutput.find("no level is being played"), std::string::npos) << result.ErrorOutput;
    EXPECT_TRUE(std::filesystem::exists(file)) << "the picture shows what the run came to";
}

TEST(ScreenshotModeTest, InAWindowWithoutADisplaySaysSoAndWritesNothing)
{
    Testing::TemporaryDirectory folder;
    const std::filesystem::path file = folder.Path() / "shot.png";
    const std::string errors = (folder.Path() / "errors.txt").string();
    const std::string command = std::string(NoDisplay) + LATTE_GAME_BINARY + " --screenshot '" +
                                file.string() + "' --at 1 --in-window >/dev/null 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::ifstream stream(errors);
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(file));
}

// The same moment of a level written off screen and by each device a window can pick: our fill
// into the window's surface shows the off-screen picture (within the step or two by which SDL's
// blend of half-clear particles rounds apart in a surface without alpha); GL rasterises and
// samples edges its own way, so a thin seam along them may differ, and nothing more.
TEST(WindowScreenshotTest, EachDeviceOfTheWindowDrawsTheMomentTheOffscreenScreenshotShows)
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "no display";
    }
    Testing::TemporaryDirectory folder;
    // The moment, written by the run as `name`.png, with `extra` on its command line; returns the
    // picture and the run's output.
    const auto shoot = [&](const std::string& name, const std::string& extra)
    {
        const std::filesystem::path file = folder.Path() / (name + ".png");
        const auto result = Testing::RunGame("--screenshot '" + file.string() +
                                             "' --at 1.5 --level Level002 --seed 5 --data-dir '" +
                                             folder.Path().string() + "'" + extra);
        EXPECT_EQ(result.ExitCode, 0) << name << ": " << result.ErrorOutput;
        return std::pair{Engine::Render::LoadImageFile(file), result.Output};
    };
    const auto offscreen = shoot("offscreen", "").first;
    ASSERT_NE(offscreen, nullptr);
    struct Case
    {
        const char* Renderer;
        const char* Describes; // the device, as the run's line names it
        double MostDiffering;  // share of the picture's pixels
    };
    for (const Case& device :
         {Case{"software", "software, into the window's surface", 0.0}, Case{"gpu", "opengl", 0.03}})
    {
        SCOPED_TRACE(device.Renderer);
        Testing::ScopedDeviceChoice choice(device.Renderer);
        const auto [picture, says] = shoot(device.Renderer, " --in-window");
        ASSERT_NE(picture, nullptr);
        if (says.find(device.Describes) == std::string::npos)
        {
            // The gpu choice on a machine without GL: the window fell back to its surface.
            ASSERT_STREQ(device.Renderer, "gpu") << says;
            GTEST_SKIP() << "no accelerated renderer here: " << says;
        }
        ASSERT_EQ(picture->Width(), offscreen->Width());
        ASSERT_EQ(picture->Height(), offscreen->Height());
        int differing = 0;
        for (std::size_t i = 0; i < picture->Pixels().size(); ++i)
        {
            differing += Testing::DiffersBeyond(picture->Pixels()[i], offscreen->Pixels()[i], 3) ? 1 : 0;
        }
        EXPECT_LE(differing,
                  static_cast<int>(device.MostDiffering * static_cast<double>(picture->Pixels().size())))
            << says;
    }
}

TEST(PlayModeTest, WithoutADisplaySaysSoInOneLineAndLetsTheBuiltInPlayerPlayHeadless)
{
    Testing::TemporaryDirectory dataDir;
    const std::string errors = (dataDir.Path() / "errors.txt").string();
    const std::string output = (dataDir.Path() / "output.txt").string();
    const std::string command = std::string(NoDisplay) + LATTE_GAME_BINARY + " --data-dir '" +
                                dataDir.Path().string() + "' >'" + output + "' 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream stream(errors);
    std::string first;
    std::string line;
    std::getline(stream, first);
    EXPECT_NE(first.find("no display"), std::string::npos) << first;
    EXPECT_NE(first.find("--headless"), std::string::npos) << first;
    // Nothing else goes wrong: the rest of standard error is the log's information lines.
    while (std::getline(stream, line))
    {
        EXPECT_NE(line.find("[info]"), std::string::npos) << line;
    }
    // The new player's selected level, played to its victory.
    std::ifstream played(output);
    std::string text((std::istreambuf_iterator<char>(played)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Level000: won"), std::string::npos) << text;
}

} // namespace
