// The systems spine end to end: start-up, per-scene start and shutdown,
// failures while initialising, the switch to the game scene and restarts.
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Runtime/SceneManager.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/GameSystem/Scripts/Loop.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace SpineTest
{

using Game::GameSystem::Scripts::CustomSceneManager;
using Game::GameSystem::Scripts::GameSystemBase;
using Game::GameSystem::Scripts::GameSystemManager;
using Game::GameSystem::Scripts::Loop;

// Shared by the systems in the order they are called, so the tests compare whole lists and thereby
// check the sequence as well as the calls. It is global because the tests do not construct the
// systems themselves, and so cannot hand them a recorder.
std::vector<std::string> journal;
// Keyed like the journal, "AlphaSystem.OnUpdate" for example, but only counted, since the number
// of frames a test takes would make a list unwieldy. Reading with [] inserts a zero for a missing
// key; count() tells whether a hook was ever called.
std::map<std::string, int> updates;

// Each system passes itself as T, which gives it its own Instance. Name() is reached through
// this-> because the base depends on T and its members are not found otherwise.
template <class T> class RecordingSystem : public GameSystemBase<T>
{
public:
    void OnUpdate() override { ++updates[this->Name() + ".OnUpdate"]; }
    void OnFixedUpdate() override { ++updates[this->Name() + ".OnFixedUpdate"]; }
    void OnLateUpdate() override { ++updates[this->Name() + ".OnLateUpdate"]; }

protected:
    void OnInitialize() override { journal.push_back(this->Name() + ".OnInitialize"); }
    void OnShutdown() override { journal.push_back(this->Name() + ".OnShutdown"); }
    void OnAllSystemInitialized() override { journal.push_back(this->Name() + ".OnAllSystemInitialized"); }
};

class AlphaSystem : public RecordingSystem<AlphaSystem>
{
};
class MenuSystem : public RecordingSystem<MenuSystem>
{
};
class LevelSystem : public RecordingSystem<LevelSystem>
{
};
class CoffeeSystem : public RecordingSystem<CoffeeSystem>
{
};

class FaultySystem : public RecordingSystem<FaultySystem>
{
protected:
    // Replaces the recording version, so a failed start leaves no OnInitialize entry in the
    // journal. The inherited OnAllSystemInitialized still records, which is how the launch test
    // sees that a failed system is told too.
    void OnInitialize() override { throw std::runtime_error("the espresso machine is cold"); }
};

// Overrides none of the loop hooks.
class BetaSystem : public GameSystemBase<BetaSystem>
{
protected:
    // Writes its name out because this class does not derive from RecordingSystem. It leaves
    // OnAllSystemInitialized alone as well, so the expected journals hold one BetaSystem entry and
    // no more.
    void OnInitialize() override { journal.push_back("BetaSystem.OnInitialize"); }
    void OnShutdown() override {}
};

// Uses the engine's own per-frame callback, which systems must not.
class TickingSystem : public GameSystemBase<TickingSystem>
{
public:
    // Merely overriding this is the offence; the body can stay empty because the check must stop
    // the start-up before any frame runs.
    void Update() override {}

protected:
    void OnInitialize() override {}
    void OnShutdown() override {}
};

} // namespace SpineTest

LATTE_REGISTER_COMPONENT(SpineTest::AlphaSystem)
LATTE_REGISTER_COMPONENT(SpineTest::BetaSystem)
LATTE_REGISTER_COMPONENT(SpineTest::FaultySystem)
LATTE_REGISTER_COMPONENT(SpineTest::MenuSystem)
LATTE_REGISTER_COMPONENT(SpineTest::LevelSystem)
LATTE_REGISTER_COMPONENT(SpineTest::CoffeeSystem)
LATTE_REGISTER_COMPONENT(SpineTest::TickingSystem)

namespace SpineTest
{

// Compares names exactly and does not run the callbacks, so looking does not disturb the update
// counts.
bool HasName(const std::vector<Game::GameSystem::Scripts::UpdateCallback>& list, const std::string& name)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& record) { return record.SystemName() == name; });
}

class SpineTest : public Testing::GameFixture
{
protected:
    std::filesystem::path AssetsRoot() const override { return Testing::TestData() / "Spine"; }

    // The journal and the counters outlive each test, so leftovers would break the exact
    // comparisons. They are emptied before the base set-up, so that nothing recorded from there on
    // is lost.
    void SetUp() override
    {
        journal.clear();
        updates.clear();
        GameFixture::SetUp();
    }

    // Says only which scene is current. Tests that also need the scene's systems wait for
    // SceneSystems() to be non-empty as well.
    bool GameSceneActive()
    {
        return CustomSceneManager::CurrentSceneName() == CustomSceneManager::GameSceneName;
    }
};

// No frame has run when the journal is compared: Boot alone starts the always-on batch, then the
// menu batch, and shuts the menu batch down again because the switch to the game scene begins at
// once.
TEST_F(SpineTest, LaunchStartsMenuSystemsAndShutsThemDownBeforeAnyHookRuns)
{
    App->Boot();
    EXPECT_EQ(journal,
              (std::vector<std::string>{
                  "AlphaSystem.OnInitialize", "BetaSystem.OnInitialize",
                  // every system of the batch hears that the batch is ready, the failed one too
                  "AlphaSystem.OnAllSystemInitialized", "FaultySystem.OnAllSystemInitialized",
                  "MenuSystem.OnInitialize", "MenuSystem.OnAllSystemInitialized", "MenuSystem.OnShutdown"}));
    ASSERT_TRUE(RunUntil([&] { return GameSceneActive() && !GameSystemManager::SceneSystems().empty(); }));
    // Hooks are registered through a queue that is applied during a frame, and the menu system is
    // gone before the first one. Using count() instead of [] shows that the keys were never
    // created.
    EXPECT_EQ(updates.count("MenuSystem.OnUpdate"), 0u);
    EXPECT_EQ(updates.count("MenuSystem.OnFixedUpdate"), 0u);
    EXPECT_EQ(updates.count("MenuSystem.OnLateUpdate"), 0u);
    EXPECT_EQ(App->Scenes().GetSceneByName(CustomSceneManager::MainMenuSceneName), nullptr);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "LevelSystem.OnInitialize"), journal.end());
    // The persistent root holds the systems, the dispatcher host survives too.
    auto roots = App->Scenes().PersistentScene().RootObjects();
    std::vector<std::string> names;
    for (auto* root : roots)
    {
        names.push_back(root->Name());
    }
    // The order counts too: LoopHelper comes first and GameSystemManagerGO second. Another
    // persistent root would fail this line.
    EXPECT_EQ(names, (std::vector<std::string>{"LoopHelper", "GameSystemManagerGO"}));
}

TEST_F(SpineTest, FailedInitializationIsLoggedAndTheOthersStillStart)
{
    App->Boot();
    // Holds its own copy of the messages, so the iterators below stay valid whatever is logged
    // later.
    const auto messages = Log.Messages();
    auto failed = std::find(messages.begin(), messages.end(), "Initialization of FaultySystem failed");
    ASSERT_NE(failed, messages.end());
    // Guards the access to failed + 1. The failure takes two neighbouring messages: first the name
    // of the system, then the text of the exception.
    ASSERT_NE(failed + 1, messages.end());
    EXPECT_NE((failed + 1)->find("the espresso machine is cold"), std::string::npos) << *(failed + 1);
    // It stays listed and registered, and later systems started.
    EXPECT_EQ(GameSystemManager::AlwaysOnSystems().size(), 3u);
    // The first of these frames only applies the queued registrations, so a single frame would
    // leave the count at zero even for a healthy system.
    Run(3);
    EXPECT_GT(updates["FaultySystem.OnUpdate"], 0);
    EXPECT_TRUE(GameSystemBase<BetaSystem>::Instance());
}

TEST_F(SpineTest, LoopHooksStartInTheSecondFrameAndEverySystemIsInAllThreeLoops)
{
    App->Boot();
    App->Tick(0.02f);
    EXPECT_EQ(updates["AlphaSystem.OnUpdate"], 0) << "the first pass only applies the queued registrations";
    App->Tick(0.02f);
    // Exactly one, not merely more than zero: the second frame is the first to call the hooks, and
    // it calls each frame hook once.
    EXPECT_EQ(updates["AlphaSystem.OnUpdate"], 1);
    EXPECT_EQ(updates["AlphaSystem.OnLateUpdate"], 1);
    // BetaSystem overrides no loop hook and is still found in all three lists, so registration
    // does not depend on what a system overrides.
    const auto& helper = Loop::Helper();
    EXPECT_TRUE(HasName(helper.UpdateCallbacks(), "BetaSystem"));
    EXPECT_TRUE(HasName(helper.FixedUpdateCallbacks(), "BetaSystem"));
    EXPECT_TRUE(HasName(helper.LateUpdateCallbacks(), "BetaSystem"));
}

TEST_F(SpineTest, SceneLoadProgressDuringTheSwitchThenMinusOne)
{
    App->Boot();
    // Boot has already requested the switch, so there is an operation to ask about and the answer
    // is zero, not the -1 given when nothing is loading.
    EXPECT_FLOAT_EQ(CustomSceneManager::SceneLoadProgress(), 0.0f);
    App->Tick(0.02f);
    const float midway = CustomSceneManager::SceneLoadProgress();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return GameSceneActive() && !GameSystemManager::SceneSystems().empty(); }));
    // Emptied so that the message found below can only come from the next call.
    Log.Clear();
    EXPECT_FLOAT_EQ(CustomSceneManager::SceneLoadProgress(), -1.0f);
    EXPECT_TRUE(Log.Contains("There is no scene load operation.."));
}

TEST_F(SpineTest, RestartShutsDownReloadsAndStartsTheSceneSystemsAgain)
{
    App->Boot();
    ASSERT_TRUE(RunUntil([&] { return GameSceneActive() && !GameSystemManager::SceneSystems().empty(); }));
    // Kept to compare identity later: the old system must still be the answer straight after the
    // restart is requested, and must be gone one frame later.
    Engine::Ref<LevelSystem> before = GameSystemBase<LevelSystem>::Instance();
    // Follows the first root object of the scene. The reference turns false once that object is
    // destroyed, which later tells a real reload from a scene that was merely kept.
    Engine::Ref<Engine::Object> counter(App->Scenes().ActiveScene()->RootObjects().front());
    ASSERT_TRUE(before);
    journal.clear();

    CustomSceneManager::RestartScene();
    // No frame has run since the request, so the shutdown happens inside RestartScene itself;
    // destroying the objects and reloading come later.
    EXPECT_EQ(journal, (std::vector<std::string>{"LevelSystem.OnShutdown", "CoffeeSystem.OnShutdown"}));
    // Until the end of the frame the shut-down system is still what Instance answers.
    EXPECT_EQ(GameSystemBase<LevelSystem>::Instance().Get(), before.Get());
    App->Tick(0.02f);
    EXPECT_FALSE(GameSystemBase<LevelSystem>::Instance()) << "reads null once its object is gone";
    // Using a reference to a destroyed system throws an exception that can be caught, so callers
    // that hold on to Instance across a restart must check it first.
    EXPECT_THROW((void)GameSystemBase<LevelSystem>::Instance()->Name(), Engine::NullReferenceException);

    // The first restart is still running, so this one is only logged. The journal below confirms
    // it: each system has one shutdown entry, not two.
    CustomSceneManager::RestartScene();
    EXPECT_TRUE(Log.Contains("Already restarting scene..."));

    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(GameSystemBase<LevelSystem>::Instance()); }));
    // The whole batch initialises before any member hears that all are ready, so
    // OnAllSystemInitialized may rely on the other systems. Both passes are complete by the frame
    // in which Instance answers again.
    EXPECT_EQ(journal, (std::vector<std::string>{"LevelSystem.OnShutdown", "CoffeeSystem.OnShutdown",
                                                 "LevelSystem.OnInitialize", "CoffeeSystem.OnInitialize",
                                                 "LevelSystem.OnAllSystemInitialized",
                                                 "CoffeeSystem.OnAllSystemInitialized"}));
    EXPECT_TRUE(GameSceneActive());
    EXPECT_FALSE(counter) << "the scene's own objects were replaced by a fresh copy";
    EXPECT_EQ(App->Scenes().ActiveScene()->RootObjects().front()->Name(), "Counter");
    // The always-on systems were not touched.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "AlphaSystem.OnShutdown"), 0);
    // The counts from before the restart are still included, so only growth from here shows that
    // the new system is being called.
    const int levelUpdates = updates["LevelSystem.OnUpdate"];
    Run(2);
    EXPECT_GT(updates["LevelSystem.OnUpdate"], levelUpdates);
}

TEST_F(SpineTest, StartingSystemsInAnUnknownSceneFails)
{
    App->Boot();
    ASSERT_TRUE(RunUntil([&] { return GameSceneActive(); }));
    // Exists and can be made active, but has no entry that the system manager or the scene loader
    // knows.
    Engine::Scene& other = App->Scenes().CreateEmptyScene("Backroom");
    App->Scenes().SetActiveScene(other);
    try
    {
        GameSystemManager::StartCurrentSceneSystems();
        // Returns from the test at once, so the load check below runs only after the expected
        // exception was caught.
        FAIL() << "no error";
    }
    catch (const Engine::ArgumentException& error)
    {
        EXPECT_STREQ(error.what(), "Unknown scene name: Backroom");
    }
    // Fails at the call and not later during loading, even though a scene of that name is open at
    // this moment.
    EXPECT_THROW(App->Scenes().LoadSceneAsync("Backroom", Engine::LoadSceneMode::Single),
                 Engine::ArgumentException);
}

// Boot leaves the switch to the game scene running, so both requests arrive in the middle of it.
// Either direction is refused with a log message, and the running switch still finishes.
TEST_F(SpineTest, SecondSwitchWhileLoadingIsRefused)
{
    App->Boot();
    CustomSceneManager::LoadGameScene();
    EXPECT_TRUE(Log.Contains("Already loading game scene..."));
    CustomSceneManager::LoadMainMenuScene();
    EXPECT_TRUE(Log.Contains("Already loading main menu scene..."));
    EXPECT_TRUE(RunUntil([&] { return GameSceneActive(); }));
}

TEST_F(SpineTest, SwitchRaisesItsEventsAroundTheChange)
{
    // The handlers are added before Boot because start-up itself requests the switch; added
    // afterwards, they would miss the first event.
    std::vector<std::string> events;
    CustomSceneManager::SceneChangeRequested.Add([&] { events.push_back("requested"); });
    CustomSceneManager::SceneChanged.Add(
        [&]
        {
            // The size is read when the event is raised. Two means LevelSystem and CoffeeSystem
            // are already started, so a listener may use them.
            events.push_back("changed with " + std::to_string(GameSystemManager::SceneSystems().size()) +
                             " systems");
        });
    App->Boot();
    ASSERT_TRUE(RunUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"requested", "changed with 2 systems"}));
}

TEST_F(SpineTest, SwitchingBackToTheMenuStartsTheMenuSystems)
{
    App->Boot();
    ASSERT_TRUE(RunUntil([&] { return GameSceneActive() && !GameSystemManager::SceneSystems().empty(); }));
    journal.clear();
    int changed = 0;
    CustomSceneManager::SceneChanged.Add([&] { ++changed; });

    CustomSceneManager::LoadMainMenuScene();
    EXPECT_EQ(journal, (std::vector<std::string>{"LevelSystem.OnShutdown", "CoffeeSystem.OnShutdown"}));
    ASSERT_TRUE(RunUntil([&] { return changed == 1; }));
    EXPECT_EQ(CustomSceneManager::CurrentSceneName(), CustomSceneManager::MainMenuSceneName);
    EXPECT_EQ(App->Scenes().GetSceneByName(CustomSceneManager::GameSceneName), nullptr);
    // No shutdown entry follows, unlike at launch: on the way back the menu's systems are left
    // running.
    EXPECT_EQ(journal.back(), "MenuSystem.OnAllSystemInitialized");
    Log.Clear();
    EXPECT_FLOAT_EQ(CustomSceneManager::SceneLoadProgress(), -1.0f) << "the switch is over";
}

// Needs content of its own, because a start-up that contains the offending system throws and could
// not serve the other tests.
class EngineCallbackCheckTest : public Testing::GameFixture
{
protected:
    std::filesystem::path AssetsRoot() const override { return Testing::TestData() / "EngineCallbackSystem"; }
};

#ifdef LATTE_DEVELOPMENT_BUILD
TEST_F(EngineCallbackCheckTest, DevelopmentBuildRejectsSystemsWithEngineCallbacks)
{
    try
    {
        App->Boot();
        FAIL() << "the start-up accepted a system with Update";
    }
    catch (const Engine::InvalidOperationException& error)
    {
        // The exception carries only a general text. Which class and which method caused it is
        // found in the log, so both are checked.
        EXPECT_STREQ(error.what(), "System initialization failed see logs.");
    }
    EXPECT_TRUE(Log.Contains("SpineTest::TickingSystem is implemented Update method, use OnUpdate instead."));
    EXPECT_FALSE(Log.Contains("AlphaSystem is implemented"));
}
#endif

} // namespace SpineTest
