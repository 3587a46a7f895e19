// Scenes through the real frame loop: single and additive loads that complete in a
// later frame, unloads, the active scene, the persistent scene, and loads of broken
// content, which must leave every loaded scene exactly as it was.
#include "Engine/Runtime/SceneManager.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace SceneManagerTest
{

namespace fs = std::filesystem;

// Shared by the probes and the tests, and global, so it outlives each test; the fixture's SetUp
// empties it.
std::vector<std::string> journal;

// Records its hooks under its object's name; at Awake also how many roots its scene holds.
class SceneProbe : public Engine::Component
{
public:
    // The root count shows how far the scene was built when this object woke: if objects woke one
    // by one as they were made, the first of two would report 1.
    void Awake() override
    {
        journal.push_back(GetObject().Name() + ".Awake with " +
                          std::to_string(GetObject().GetScene().RootCount()) + " roots");
    }
    void OnDestroy() override { journal.push_back(GetObject().Name() + ".OnDestroy"); }
};

// Content that its own check refuses, as a component whose Awake needs something would.
class PickyProbe : public Engine::Component
{
public:
    // Refuses every time. Awake writes to the journal, so an entry from this class would show that
    // the scene woke in spite of the failed check.
    void Validate() const override { throw Engine::InvalidOperationException("needs a saucer beside it"); }
    void Awake() override { journal.push_back("PickyProbe.Awake"); }
};

} // namespace SceneManagerTest

// Registration stands outside the namespace and gives the qualified class names, while the scene
// files below use the bare name, as in "SceneProbe".
LATTE_REGISTER_COMPONENT(SceneManagerTest::SceneProbe)
LATTE_REGISTER_COMPONENT(SceneManagerTest::PickyProbe)

namespace SceneManagerTest
{

// Hall has one root and Kitchen two, so the journal can tell whether Kitchen was complete before
// its first Awake.
const char* const Hall = R"({"objects": [{"name": "Hall", "components": [{"type": "SceneProbe"}]}]})";
const char* const Kitchen = R"({"objects": [{"name": "Stove", "components": [{"type": "SceneProbe"}]},
                                            {"name": "Sink", "components": [{"type": "SceneProbe"}]}]})";

class SceneManagerTest : public Testing::EngineFixture
{
protected:
    // Folder is a member, so it is constructed before SetUp runs and its path is valid when the
    // application starts.
    fs::path AssetsRoot() const override { return Folder.Path(); }

    void SetUp() override
    {
        journal.clear();
        fs::create_directories(Folder / "Scenes");
        Write("Scenes/Hall.json", Hall);
        Write("Scenes/Kitchen.json", Kitchen);
        EngineFixture::SetUp();
        // The fixture's empty "Test" scene is replaced by a real one to start from.
        App->Scenes().LoadScene("Hall", Engine::LoadSceneMode::Single);
        // Cleared a second time to drop Hall's own Awake, so each test's journal holds only what
        // that test caused.
        journal.clear();
    }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(Folder / name) << text;
    }

    // Gives the names in the manager's own order, which the tests compare exactly. The persistent
    // scene is not among them, even when it holds an object.
    std::vector<std::string> LoadedNames() const
    {
        std::vector<std::string> names;
        for (Engine::Scene* scene : App->Scenes().LoadedScenes())
        {
            names.push_back(scene->Name());
        }
        return names;
    }

    Testing::TemporaryDirectory Folder;
};

TEST_F(SceneManagerTest, AsyncLoadCompletesAfterItsFramesWithRisingProgress)
{
    int completions = 0;
    auto operation = App->Scenes().LoadSceneAsync("Kitchen", Engine::LoadSceneMode::Additive);
    operation->Completed.Add([&](Engine::AsyncOperation&) { ++completions; });
    EXPECT_FLOAT_EQ(operation->Progress(), 0.0f);
    std::vector<float> progress;
    // Runs one frame fewer than the operation takes, so each pass must find it unfinished; the
    // single Run after the loop is the completing frame. With OperationFrames at 2, for example,
    // the loop body runs once.
    for (int frame = 1; frame < Engine::SceneManager::OperationFrames; ++frame)
    {
        Run(1);
        EXPECT_FALSE(operation->IsDone());
        EXPECT_EQ(App->Scenes().GetSceneByName("Kitchen"), nullptr) << "not loaded before completion";
        progress.push_back(operation->Progress());
    }
    Run(1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->IsFailed());
    EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    // Strict bounds: after a frame the operation has left 0, and it must not show 1 before it is
    // done.
    for (float value : progress)
    {
        EXPECT_GT(value, 0.0f);
        EXPECT_LT(value, 1.0f);
    }
    Run(3);
    EXPECT_EQ(completions, 1) << "completion is raised once";
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheActiveSceneAndWakesOnlyOnceEverythingExists)
{
    // Kept as a pointer so that the later check compares the scene itself and not just its name.
    Engine::Scene* hall = App->Scenes().ActiveScene();
    App->Scenes().LoadSceneAsync("Kitchen", Engine::LoadSceneMode::Additive);
    Run(Engine::SceneManager::OperationFrames);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Hall", "Kitchen"}));
    EXPECT_EQ(App->Scenes().ActiveScene(), hall);
    // Both roots were built before the first one woke.
    EXPECT_EQ(journal, (std::vector<std::string>{"Stove.Awake with 2 roots", "Sink.Awake with 2 roots"}));
}

TEST_F(SceneManagerTest, SingleLoadReplacesEveryLoadedSceneButThePersistentOne)
{
    Engine::Object& keeper = Engine::Object::Create("Keeper");
    Engine::DontDestroyOnLoad(keeper);
    // The Ref turns false once its object is destroyed, so it can be tested after the load, where
    // the plain reference could not.
    Engine::Ref<Engine::Object> keeperRef(keeper);
    // A second ordinary scene, so that the single load has more than the active one to replace.
    App->Scenes().CreateEmptyScene("Extra");

    App->Scenes().LoadSceneAsync("Kitchen", Engine::LoadSceneMode::Single);
    Run(Engine::SceneManager::OperationFrames);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Kitchen"}));
    EXPECT_EQ(App->Scenes().ActiveScene()->Name(), "Kitchen");
    // An ASSERT, because the next line goes through the Ref and needs a living object.
    ASSERT_TRUE(keeperRef);
    EXPECT_EQ(&keeperRef->GetScene(), &App->Scenes().PersistentScene());
    // The old scene is gone before the new one wakes.
    EXPECT_EQ(journal, (std::vector<std::string>{"Hall.OnDestroy", "Stove.Awake with 2 roots",
                                                 "Sink.Awake with 2 roots"}));
}

TEST_F(SceneManagerTest, UnloadRemovesTheSceneAndTheActiveSceneFallsBack)
{
    App->Scenes().LoadSceneAsync("Kitchen", Engine::LoadSceneMode::Additive);
    Run(Engine::SceneManager::OperationFrames);
    Engine::Scene* kitchen = App->Scenes().GetSceneByName("Kitchen");
    ASSERT_NE(kitchen, nullptr);
    // Kitchen is made active first, so unloading it forces the manager to choose another scene.
    // The persistent scene is refused with false, and Kitchen stays active.
    EXPECT_TRUE(App->Scenes().SetActiveScene(*kitchen));
    EXPECT_FALSE(App->Scenes().SetActiveScene(App->Scenes().PersistentScene()));
    journal.clear();

    // The kitchen pointer must not be used once this operation has completed, as the scene it
    // points to is gone.
    auto operation = App->Scenes().UnloadSceneAsync("Kitchen");
    Run(Engine::SceneManager::OperationFrames);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Hall"}));
    EXPECT_EQ(App->Scenes().ActiveScene()->Name(), "Hall");
    EXPECT_EQ(journal, (std::vector<std::string>{"Stove.OnDestroy", "Sink.OnDestroy"}));
    // An unknown name throws from the call itself and gives no failed operation to wait for.
    EXPECT_THROW(App->Scenes().UnloadSceneAsync("Kitchen"), Engine::ArgumentException);
}

TEST_F(SceneManagerTest, ASceneWithoutAnAssetIsRefusedAtOnce)
{
    // "Cellar" has no file and the last name is empty. "../Scenes/Hall" would lead to the existing
    // Hall.json if simply joined to the Scenes folder, and is refused all the same: a scene is
    // named, not reached by a path.
    for (const char* name : {"Cellar", "../Scenes/Hall", ""})
    {
        EXPECT_FALSE(App->Scenes().SceneExists(name)) << name;
        EXPECT_THROW(App->Scenes().LoadSceneAsync(name, Engine::LoadSceneMode::Single),
                     Engine::ArgumentException)
            << name;
    }
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Hall"}));
}

struct BrokenScene
{
    const char* Name;
    const char* Json;
    const char* Complaint; // after "Broken.json: "
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenScene. Without it, a failing case would be printed as raw bytes.
void PrintTo(const BrokenScene& scene, std::ostream* os)
{
    *os << scene.Name;
}

class BrokenSceneTest : public SceneManagerTest, public ::testing::WithParamInterface<BrokenScene>
{
protected:
    void SetUp() override
    {
        // The base goes first: it makes the Scenes folder that the next line writes into and loads
        // the Hall scene that HallObject refers to.
        SceneManagerTest::SetUp();
        Write("Scenes/Broken.json", GetParam().Json);
        // Guards against a scene that was dropped and loaded again: its name would still be
        // "Hall", but this Ref would have turned false.
        HallObject = Engine::Ref<Engine::Object>(*App->Scenes().ActiveScene()->RootObjects().front());
    }

    // The loaded scenes, their objects and the active scene are what they were.
    void ExpectNothingChanged()
    {
        EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Hall"}));
        // A failed ASSERT leaves only this helper, not the test that called it; here it protects
        // the dereference on the next line.
        ASSERT_NE(App->Scenes().ActiveScene(), nullptr);
        EXPECT_EQ(App->Scenes().ActiveScene()->Name(), "Hall");
        EXPECT_TRUE(HallObject) << "the current scene's objects survive";
        EXPECT_TRUE(journal.empty()) << "nothing was destroyed and nothing of the new scene woke: "
                                     << ::testing::PrintToString(journal);
        EXPECT_EQ(App->Scenes().GetSceneByName("Broken"), nullptr);
    }

    void ExpectNamesTheFault(const std::string& error) const
    {
        // Looks for the text anywhere in the message, so a folder may stand before the file name.
        EXPECT_NE(error.find("Broken.json: " + std::string(GetParam().Complaint)), std::string::npos)
            << error;
    }

    Engine::Ref<Engine::Object> HallObject;
};

TEST_P(BrokenSceneTest, AsyncLoadFailsReportingTheErrorAndLeavesTheLoadedScenes)
{
    // Both modes run in one test without a reset, so the second load also shows that the first
    // failure left the manager usable.
    for (const auto mode : {Engine::LoadSceneMode::Single, Engine::LoadSceneMode::Additive})
    {
        int completions = 0;
        std::string reported;
        auto operation = App->Scenes().LoadSceneAsync("Broken", mode);
        operation->Completed.Add(
            [&](Engine::AsyncOperation& done)
            {
                ++completions;
                // Read inside the callback, which shows that the error is already set when
                // completion is raised.
                reported = done.Error();
            });
        // One frame more than the load needs, so that a completion raised twice would be counted.
        Run(Engine::SceneManager::OperationFrames + 1);
        EXPECT_EQ(completions, 1) << "callers hear of the failure";
        EXPECT_TRUE(operation->IsDone());
        EXPECT_TRUE(operation->IsFailed());
        ExpectNamesTheFault(operation->Error());
        EXPECT_EQ(reported, operation->Error());
        // Must hold a value before the next line dereferences it.
        ASSERT_TRUE(App->Scenes().LastLoadError().has_value());
        EXPECT_EQ(*App->Scenes().LastLoadError(), operation->Error());
        ExpectNothingChanged();
    }
    // And a sound load afterwards still works.
    App->Scenes().LoadSceneAsync("Kitchen", Engine::LoadSceneMode::Single);
    Run(Engine::SceneManager::OperationFrames);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Kitchen"}));
}

TEST_P(BrokenSceneTest, ImmediateLoadThrowsAndLeavesTheLoadedScenes)
{
    try
    {
        App->Scenes().LoadScene("Broken", Engine::LoadSceneMode::Single);
        // FAIL returns from the test, so the check after the catch block runs only when the load
        // threw.
        FAIL() << "broken content was loaded";
    }
    catch (const Engine::AssetException& error)
    {
        ExpectNamesTheFault(error.what());
    }
    ExpectNothingChanged();
}

// Several cases put a sound root before the broken one: "Fine" at /objects/0 must not wake because
// of the fault at /objects/1. The lambda makes each Name part of the test's name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Content, BrokenSceneTest,
    ::testing::Values(
        BrokenScene{"InvalidJson", R"({"objects": [)", "/objects/0: invalid JSON"},
        BrokenScene{"NoObjects", R"({"roots": []})", "(root): a scene needs an \"objects\" array"},
        BrokenScene{"UnknownKey", R"({"objects": [], "lights": []})",
                    "/lights: unknown key 'lights' of a scene"},
        BrokenScene{"UnknownComponentInALaterRoot",
                    R"({"objects": [{"name": "Fine", "components": [{"type": "SceneProbe"}]},
                                    {"name": "Bad", "components": [{"type": "Teapot"}]}]})",
                    "/objects/1/components/0/type: unknown component 'Teapot'"},
        BrokenScene{"DanglingReference", R"({"objects": [{"children": [{"template": "Prefabs/Missing"}]}]})",
                    "/objects/0/children/0/template: template 'Prefabs/Missing' not found"},
        BrokenScene{"ComponentCheckFails",
                    R"({"objects": [{"name": "Fine", "components": [{"type": "SceneProbe"}]},
                                    {"name": "Cup", "components": [{"type": "PickyProbe"}]}]})",
                    "/objects/1: object 'Cup': needs a saucer beside it"}),
    [](const ::testing::TestParamInfo<BrokenScene>& testInfo) { return std::string(testInfo.param.Name); });

} // namespace SceneManagerTest
