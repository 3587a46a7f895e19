// The level validator over small levels broken one way each: every finding names the level
// file, the pointer of the member an author edits (in the level when the level writes it, at the
// placed template when the value comes from there) and what to change. A sound level has no
// finding; agents too fast for the project's fixed step are refused by the build itself.
#include "Game/Level/Scripts/LevelValidator.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Log/Log.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/OrvikLevelBehaviourBase.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{

// A level behaviour of the studio's kind that is not the game's own.
class OtherLevelBehaviour : public Orvik::OrvikGameCycle::Runtime::Scripts::OrvikLevelBehaviourBase
{
};

} // namespace

// Registering the type lets a level file name it in its components, as the OtherLevelBehaviour
// level does. The macro stands between the two anonymous namespaces, so it expands at global
// scope.
LATTE_REGISTER_COMPONENT(OtherLevelBehaviour)

namespace
{

namespace fs = std::filesystem;
using Game::Level::Data::LevelSpecification;
using Game::Level::Scripts::Configuration::LevelConfiguration;
using Game::Scripts::Level::LevelFinding;
using Game::Scripts::Level::LevelValidator;
using SpawnType = LevelSpecification::CoffeeSpawnType;
using Severity = LevelFinding::Severity;

// A small asset tree of its own, so the findings do not depend on the game's real levels.
fs::path Fixtures()
{
    return Testing::TestData() / "LevelValidation";
}

// A catalogue holding just `level`, with the rule and target the case needs.
LevelConfiguration CatalogueFor(const std::string& level, SpawnType rule, int target)
{
    // One entry at order 0 with a spawn interval of 5 seconds; only the name, the rule and the
    // target differ between cases.
    return LevelConfiguration(
        {LevelSpecification(0, Game::Scripts::Level::LevelId(level), 5.0f, rule, target)});
}

// Runs the validator in the application's active scene. It builds the level there to inspect it,
// so the tests also count what is left in the scene afterwards.
class LevelValidatorTest : public Testing::EngineFixture
{
protected:
    fs::path AssetsRoot() const override { return Fixtures(); }

    // A null catalogue limits the check to the layout. The template is named without its
    // extension, while the findings give the file with ".json".
    std::vector<LevelFinding> FindProblems(const std::string& level, const LevelConfiguration* catalogue)
    {
        return LevelValidator::FindProblems(App->Assets(), App->Assets().GetTemplate("Levels/" + level),
                                            catalogue, *App->Scenes().ActiveScene());
    }
    // Counts root objects only, which is enough here: a level comes in under one root, so a level
    // left behind would show as 1.
    std::size_t ObjectsInScene() const { return App->Scenes().ActiveScene()->RootObjects().size(); }
};

TEST_F(LevelValidatorTest, ASoundLevelHasNoFindingUnderEveryRuleItsPathsServe)
{
    const LevelConfiguration catalogue = CatalogueFor("Sound", SpawnType::Random, 2);
    EXPECT_TRUE(FindProblems("Sound", &catalogue).empty());
    // FindProblems() returns the findings and Check() throws on one, so a sound level has to pass
    // both ways.
    EXPECT_NO_THROW(LevelValidator::Check(App->Assets(), App->Assets().GetTemplate("Levels/Sound"),
                                          &catalogue, *App->Scenes().ActiveScene()));
    EXPECT_EQ(ObjectsInScene(), 0u) << "checking leaves nothing behind";
}

// One case of the parameterised test: a level, the catalogue entry it is checked against, and the
// single finding expected. Here Text is the complete text, so a change of wording in the validator
// has to be made in the list below too.
struct BrokenLevel
{
    const char* Level;
    std::optional<SpawnType> Rule; // none: the catalogue does not list the level
    // The delivery target of the catalogue entry; not used when Rule is empty.
    int Target;
    Severity Kind;
    // JSON pointer within the level file. It is empty when the finding is about the file as a
    // whole, as for a level the catalogue does not list.
    const char* Pointer;
    const char* Text;
};

// The test framework finds this by argument-dependent lookup and prints the level's name for a
// parameter. Without it, it would dump the bytes of the struct.
void PrintTo(const BrokenLevel& level, std::ostream* os)
{
    *os << level.Level;
}

class BrokenLevelTest : public LevelValidatorTest, public ::testing::WithParamInterface<BrokenLevel>
{
};

// Expects exactly one finding for each level, then runs Check() over the same level and expects
// its exception to carry the same message. A level with a second mistake would fail here, so each
// file must be broken in one way only.
TEST_P(BrokenLevelTest, HasOneFindingNamingTheFileTheMemberAndTheFix)
{
    const BrokenLevel& broken = GetParam();
    // Without a rule the catalogue lists only "Other". It has to be a real catalogue: a null one
    // would skip the catalogue checks, and the missing entry would never be reported.
    const LevelConfiguration catalogue = broken.Rule ? CatalogueFor(broken.Level, *broken.Rule, broken.Target)
                                                     : CatalogueFor("Other", SpawnType::Random, 1);
    const std::vector<LevelFinding> findings = FindProblems(broken.Level, &catalogue);
    // All messages are collected first, so that a wrong count prints what was actually found.
    std::string all;
    for (const LevelFinding& finding : findings)
    {
        all += finding.Message() + "\n";
    }
    // Asserted, since everything below reads findings[0].
    ASSERT_EQ(findings.size(), 1u) << all;
    EXPECT_EQ(findings[0].File, "Levels/" + std::string(broken.Level) + ".json");
    EXPECT_EQ(findings[0].Pointer, broken.Pointer);
    EXPECT_EQ(findings[0].Text, broken.Text);
    EXPECT_EQ(findings[0].Kind, broken.Kind);
    EXPECT_EQ(ObjectsInScene(), 0u);

    // The asset check reports the same line.
    try
    {
        LevelValidator::Check(App->Assets(), App->Assets().GetTemplate("Levels/" + std::string(broken.Level)),
                              &catalogue, *App->Scenes().ActiveScene());
        // Records the failure without leaving the test, so the scene is still checked below.
        ADD_FAILURE() << "the check passed";
    }
    catch (const Engine::AssetException& error)
    {
        EXPECT_EQ(std::string(error.what()), findings[0].Message());
    }
    // Check() left by an exception, and the level it built must be gone all the same.
    EXPECT_EQ(ObjectsInScene(), 0u);
}

// Where a list is too long, the pointer names the first entry too many: 3 types on 2 waypoints
// gives waypointTypes/2. Where the value comes from a prefab, the pointer stops at the placed
// object and the text names the prefab. Sound appears four times, each time made wrong by its
// catalogue entry alone: for instance 3 deliveries against its 2 customers.
INSTANTIATE_TEST_SUITE_P(
    Levels, BrokenLevelTest,
    ::testing::Values(
        BrokenLevel{"TypesPastTheWaypoints", SpawnType::Random, 2, Severity::Broken,
                    "/children/1/children/0/overrides/Path/waypointTypes/2",
                    "TypesPastTheWaypoints: path 'Main' has 3 waypointTypes, but its spline has 2 waypoints; "
                    "remove the types past the last waypoint or add waypoints"},
        BrokenLevel{
            "TypesFromTheTemplate", SpawnType::Random, 2, Severity::Broken, "/children/1/children/2",
            "TypesFromTheTemplate: path 'Short' has 2 waypointTypes, but its spline has one waypoint; "
            "remove the types past the last waypoint or add waypoints (the value comes from "
            "Prefabs/Lane.json; override it here)"},
        BrokenLevel{
            "WaitForExitAtTheEnd", SpawnType::Random, 2, Severity::Broken,
            "/children/1/children/0/overrides/Path/waypointTypes/1",
            "WaitForExitAtTheEnd: path 'Main' ends in WaitForExit, which switches the cup's detection "
            "off on the way to the next waypoint, and there is none; end it in Stop or add a waypoint "
            "after it"},
        BrokenLevel{"ConnectedToOneWaypoint", SpawnType::Random, 2, Severity::Broken,
                    "/children/1/children/0/overrides/Path/ConnectedPaths/0",
                    "ConnectedToOneWaypoint: path 'Main' lists 'Left' as connected, but 'Left' has one "
                    "waypoint; a connected path needs two, its first segment gives the direction a switch "
                    "sends cups in"},
        BrokenLevel{"SplineWithoutWaypoints", SpawnType::Random, 2, Severity::Broken,
                    "/children/1/children/2/overrides/Spline/_waypoints",
                    "SplineWithoutWaypoints: the spline of 'Spare' has no waypoint; give it at least one (a "
                    "path starts its cups at the first)"},
        BrokenLevel{
            "PathWithoutSpline", SpawnType::Random, 2, Severity::Broken,
            "/children/1/children/2/components/0",
            "PathWithoutSpline: path 'Loose' has no spline; name one in SplinePath or put a Spline on "
            "the path's object"},
        BrokenLevel{
            "EveryPathAConnection", SpawnType::Random, 2, Severity::Broken,
            "/children/1/children/0/overrides/Path/Type",
            "EveryPathAConnection: the Random spawn rule places cups on Entry paths, but every active "
            "path is a Connection; make at least one path's Type Entry"},
        BrokenLevel{
            "Sound", SpawnType::InOrder, 2, Severity::Broken, "/children/1/children/1/overrides/Path/Type",
            "Sound: path 'Left' is a Connection, but the InOrder spawn rule places cups at the start of "
            "every path, Connection paths too; make it Entry, or spawn at Random"},
        BrokenLevel{
            "Sound", SpawnType::Simultaneously, 2, Severity::Broken,
            "/children/1/children/1/overrides/Path/Type",
            "Sound: path 'Left' is a Connection, but the Simultaneously spawn rule places cups at the "
            "start of every path, Connection paths too; make it Entry, or spawn at Random"},
        BrokenLevel{"NoPaths", SpawnType::Simultaneously, 2, Severity::Broken, "/children",
                    "NoPaths: the level has no active path, so its Simultaneously spawn rule has nowhere to "
                    "place a cup; add an Entry path"},
        BrokenLevel{
            "Sound", SpawnType::Random, 3, Severity::Broken, "/children/0",
            "Sound: the catalogue asks for 3 deliveries, but the CpiManager has 2 customers; give it "
            "at least 3, one per delivery (the value comes from Prefabs/Queue.json; override it here)"},
        BrokenLevel{
            "OneCustomer", SpawnType::Random, 2, Severity::Broken,
            "/children/0/overrides/CpiManager/Customers",
            "OneCustomer: the catalogue asks for 2 deliveries, but the CpiManager has 1 customer; give "
            "it at least 2, one per delivery"},
        BrokenLevel{
            "NoLevelBehaviour", SpawnType::Random, 2, Severity::Broken, "/components",
            "NoLevelBehaviour: a level's root must carry a GameSpecificLevelBehaviour, through which "
            "the level manager starts the level; add {\"type\": \"GameSpecificLevelBehaviour\"} to its "
            "components"},
        BrokenLevel{"NoQueue", SpawnType::Random, 2, Severity::Broken, "/children",
                    "NoQueue: the level holds no CpiManager, so its customers have no queue; place one with "
                    "its customers among the level's children"},
        BrokenLevel{"TwoQueues", SpawnType::Random, 2, Severity::Broken, "/children/1",
                    "TwoQueues: the level holds 2 CpiManagers, but the game serves one queue per level; keep "
                    "one"},
        BrokenLevel{
            "Sound", std::nullopt, 0, Severity::Broken, "",
            "Sound: the level catalogue has no entry for it, so it has no spawn interval, spawn rule or "
            "target; add one to _levelSpecifications of the catalogue, or remove this file"}),
    [](const ::testing::TestParamInfo<BrokenLevel>& testInfo)
    {
        // Test names must be unique within the suite, so the cases that share the level Sound get
        // a suffix for what differs.
        std::string name = testInfo.param.Level;
        if (std::string(testInfo.param.Level) == "Sound")
        {
            // The empty rule is tested first, because the later branches dereference it. What
            // remains is the Random rule, which Sound is listed with only for its target of 3.
            name += !testInfo.param.Rule                                ? "NotCatalogued"
                    : *testInfo.param.Rule == SpawnType::InOrder        ? "InOrder"
                    : *testInfo.param.Rule == SpawnType::Simultaneously ? "Simultaneously"
                                                                        : "TooFewCustomers";
        }
        return name;
    });

// The one finding the game plays on with: a root whose level behaviour is another than the
// game's. The level manager starts it all the same, so the load only warns; the check refuses it.
TEST_F(LevelValidatorTest, ARootWithAnotherLevelBehaviourFailsTheCheckButLoadsWithAWarning)
{
    const LevelConfiguration catalogue = CatalogueFor("OtherLevelBehaviour", SpawnType::Random, 2);
    const Engine::Template& level = App->Assets().GetTemplate("Levels/OtherLevelBehaviour");
    const std::vector<LevelFinding> findings = FindProblems("OtherLevelBehaviour", &catalogue);
    ASSERT_EQ(findings.size(), 1u);
    // Unplayable is the milder kind: Check() throws for it as it does for Broken, but Load() lets
    // the level in.
    EXPECT_EQ(findings[0].Kind, Severity::Unplayable);
    EXPECT_EQ(findings[0].Pointer, "/components");
    // Compares only the beginning, since the full wording is already checked by the
    // NoLevelBehaviour case.
    EXPECT_EQ(findings[0].Text.rfind(
                  "OtherLevelBehaviour: a level's root must carry a GameSpecificLevelBehaviour", 0),
              0u);
    try
    {
        LevelValidator::Check(App->Assets(), level, &catalogue, *App->Scenes().ActiveScene());
        ADD_FAILURE() << "the check passed";
    }
    catch (const Engine::AssetException& error)
    {
        EXPECT_EQ(std::string(error.what()), findings[0].Message());
    }

    // Starts capturing just before the load, so the count below covers the load alone.
    Engine::LogCapture log;
    Engine::Object& root =
        LevelValidator::Load(App->Assets(), level, &catalogue, nullptr, *App->Scenes().ActiveScene());
    EXPECT_NE(root.GetComponent<OtherLevelBehaviour>(), nullptr);
    // Load() keeps what it builds, unlike FindProblems() and Check(), so the level's root is now
    // in the scene. That it is exactly one also shows that the earlier checks left nothing.
    EXPECT_EQ(ObjectsInScene(), 1u);
    EXPECT_EQ(log.Count("The level will not play as authored: " + findings[0].Message()), 1);
}

TEST_F(LevelValidatorTest, WithoutACatalogueOnlyTheLayoutIsChecked)
{
    // The same level has a finding when the catalogue asks for 2 deliveries, because it has 1
    // customer.
    EXPECT_TRUE(FindProblems("OneCustomer", nullptr).empty()) << "no target to hold the customers against";
    // A mistake in the layout is found at the same pointer with or without a catalogue.
    const auto findings = FindProblems("WaitForExitAtTheEnd", nullptr);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Pointer, "/children/1/children/0/overrides/Path/waypointTypes/1");
}

// Levels laid out so that no cup can win them, each one way: the check walks the routes a cup can
// take (switch directions by the game's own rule) and names the member to fix. The asset check
// refuses with the first finding.
TEST_F(LevelValidatorTest, ALevelNoCupCanWinIsRefusedWithThePlaceToFix)
{
    // One expected finding among possibly several. Unlike BrokenLevel, a level may be listed more
    // than once here, because one mistake in a layout can show in several places.
    struct Case
    {
        const char* Level;
        Severity Kind;
        const char* Pointer;
        const char* Text; // how the finding starts, after the level's name
    };
    // In SwitchOffItsPath the path misses a zone at its waiting point and the zone misses a path,
    // so each side is expected to report it. In TwoPathsOfOneName a path connected to 'Main' by
    // name also counts as connected to itself. TooManyPaths holds 33 paths, and counting from zero
    // the first one over the limit of 32 has index 32.
    const Case cases[] = {
        {"NoExit", Severity::Broken, "/children", "the level has no exit trigger"},
        {"ExitOffTheRoute", Severity::Broken, "/children/1/children/0",
         "no route from Entry path 'Main' reaches the exit trigger"},
        {"SwitchOffItsPath", Severity::Broken, "/children/1/children/0/overrides/Path/waypointTypes/1",
         "path 'Main' holds its cups at waypoint 1 (0, 0, 0), but no zone lies there"},
        {"SwitchOffItsPath", Severity::Broken, "/children/2",
         "zone 'Turn' lies over no path's waiting point"},
        {"SwitchLeadingNowhere", Severity::Broken, "/children/2",
         "switch zone 'Turn' offers the direction (-1, 0, 0) (button 'Left') to cups of path 'Main', but "
         "none "
         "of its ConnectedPaths starts that way"},
        {"TwoPathsOfOneName", Severity::Broken, "/children/1/children/1",
         "two paths are named 'Main' (the first at /children/1/children/0)"},
        {"TwoPathsOfOneName", Severity::Broken, "/children/1/children/0/overrides/Path/ConnectedPaths/0",
         "path 'Main' lists itself as connected"},
        {"ConnectedToItself", Severity::Broken, "/children/1/children/0/overrides/Path/ConnectedPaths/1",
         "path 'Main' lists itself as connected"},
        {"TooManyPaths", Severity::Broken, "/children/1/children/32",
         "the level holds 33 paths, more than the 32 a level may have"},
        {"ConnectedWithoutDirection", Severity::Broken,
         "/children/1/children/0/overrides/Path/ConnectedPaths/0",
         "path 'Main' lists 'Left' as connected, but the first two waypoints of 'Left' coincide"},
    };
    for (const Case& bad : cases)
    {
        SCOPED_TRACE(bad.Level);
        // All cases share one rule and target, so the differences come from the layouts.
        const LevelConfiguration catalogue = CatalogueFor(bad.Level, SpawnType::Random, 2);
        const std::vector<LevelFinding> findings = FindProblems(bad.Level, &catalogue);
        std::string all;
        bool found = false;
        for (const LevelFinding& finding : findings)
        {
            all += finding.Message() + "\n";
            // Pointer, kind and text must match in the same finding; three partial matches spread
            // over different findings do not count. The text is compared from its start, with the
            // level's name and a colon put in front.
            found = found || (finding.Pointer == bad.Pointer && finding.Kind == bad.Kind &&
                              finding.Text.rfind(std::string(bad.Level) + ": " + bad.Text, 0) == 0);
        }
        EXPECT_TRUE(found) << all;
        // The catch block below reads findings[0], so an empty list has to stop the test here.
        ASSERT_FALSE(findings.empty());
        try
        {
            LevelValidator::Check(App->Assets(),
                                  App->Assets().GetTemplate("Levels/" + std::string(bad.Level)), &catalogue,
                                  *App->Scenes().ActiveScene());
            ADD_FAILURE() << "the check passed";
        }
        catch (const Engine::AssetException& error)
        {
            // Check() reports the first finding, which need not be the one this case looks for.
            EXPECT_EQ(std::string(error.what()), findings[0].Message());
        }
        EXPECT_EQ(ObjectsInScene(), 0u);
    }
}

// A speed over the limit never becomes a finding: building the level throws, so FindProblems()
// itself ends in the exception. The cart's speed is overridden in the level, so the message points
// at that override and not at the prefab.
TEST_F(LevelValidatorTest, AnAgentTooFastForTheFixedStepIsRefusedAtTheSpeedTheLevelSets)
{
    const LevelConfiguration catalogue = CatalogueFor("TooFastCart", SpawnType::Random, 2);
    try
    {
        FindProblems("TooFastCart", &catalogue);
        // Leaves the test at once, unlike ADD_FAILURE, as there is no message to compare.
        FAIL() << "a speed of 12 at 0.02 s per step passed";
    }
    catch (const Engine::AssetException& error)
    {
        const std::string message = error.what();
        // Starts-with test on the message: 12 × 0.02 = 0.24, and the limit is 0.2.
        EXPECT_EQ(
            message.rfind("Levels/TooFastCart.json: /children/2/overrides/PathAgent/_speed: speed 12 covers "
                          "0.24 per physics step of 0.02 s; it must stay under 0.2 per step",
                          0),
            0u)
            << message;
    }
    // The exception came out of the middle of the build, and the half-built level must still be
    // gone from the scene.
    EXPECT_EQ(ObjectsInScene(), 0u);
}

// The limit is 0.2 per fixed step, and the fixed step is the project's: a speed of 6 is sound at
// 0.02 s per step (0.12) and too fast at 0.04 s (0.24).
TEST(LevelValidatorFixedStepTest, TheSpeedLimitFollowsTheProjectsFixedStep)
{
    for (const double step : {0.02, 0.04})
    {
        SCOPED_TRACE(step);
        // Declared before the application, so it is destroyed after it and the files outlive their
        // user. Each pass gets a new copy and so starts from unedited files.
        const Testing::TemporaryDirectory root;
        fs::copy(Fixtures(), root.Path(), fs::copy_options::recursive);
        // Replaces the project settings before the application is created, so that it starts with
        // this step. The layer entry is written again because the whole file is replaced, not just
        // the step.
        std::ofstream(root / "ProjectSettings.json")
            << nlohmann::json{{"layers", {{"8", "PathAgent"}}}, {"fixedTimestep", step}}.dump();
        auto level = nlohmann::json::parse(std::ifstream(root / "Levels/TooFastCart.json"));
        // Lowers the cart from its 12, which is already too fast at 0.02 s, to a speed that only
        // the longer step makes too fast.
        level["children"][2]["overrides"]["PathAgent"]["_speed"] = 6;
        std::ofstream(root / "Levels/TooFastCart.json") << level.dump(2);

        Engine::ApplicationSettings settings;
        settings.AssetsRoot = root.Path();
        settings.RunStartupHooks = false;
        Engine::Application app(settings);
        // An empty scene for the validator to build in, as this application has not been given one
        // by a fixture.
        Engine::Scene& scratch = app.Scenes().CreateEmptyScene("Check");
        const LevelConfiguration catalogue = CatalogueFor("TooFastCart", SpawnType::Random, 2);
        // Shared by both branches, so the accepted and the refused case differ in nothing but the
        // step.
        const auto find = [&]
        {
            return LevelValidator::FindProblems(app.Assets(), app.Assets().GetTemplate("Levels/TooFastCart"),
                                                &catalogue, scratch);
        };
        // The threshold lies between the two steps, which avoids comparing floating-point values
        // for equality.
        if (step < 0.03)
        {
            // Not even an unrelated finding is allowed, so apart from its speed the level has to
            // be sound.
            EXPECT_TRUE(find().empty());
        }
        else
        {
            try
            {
                find();
                ADD_FAILURE() << "a speed of 6 at 0.04 s per step passed";
            }
            catch (const Engine::AssetException& error)
            {
                // Looks for the text anywhere in the message, since the message begins with the
                // file name. The distance comes from the longer step, 6 × 0.04 = 0.24, and the
                // step is named as well, so a message that still used 0.02 s would fail.
                EXPECT_NE(std::string(error.what())
                              .find("/children/2/overrides/PathAgent/_speed: speed 6 covers "
                                    "0.24 per physics step of 0.04 s"),
                          std::string::npos)
                    << error.what();
            }
        }
    }
}

} // namespace
