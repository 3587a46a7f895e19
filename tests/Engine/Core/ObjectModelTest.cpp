// The object model through the real frame loop: hook order, activation,
// end-of-frame destruction and weak references.
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Ref.h"
#include "Engine/Runtime/Application.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Shared by all the tests below. Entries have the form "Label.Hook", in the order in which the
// hooks ran.
std::vector<std::string> journal;

class Recorder : public Engine::Component
{
public:
    // The default matters: Awake and OnEnable run inside AddComponent, before a caller has the
    // reference needed to set another label.
    std::string Label = "R";
    bool DestroySelfInUpdate = false;

    void Awake() override { journal.push_back(Label + ".Awake"); }
    void OnEnable() override { journal.push_back(Label + ".OnEnable"); }
    void OnDisable() override { journal.push_back(Label + ".OnDisable"); }
    void Start() override { journal.push_back(Label + ".Start"); }
    void FixedUpdate() override { journal.push_back(Label + ".FixedUpdate"); }
    void Update() override
    {
        journal.push_back(Label + ".Update");
        if (DestroySelfInUpdate)
        {
            // Destroy only marks the object at this point, so its LateUpdate still runs in the
            // same frame.
            Engine::Destroy(GetObject());
        }
    }
    void LateUpdate() override { journal.push_back(Label + ".LateUpdate"); }
    void OnDestroy() override { journal.push_back(Label + ".OnDestroy"); }
};

// Has no hooks of its own; it stands beside a Recorder to show that a neighbouring component
// survives.
class Silent : public Engine::Component
{
};

class ObjectModelTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The journal outlives each test, so entries left by the previous one are dropped here.
        journal.clear();
    }
};

TEST_F(ObjectModelTest, OneFrameRunsFixedStepsStartUpdateLateRenderThenDestruction)
{
    Engine::Object& object = Engine::Object::Create("A");
    auto& recorder = object.AddComponent<Recorder>();
    recorder.DestroySelfInUpdate = true;
    App->SetRenderer([] { journal.push_back("Render"); });
    // Both hooks have run before any tick.
    EXPECT_EQ(journal, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
    journal.clear();

    // 0.04 s at the default 0.02 s step: two fixed steps. FixedUpdate waits for Start like Update does.
    App->Tick(0.04f);
    // There is no R.FixedUpdate because the fixed steps come before Start in the frame. The object
    // is destroyed in Update, yet its OnDisable and OnDestroy come after Render.
    EXPECT_EQ(journal, (std::vector<std::string>{"R.Start", "R.Update", "R.LateUpdate", "Render",
                                                 "R.OnDisable", "R.OnDestroy"}));
}

TEST_F(ObjectModelTest, FixedStepsFollowTheAccumulatorAndAreCapped)
{
    Engine::Object::Create("A").AddComponent<Recorder>();
    // One frame beforehand gets Start out of the way; until then FixedUpdate is not called and the
    // count below would fall short.
    Run(1);
    journal.clear();
    App->Tick(0.05f); // 2 steps, 0.01 s carried
    App->Tick(0.01f); // the carry completes a third
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "R.FixedUpdate"), 3);
    journal.clear();
    App->Tick(10.0f); // clamped to the maximum delta, then capped
    // Unlimited, 10 s at 0.02 s a step would be 500 steps. The test sets an upper bound and no
    // exact number, since the clamped delta may allow fewer steps than the cap.
    EXPECT_LE(std::count(journal.begin(), journal.end(), "R.FixedUpdate"),
              Engine::Application::DefaultMaxFixedStepsPerFrame);
}

TEST_F(ObjectModelTest, DestroyedObjectLivesUntilTheEndOfTheFrameThenRefsReadNull)
{
    Engine::Object& parent = Engine::Object::Create("Parent");
    Engine::Object& child = Engine::Object::Create("Child", &parent.GetTransform());
    Engine::Ref<Engine::Object> parentRef(parent);
    Engine::Ref<Recorder> childRecorder(child.AddComponent<Recorder>());

    Engine::Destroy(parent);
    // Between Destroy and the end of the frame the reference still resolves, and IsDestroying is
    // how code can tell.
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(parentRef->IsDestroying());
    EXPECT_TRUE(childRecorder);

    App->Tick(0.02f);
    EXPECT_FALSE(parentRef);
    // Only the parent was destroyed explicitly; the child and its component go with it.
    EXPECT_FALSE(childRecorder);
    // Get hands back null for a dead target, while the arrow and star operators throw.
    EXPECT_EQ(parentRef.Get(), nullptr);
    EXPECT_THROW((void)parentRef->Name(), Engine::NullReferenceException);
    EXPECT_THROW((void)*childRecorder, Engine::NullReferenceException);
    // The child's component was told before it went.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "R.OnDestroy"), journal.end());
}

TEST_F(ObjectModelTest, DestroyingAComponentKeepsItsObject)
{
    Engine::Object& object = Engine::Object::Create("A");
    Engine::Ref<Recorder> recorder(object.AddComponent<Recorder>());
    object.AddComponent<Silent>();
    // Passing the component, not its object, limits the destruction to that component, so the
    // object reference stays usable after the tick.
    Engine::Destroy(*recorder);
    App->Tick(0.02f);
    EXPECT_FALSE(recorder);
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
    EXPECT_NE(object.GetComponent<Silent>(), nullptr);
}

TEST_F(ObjectModelTest, ActivationWakesOnceAndPairsEnableWithDisable)
{
    Engine::Object& parent = Engine::Object::Create("Parent");
    // Switched off before the child exists, so that AddComponent below finds an inactive
    // hierarchy.
    parent.SetActive(false);
    Engine::Object& child = Engine::Object::Create("Child", &parent.GetTransform());
    child.AddComponent<Recorder>();
    EXPECT_TRUE(journal.empty()) << "nothing wakes under an inactive parent";

    parent.SetActive(true);
    parent.SetActive(false);
    parent.SetActive(true);
    // The first activation gives Awake and OnEnable, the deactivation OnDisable, and the second
    // activation only OnEnable.
    EXPECT_EQ(journal, (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.OnDisable", "R.OnEnable"}));
    EXPECT_TRUE(child.ActiveInHierarchy());
    child.GetComponent<Recorder>()->SetEnabled(false);
    // Disabling the component alone sends OnDisable too, although its object remains active.
    EXPECT_EQ(journal.back(), "R.OnDisable");
}

TEST_F(ObjectModelTest, InactiveComponentsGetNoFrameCallbacks)
{
    Engine::Object& object = Engine::Object::Create("A");
    // The component is already awake and enabled when SetEnabled runs, which is why OnEnable and
    // OnDisable both appear in the journal.
    object.AddComponent<Recorder>().SetEnabled(false);
    Run(3);
    // Added to an active object it wakes at once; disabled, it never starts or updates.
    EXPECT_EQ(journal, (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.OnDisable"}));
}

} // namespace
