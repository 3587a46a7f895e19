// --headless --autoplay as a runner meets it: the built-in player plays the whole catalogue
// through, each win recorded in the save as a player's would be, one line per thing that
// happens and one summary per level; a level it cannot win stops the run with a failing code.
#include "Support/Command.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct CatalogueEntry
{
    std::string Name;
    int Target = 0;
};

Json ReadJson(const fs::path& file)
{
    std::ifstream stream(file);
    return Json::parse(stream);
}

void WriteJson(const fs::path& file, const Json& json)
{
    std::ofstream(file) << json.dump(2);
}

// The catalogue of an assets folder, by level order.
std::vector<CatalogueEntry> Catalogue(const fs::path& assets)
{
    Json levels = ReadJson(assets / "Configurations" / "LevelConfiguration.json")["_levelSpecifications"];
    std::sort(levels.begin(), levels.end(),
              [](const Json& a, const Json& b)
              { return a["LevelOrder"].get<int>() < b["LevelOrder"].get<int>(); });
    std::vector<CatalogueEntry> entries;
    for (const Json& level : levels)
    {
        entries.push_back({level["LevelName"].get<std::string>(), level["TargetDeliveryCount"].get<int>()});
    }
    return entries;
}

struct Summary
{
    std::string Level;
    std::string Outcome;
    int Deliveries = 0;
    double Simulated = 0.0;
};

// "Level003: won, 4 deliveries, 20.8 s simulated, seed 7"
std::vector<Summary> Summaries(const std::string& output)
{
    static const std::regex line(
        R"(^(\w+): (won|lost \([a-z ]+\)), (\d+) deliveries, ([0-9.]+) s simulated, seed (\d+)$)");
    std::vector<Summary> found;
    std::istringstream stream(output);
    std::string text;
    std::smatch match;
    while (std::getline(stream, text))
    {
        if (std::regex_match(text, match, line))
        {
            found.push_back({match[1], match[2], std::stoi(match[3]), std::stod(match[4])});
        }
    }
    return found;
}

// The progress lines of one level: "Level003    12.50 s  cup 3 released at LeftGate".
std::vector<std::pair<double, std::string>> ProgressOf(const std::string& output, const std::string& level)
{
    const std::regex line("^" + level + R"( +([0-9.]+) s  (.+)$)");
    std::vector<std::pair<double, std::string>> found;
    std::istringstream stream(output);
    std::string text;
    std::smatch match;
    while (std::getline(stream, text))
    {
        if (std::regex_match(text, match, line))
        {
            found.emplace_back(std::stod(match[1]), match[2]);
        }
    }
    return found;
}

class AutoplayModeTest : public ::testing::Test
{
protected:
    std::string Folders(const fs::path& assets = Testing::RealAssets()) const
    {
        return " --assets '" + assets.string() + "' --data-dir '" + (Folder / "data").string() + "'";
    }
    // The saved record as --dump-save prints it.
    Json SavedRecord() const
    {
        const auto dump = Testing::RunGame("--dump-save --data-dir '" + (Folder / "data").string() + "'");
        EXPECT_EQ(dump.ExitCode, 0) << dump.ErrorOutput;
        return Json::parse(dump.Output);
    }
    static std::vector<std::string> Progressed(const Json& record)
    {
        std::vector<std::string> levels;
        for (const Json& entry : record["levelProgresses"])
        {
            levels.push_back(entry["levelName"]["value"].get<std::string>());
        }
        return levels;
    }
    // A copy of the game's content to spoil.
    fs::path CopyOfAssets() const
    {
        fs::copy(Testing::RealAssets(), Folder / "assets", fs::copy_options::recursive);
        return Folder / "assets";
    }

    Testing::TemporaryDirectory Folder;
};

TEST_F(AutoplayModeTest, WinsEveryCatalogueLevelInOrderAndTheSaveRecordsEachWin)
{
    const auto catalogue = Catalogue(Testing::RealAssets());
    ASSERT_GE(catalogue.size(), 2u);
    const auto run = Testing::RunGame("--headless --autoplay --all-levels --speed 20" + Folders());
    EXPECT_EQ(run.ExitCode, 0) << run.Output << run.ErrorOutput;

    const auto summaries = Summaries(run.Output);
    ASSERT_EQ(summaries.size(), catalogue.size()) << run.Output;
    for (std::size_t i = 0; i < catalogue.size(); ++i)
    {
        EXPECT_EQ(summaries[i].Level, catalogue[i].Name) << run.Output;
        EXPECT_EQ(summaries[i].Outcome, "won") << run.Output;
        EXPECT_GE(summaries[i].Deliveries, catalogue[i].Target) << summaries[i].Level;
        // Each level tells its story in game time: cups come, are delivered, and it is won.
        const auto progress = ProgressOf(run.Output, catalogue[i].Name);
        ASSERT_FALSE(progress.empty()) << catalogue[i].Name;
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end(),
                                   [](const auto& a, const auto& b) { return a.first < b.first; }))
            << catalogue[i].Name;
        auto count = [&](const std::string& what)
        {
            return std::count_if(progress.begin(), progress.end(),
                                 [&](const auto& line)
                                 { return line.second.find(what) != std::string::npos; });
        };
        EXPECT_GE(count(" spawned on "), catalogue[i].Target) << catalogue[i].Name;
        EXPECT_EQ(count("delivery "), summaries[i].Deliveries) << catalogue[i].Name;
        EXPECT_EQ(count("victory after "), 1) << catalogue[i].Name;
        EXPECT_EQ(count("crashed"), 0) << catalogue[i].Name;
        EXPECT_NEAR(progress.back().first, summaries[i].Simulated, 0.06) << catalogue[i].Name;
    }

    // Every win but the last one's moved the selection on; winning the last records nothing.
    const Json record = SavedRecord();
    std::vector<std::string> expected;
    for (std::size_t i = 0; i + 1 < catalogue.size(); ++i)
    {
        expected.push_back(catalogue[i].Name);
    }
    EXPECT_EQ(Progressed(record), expected);
    EXPECT_EQ(record["selectedLevelToPlay"]["value"], catalogue.back().Name);
}

TEST_F(AutoplayModeTest, OneLevelIsPlayedFromItsSelectionAndItsWinSaved)
{
    const auto catalogue = Catalogue(Testing::RealAssets());
    ASSERT_GE(catalogue.size(), 2u);
    const auto run = Testing::RunGame("--headless --autoplay --level " + catalogue[1].Name + Folders());
    EXPECT_EQ(run.ExitCode, 0) << run.Output << run.ErrorOutput;
    const auto summaries = Summaries(run.Output);
    ASSERT_EQ(summaries.size(), 1u) << run.Output;
    EXPECT_EQ(summaries[0].Level, catalogue[1].Name);
    EXPECT_EQ(summaries[0].Outcome, "won");
    const Json record = SavedRecord();
    EXPECT_EQ(Progressed(record), std::vector<std::string>{catalogue[1].Name});
    EXPECT_EQ(record["selectedLevelToPlay"]["value"], catalogue[2 % catalogue.size()].Name);
}

TEST_F(AutoplayModeTest, ASeedReplaysARunLineForLineAndAnUnseededRunSaysItsSeed)
{
    auto play = [this](const std::string& seed, const std::string& data)
    {
        return Testing::RunGame("--headless --autoplay --level Level009" + seed + " --assets '" +
                                Testing::RealAssets().string() + "' --data-dir '" + (Folder / data).string() +
                                "'");
    };
    const auto first = play(" --seed 7", "a");
    const auto second = play(" --seed 7", "b");
    EXPECT_EQ(first.ExitCode, 0) << first.ErrorOutput;
    EXPECT_EQ(first.Output, second.Output);
    ASSERT_EQ(Summaries(first.Output).size(), 1u) << first.Output;
    EXPECT_NE(first.Output.find(", seed 7\n"), std::string::npos);

    // Without --seed one is drawn, logged and printed; giving it back replays the run.
    const auto drawn = play("", "c");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(drawn.Output, match, std::regex(R"(, seed (\d+)\n)"))) << drawn.Output;
    EXPECT_NE(drawn.ErrorOutput.find("Random seed " + match[1].str()), std::string::npos)
        << drawn.ErrorOutput;
    const auto replay = play(" --seed " + match[1].str(), "d");
    EXPECT_EQ(replay.Output, drawn.Output);
}

// The second level's objects of a copy of the content that carry `member` (an override of one
// of its placed templates); each is handed to `spoil`. Returns the second level's name.
template <class Spoil>
std::string SpoilSecondLevel(const fs::path& assets, const std::string& member, Spoil spoil)
{
    const auto catalogue = Catalogue(assets);
    const fs::path level = assets / "Levels" / (catalogue[1].Name + ".json");
    Json content = ReadJson(level);
    bool spoiled = false;
    const Json::json_pointer pointer(member);
    for (Json& group : content["children"])
    {
        if (!group.contains("children"))
        {
            continue;
        }
        for (Json& child : group["children"])
        {
            if (child.contains(pointer))
            {
                spoil(child[pointer]);
                spoiled = true;
            }
        }
    }
    EXPECT_TRUE(spoiled) << "the second level has no " << member << " to spoil any more";
    WriteJson(level, content);
    return catalogue[1].Name;
}

TEST_F(AutoplayModeTest, ALevelTheGameRefusesEndsTheRunWithTheAssetChecksFinding)
{
    // The second level's switch leads only to the bin: no cup can reach the counter, so the game
    // refuses the level when the first one's win selects it, as the asset check does.
    const fs::path assets = CopyOfAssets();
    const auto catalogue = Catalogue(assets);
    SpoilSecondLevel(assets, "/overrides/Path/ConnectedPaths",
                     [](Json& connected) {
                         connected = Json::array({{{"ref", "Paths/ToBin"}}});
                     });

    const auto check = Testing::RunGame("--check-assets --assets '" + assets.string() + "'");
    ASSERT_EQ(check.ExitCode, 1) << check.Output << check.ErrorOutput;
    const std::string prefix = "asset error: ";
    ASSERT_EQ(check.ErrorOutput.rfind(prefix, 0), 0u) << check.ErrorOutput;
    const std::string finding =
        check.ErrorOutput.substr(prefix.size(), check.ErrorOutput.find('\n') - prefix.size());
    EXPECT_EQ(finding.rfind("Levels/" + catalogue[1].Name + ".json: ", 0), 0u) << finding;

    const auto run = Testing::RunGame("--headless --autoplay --all-levels --speed 20" + Folders(assets));
    EXPECT_EQ(run.ExitCode, 1) << run.Output << run.ErrorOutput;
    const auto summaries = Summaries(run.Output);
    ASSERT_EQ(summaries.size(), 1u) << run.Output;
    EXPECT_EQ(summaries[0].Outcome, "won");
    const std::string all = run.Output + run.ErrorOutput;
    EXPECT_NE(all.find("No level to play: " + finding), std::string::npos) << finding << "\n---\n" << all;
    EXPECT_NE(all.find("no level started after " + catalogue[0].Name), std::string::npos) << all;
    const Json record = SavedRecord();
    EXPECT_EQ(Progressed(record), std::vector<std::string>{catalogue[0].Name});
    EXPECT_EQ(record["selectedLevelToPlay"]["value"], catalogue[1].Name);
}

TEST_F(AutoplayModeTest, ALevelItsCupsCannotFinishInTimeTimesOutAndEndsTheRun)
{
    // The second level's switch holds each cup for ten minutes (the longest wait content may ask for) before
    // it offers a way on.
    const fs::path assets = CopyOfAssets();
    const auto catalogue = Catalogue(assets);
    SpoilSecondLevel(assets, "/overrides/CoffeePathSwitchZone",
                     [](Json& zone) { zone["_waitDuration"] = 600; });

    const auto run = Testing::RunGame("--headless --autoplay --all-levels --speed 20" + Folders(assets));
    EXPECT_EQ(run.ExitCode, 1) << run.Output << run.ErrorOutput;
    const auto summaries = Summaries(run.Output);
    ASSERT_EQ(summaries.size(), 2u) << run.Output;
    EXPECT_EQ(summaries[0].Outcome, "won");
    EXPECT_EQ(summaries[1].Level, catalogue[1].Name);
    EXPECT_EQ(summaries[1].Outcome, "lost (timed out)");
    EXPECT_EQ(summaries[1].Deliveries, 0);
    EXPECT_GE(summaries[1].Simulated, 180.0);
    const Json record = SavedRecord();
    EXPECT_EQ(Progressed(record), std::vector<std::string>{catalogue[0].Name});
    EXPECT_EQ(record["selectedLevelToPlay"]["value"], catalogue[1].Name);
}

TEST_F(AutoplayModeTest, ACrashLosesTheLevelAndEndsTheRun)
{
    // The first level gets a second belt across the first, both blind from the start and fed
    // at once: their cups meet on the crossing before any button shows.
    const fs::path assets = CopyOfAssets();
    const fs::path configuration = assets / "Configurations" / "LevelConfiguration.json";
    Json catalogue = ReadJson(configuration);
    Json* first = nullptr;
    for (Json& entry : catalogue["_levelSpecifications"])
    {
        if (first == nullptr || entry["LevelOrder"].get<int>() < (*first)["LevelOrder"].get<int>())
        {
            first = &entry;
        }
    }
    ASSERT_NE(first, nullptr);
    (*first)["SpawnType"] = "Simultaneously";
    const std::string name = (*first)["LevelName"].get<std::string>();
    WriteJson(configuration, catalogue);
    const fs::path level = assets / "Levels" / (name + ".json");
    Json content = ReadJson(level);
    Json counter;
    for (Json& group : content["children"])
    {
        if (group.value("name", "") != "Paths")
        {
            continue;
        }
        Json& line = group["children"][0]["overrides"];
        line["Path"]["waypointTypes"][0] = "WayToExit";
        const Json start = line["Spline"]["_waypoints"][0]["position"];
        const float z = start[2].get<float>() - 2.0f;
        const float x = start[0].get<float>();
        group["children"].push_back(
            {{"template", "Prefabs/Belt"},
             {"name", "Across"},
             {"overrides",
              {{"Spline",
                {{"_waypoints",
                  {{{"position", {x - 2.0f, 0.05f, z}}}, {{"position", {x + 3.0f, 0.05f, z}}}}}}},
               {"Path", {{"Type", "Entry"}, {"waypointTypes", {"WayToExit", "Continue"}}}}}}});
        // A counter of its own where it ends, so the level is one the game plays.
        counter = {{"template", "Prefabs/Exit"},
                   {"name", "AcrossCounter"},
                   {"transform", {{"position", {x + 3.0f, 0.05f, z}}}}};
    }
    ASSERT_FALSE(counter.is_null()) << "the first level has no Paths group any more";
    content["children"].push_back(counter);
    WriteJson(level, content);

    const auto run = Testing::RunGame("--headless --autoplay --all-levels --speed 10" + Folders(assets));
    EXPECT_EQ(run.ExitCode, 1) << run.Output << run.ErrorOutput;
    const auto summaries = Summaries(run.Output);
    ASSERT_EQ(summaries.size(), 1u) << run.Output;
    EXPECT_EQ(summaries[0].Level, name);
    EXPECT_EQ(summaries[0].Outcome, "lost (crash)");
    EXPECT_NE(run.Output.find("crashed"), std::string::npos) << run.Output;
    EXPECT_TRUE(Progressed(SavedRecord()).empty());
}

} // namespace
