// --check-assets as a content author meets it: the real content passes, and a copy of
// it broken in one way at a time fails with one message that names the file (as it
// is on disk) and, where there is one, the JSON pointer of the fault.
#include "Engine/Assets/FieldReader.h"
#include "Support/Command.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Engine::Json;

// The single quotes keep a path with spaces together as one argument, so a root passed in here
// must not contain a single quote itself.
Testing::CommandResult CheckAssets(const fs::path& root)
{
    return Testing::RunGame("--check-assets --assets '" + root.string() + "'");
}

// Rewrites one JSON file in place: parse all of it, let `edit` change the parsed value, then write
// it back indented by two spaces. The file must exist and hold valid JSON. Otherwise the parse
// throws, which fails the test before anything has been written.
void EditJson(const fs::path& file, const std::function<void(Json&)>& edit)
{
    Json content;
    {
        // The inner block closes the reading stream before the same file is opened for writing
        // below, which truncates it.
        std::ifstream stream(file);
        content = Json::parse(stream);
    }
    edit(content);
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed to
    // disk before a caller starts the game on the folder.
    std::ofstream(file) << content.dump(2);
}

// A tree broken in one way, and the pieces its one message must contain.
struct BrokenTree
{
    // Becomes the last part of the test's name, so it has to be unique among the trees and made of
    // letters and digits only.
    const char* Name;
    // Runs after SetUp has copied the real content to `root`. `outside` is a folder beside it, for
    // the cases that link out of the tree.
    std::function<void(const fs::path& root, const fs::path& outside)> Break;
    // Each piece is searched for on its own, in no set order, so the wording between the pieces
    // can change without breaking the test.
    std::vector<std::string> Message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BrokenTree's namespace.
// Without it, a failing case would show the raw bytes of the struct.
void PrintTo(const BrokenTree& tree, std::ostream* os)
{
    *os << tree.Name;
}

// The TEST_F cases share this fixture for its copied tree. They have no parameter, so GetParam may
// be called from TEST_P bodies only.
class CheckAssetsModeTest : public ::testing::TestWithParam<BrokenTree>
{
protected:
    void SetUp() override
    {
        // The folder's name matters: the case with the linked folder expects "assets/Extras" in
        // its message.
        Root = Folder / "assets";
        // Without the recursive option only the files directly in the top folder would be copied,
        // and none of the subfolders that the cases edit.
        fs::copy(Testing::RealAssets(), Root, fs::copy_options::recursive);
        Outside = Folder / "elsewhere";
        fs::create_directories(Outside);
        // Well-formed JSON under an acceptable name, so a link to it is at fault only for where it
        // leads.
        std::ofstream(Outside / "Secret.json") << R"({"name": "Secret"})";
    }

    // GoogleTest builds a new fixture object for each test, so every test damages a copy of its
    // own and none sees another's changes.
    Testing::TemporaryDirectory Folder;
    fs::path Root;
    fs::path Outside;
};

TEST_F(CheckAssetsModeTest, TheRealContentPasses)
{
    const auto result = CheckAssets(Testing::RealAssets());
    EXPECT_EQ(result.ExitCode, 0) << result.ErrorOutput;
    EXPECT_NE(result.Output.find("assets OK"), std::string::npos) << result.Output;
    // And so does a faithful copy, which the broken trees below start from.
    EXPECT_EQ(CheckAssets(Root).ExitCode, 0) << CheckAssets(Root).ErrorOutput;
}

TEST_P(CheckAssetsModeTest, ABrokenTreeFailsWithOneMessageNamingTheFault)
{
    GetParam().Break(Root, Outside);
    const auto result = CheckAssets(Root);
    EXPECT_EQ(result.ExitCode, 1) << result.Output << result.ErrorOutput;
    // The failure has to go to the error output alone, with nothing on standard output that could
    // read as success.
    EXPECT_EQ(result.Output, "");
    // Counting newlines checks two things: the message ends its line, and one fault does not set
    // off a trail of further complaints.
    EXPECT_EQ(std::count(result.ErrorOutput.begin(), result.ErrorOutput.end(), '\n'), 1)
        << result.ErrorOutput;
    for (const std::string& piece : GetParam().Message)
    {
        EXPECT_NE(result.ErrorOutput.find(piece), std::string::npos)
            << "missing '" << piece << "' in: " << result.ErrorOutput;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Trees, CheckAssetsModeTest,
    ::testing::Values(
        BrokenTree{"MissingGameScene",
                   [](const fs::path& root, const fs::path&)
                   { fs::remove(root / "Scenes" / "GameScene.json"); },
                   {"Scenes/GameScene.json: not found", "'GameScene'"}},
        BrokenTree{"MissingSystemLists",
                   [](const fs::path& root, const fs::path&) { fs::remove(root / "GameSystemsConfig.json"); },
                   {"GameSystemsConfig.json: not found"}},
        BrokenTree{"SystemListedTwice",
                   [](const fs::path& root, const fs::path&)
                   {
                       EditJson(root / "GameSystemsConfig.json",
                                [](Json& config) {
                                    // The new entry goes last, so its index depends on the list's
                                    // length and the expected text stops at the slash. The index 2
                                    // in the other piece is where the real list already has Pool;
                                    // moving Pool there means changing it here.
                                    config["_alwaysOnSystems"].push_back({{"asset", "Systems/Pool"}});
                                });
                   },
                   {"GameSystemsConfig.json: /_alwaysOnSystems/", "Pool",
                    "listed twice: also at /_alwaysOnSystems/2"}},
        BrokenTree{
            "SceneSystemThatIsAlwaysOn",
            [](const fs::path& root, const fs::path&)
            {
                EditJson(root / "GameSystemsConfig.json",
                         [](Json& config)
                         {
                             // Second in the list, whatever follows it.
                             auto& list = config["_gameSceneSystems"];
                             // Inserting before index 1 gives the pointer /_gameSceneSystems/1.
                             // The list needs at least one entry, or begin() + 1 would lie past
                             // its end.
                             list.insert(list.begin() + 1, Json{{"asset", "Systems/GameConfiguration"}});
                         });
            },
            {"GameSystemsConfig.json: /_gameSceneSystems/1: ", "GameConfiguration", "already always on"}},
        BrokenTree{"CataloguedLevelWithoutATemplate",
                   [](const fs::path& root, const fs::path&)
                   { fs::remove(root / "Levels" / "Level000.json"); },
                   {"Configurations/LevelConfiguration.json: /_levelSpecifications/0/LevelName: ", "Level000",
                    "has no template"}},
        BrokenTree{"LevelWithoutItsCustomerQueue",
                   [](const fs::path& root, const fs::path&) {
                       // The file still parses and is still in the catalogue, so the complaint has
                       // to be about what the level holds and not about a missing template.
                       EditJson(root / "Levels" / "Level000.json",
                                [](Json& level) { level.erase("children"); });
                   },
                   {"Levels/Level000.json", "holds no CpiManager"}},
        BrokenTree{"EntryWithoutASystemComponent",
                   [](const fs::path& root, const fs::path&)
                   {
                       // The asset is written before it is listed, so the entry resolves to a real
                       // file and the only fault left is that a Camera is no system component.
                       std::ofstream(root / "Systems" / "Lamp.json")
                           << R"({"name": "Lamp", "components": [{"type": "Camera"}]})";
                       EditJson(root / "GameSystemsConfig.json",
                                [](Json& config) {
                                    // The expected index 1 relies on the real list holding exactly
                                    // one entry before this one is appended.
                                    config["_mainSceneSystems"].push_back({{"asset", "Systems/Lamp"}});
                                });
                   },
                   {"GameSystemsConfig.json: /_mainSceneSystems/1: ", "'Systems/Lamp'", "Lamp.json",
                    "no system component"}},
        BrokenTree{"EmptyLevelCatalogue",
                   [](const fs::path& root, const fs::path&)
                   {
                       // The member stays, as an empty array, so that emptiness is reported and
                       // not a missing member.
                       EditJson(root / "Configurations" / "LevelConfiguration.json",
                                [](Json& catalogue) { catalogue["_levelSpecifications"] = Json::array(); });
                   },
                   {"LevelConfiguration.json: /_levelSpecifications: ", "catalogue is empty"}},
        BrokenTree{"DuplicateLevelNames",
                   [](const fs::path& root, const fs::path&)
                   {
                       EditJson(root / "Configurations" / "LevelConfiguration.json",
                                [](Json& catalogue)
                                {
                                    // Right after the first, however many levels the game has.
                                    Json& levels = catalogue["_levelSpecifications"];
                                    // Entries 0 and 1 now both name Level000. The message is
                                    // expected at the second, /1/LevelName, and refers back to the
                                    // first.
                                    levels.insert(levels.begin() + 1, levels[0]);
                                });
                   },
                   {"LevelConfiguration.json: /_levelSpecifications/1/LevelName: ", "'Level000'", "twice",
                    "/_levelSpecifications/0"}},
        BrokenTree{"NewPlayerRecordWithAnUnknownMember",
                   [](const fs::path& root, const fs::path&)
                   {
                       // Indexing with a key that is not there adds it, which is how the unknown
                       // member gets into the record.
                       EditJson(root / "Configurations" / "NewPlayerData.json",
                                [](Json& asset) { asset["record"]["inventory"]["_gems"] = 3; });
                   },
                   {"NewPlayerData.json: /record/inventory/_gems: ", "unknown member '_gems'"}},
        BrokenTree{"NewPlayerRecordWithAMemberInTheWrongCase",
                   [](const fs::path& root, const fs::path&)
                   {
                       EditJson(root / "Configurations" / "NewPlayerData.json",
                                [](Json& asset)
                                {
                                    asset["record"]["IsTutorialCompleted"] =
                                        asset["record"]["isTutorialCompleted"];
                                    // Erasing has to follow the copy: indexing an erased key would
                                    // add it again with a null value.
                                    asset["record"].erase("isTutorialCompleted");
                                });
                   },
                   {"NewPlayerData.json: /record/IsTutorialCompleted: ", "unknown member"}},
        BrokenTree{"NewPlayerRecordWithAnAmountTooLargeForItsField",
                   [](const fs::path& root, const fs::path&)
                   {
                       // 1e20 is far above 2147483647, the largest 32-bit integer, and does not
                       // fit in 64 bits either, so it cannot be read as a whole number and then
                       // narrowed unnoticed.
                       EditJson(root / "Configurations" / "NewPlayerData.json", [](Json& asset)
                                { asset["record"]["inventory"]["_currencies"]["Coin"] = 1e20; });
                   },
                   {"NewPlayerData.json: /record/inventory/_currencies/Coin: ", "expected a 32-bit integer"}},
        BrokenTree{"NewPlayerRecordNamingAnUncataloguedLevel",
                   [](const fs::path& root, const fs::path&)
                   {
                       // Works only while the catalogue has no Level026. Should one be added, this
                       // case needs another name.
                       EditJson(root / "Configurations" / "NewPlayerData.json", [](Json& asset)
                                { asset["record"]["selectedLevelToPlay"]["value"] = "Level026"; });
                   },
                   {"NewPlayerData.json: /record/selectedLevelToPlay: ", "'Level026'",
                    "not in the level catalogue"}},
        BrokenTree{"ComponentThatItsOwnWakeCheckRefuses",
                   [](const fs::path& root, const fs::path&)
                   {
                       // Does nothing if the copied content already has the folder.
                       fs::create_directories(root / "Prefabs");
                       // The behaviour is the object's only component, so the ParticleSystem it
                       // needs is missing from the object.
                       std::ofstream(root / "Prefabs" / "Puff.json")
                           << R"({"name": "Puff", "components": [{"type": "PoolableParticleBehaviour"}]})";
                   },
                   {"Prefabs/Puff.json: /components/0: object 'Puff': ", "needs a ParticleSystem"}},
        BrokenTree{"FileLinkLeadingOutOfTheFolder",
                   [](const fs::path& root, const fs::path& outside)
                   { fs::create_symlink(outside / "Secret.json", root / "Systems" / "Secret.json"); },
                   {"Systems/Secret.json: symbolic link leads outside the assets folder"}},
        BrokenTree{"FolderLinkLeadingOutOfTheFolder",
                   [](const fs::path& root, const fs::path& outside)
                   { fs::create_directory_symlink(outside, root / "Extras"); },
                   {"assets/Extras: symbolic link leads outside the assets folder"}},
        BrokenTree{"NameWithACharacterAssetNamesDoNotAllow",
                   [](const fs::path& root, const fs::path&)
                   { fs::copy_file(root / "Systems" / "Pool.json", root / "Systems" / "Pool(2).json"); },
                   {"Systems/Pool(2).json: not a valid asset file name"}},
        BrokenTree{"FileThatIsNotJson",
                   [](const fs::path& root, const fs::path&)
                   { std::ofstream(root / "Configurations" / "Notes.txt") << "remember the milk\n"; },
                   {"Configurations/Notes.txt: not a valid asset file name", ".json"}},
        BrokenTree{"EmptyFolder",
                   [](const fs::path& root, const fs::path&)
                   {
                       // The folder is emptied and made again, so the check meets an existing
                       // folder with nothing in it and not a path that is missing.
                       fs::remove_all(root);
                       fs::create_directories(root);
                   },
                   {"holds no content"}}),
    [](const ::testing::TestParamInfo<BrokenTree>& testInfo) { return std::string(testInfo.param.Name); });

// --play: the check, then every catalogued level played by the built-in player. A level whose
// exit trigger is gone is named as not won (the check refuses it too, and the play goes on).
TEST_F(CheckAssetsModeTest, PlayNamesEachLevelTheBuiltInPlayerDoesNotWin)
{
    // Keeps the first two levels, Level000 and Level001, which limits how long the play takes and
    // fixes the "1 of 2" in the summary. The catalogue must have at least two entries.
    EditJson(Root / "Configurations/LevelConfiguration.json",
             [](Json& catalogue)
             {
                 auto& levels = catalogue["_levelSpecifications"];
                 levels.erase(levels.begin() + 2, levels.end());
             });
    EditJson(Root / "Levels" / "Level001.json",
             [](Json& level)
             {
                 int removed = 0;
                 // A std::function, because the lambda calls itself by name to reach exits nested
                 // at any depth.
                 const std::function<void(Json&)> strip = [&](Json& node)
                 {
                     // Leaves are passed over here, since indexing "children" on them below would
                     // add a null member to the level.
                     if (!node.contains("children"))
                     {
                         return;
                     }
                     auto& children = node["children"];
                     // The loop header has no increment because the body moves the iterator: erase
                     // returns the position after the removed child. With children A, Exit, B, the
                     // walk descends into A, removes Exit and lands on B.
                     for (auto child = children.begin(); child != children.end();)
                     {
                         // Children placed without a template give an empty string here and are
                         // kept.
                         const bool exit = child->value("template", "") == "Prefabs/Exit";
                         removed += exit ? 1 : 0;
                         child = exit ? children.erase(child) : (strip(*child), child + 1);
                     }
                 };
                 strip(level);
                 // Guards the edit itself. If the level placed its exit in another way, the
                 // failure would show up here and not as a puzzling result of the play.
                 EXPECT_EQ(removed, 1) << "Level001 places one exit";
             });
    const auto result = Testing::RunGame("--check-assets --play --assets '" + Root.string() + "'");
    EXPECT_EQ(result.ExitCode, 1) << result.Output << result.ErrorOutput;
    // The number of lines is not checked in this test, because the check and the play both report
    // on the same level.
    EXPECT_NE(
        result.ErrorOutput.find("Levels/Level001.json: /children: Level001: the level has no exit trigger"),
        std::string::npos)
        << result.ErrorOutput;
    // Shows that the play went ahead although the check had already refused the level.
    EXPECT_NE(result.ErrorOutput.find("not won: Level001: "), std::string::npos) << result.ErrorOutput;
    // Level000 was left as it is, so the built-in player has to win it. This rules out a play that
    // fails every level.
    EXPECT_EQ(result.ErrorOutput.find("not won: Level000"), std::string::npos) << result.ErrorOutput;
    EXPECT_NE(result.ErrorOutput.find("play check: 1 of 2 levels not won"), std::string::npos)
        << result.ErrorOutput;
}

TEST_F(CheckAssetsModeTest, ABadNameIsNotCalledLeavingTheFolder)
{
    fs::copy_file(Root / "Systems" / "Pool.json", Root / "Systems" / "Pool#.json");
    const auto result = CheckAssets(Root);
    // Without this, the two searches below would also pass if the file had been accepted and
    // nothing printed.
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.ErrorOutput.find("leaves"), std::string::npos) << result.ErrorOutput;
    EXPECT_EQ(result.ErrorOutput.find("outside"), std::string::npos) << result.ErrorOutput;
}

// Needs no copy of the real content. The folder holds a single prefab, with no scenes and no
// system lists, and still the one line printed must be about the prefab's bad field.
TEST(CheckAssetsCommandTest, PrintsOneLineNamingFileAndPointerAndFails)
{
    const Testing::TemporaryDirectory folder;
    const fs::path& root = folder.Path();
    fs::create_directories(root / "Prefabs");
    // The field is known but has the wrong type, text in place of a number, so the pointer has to
    // lead through the component's index to the field.
    std::ofstream(root / "Prefabs" / "Lamp.json")
        << R"({"components": [{"type": "Camera", "fieldOfView": "wide"}]})";

    const auto result = CheckAssets(root);
    EXPECT_NE(result.ExitCode, 0);
    EXPECT_EQ(result.Output, "");
    EXPECT_EQ(std::count(result.ErrorOutput.begin(), result.ErrorOutput.end(), '\n'), 1)
        << result.ErrorOutput;
    EXPECT_NE(result.ErrorOutput.find("Lamp.json: /components/0/fieldOfView: expected a number"),
              std::string::npos)
        << result.ErrorOutput;
}

} // namespace
