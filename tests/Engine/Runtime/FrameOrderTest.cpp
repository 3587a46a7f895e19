// One frame of Application::Tick with every kind of work in it, in the order
// the engine promises: fixed steps (FixedUpdate, then physics and its trigger
// callbacks), scene-load completions, Start, Update, tweens, LateUpdate,
// rendering, and destruction at the very end.
#include "Engine/Core/Object.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Runtime/SceneManager.h"
#include "Engine/Tween/Tween.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> journal;

class Probe : public Engine::Component
{
public:
    std::string Label;
    bool DestroySelf = false;

    void Start() override { journal.push_back(Label + ".Start"); }
    void FixedUpdate() override { journal.push_back(Label + ".FixedUpdate"); }
    void Update() override
    {
        journal.push_back(Label + ".Update");
        if (DestroySelf)
        {
            Engine::Destroy(GetObject());
        }
    }
    void LateUpdate() override { journal.push_back(Label + ".LateUpdate"); }
    void OnTriggerStay(Engine::Physics::Collider&) override { journal.push_back(Label + ".OnTriggerStay"); }
    void OnDestroy() override { journal.push_back(Label + ".OnDestroy"); }
};

class FrameOrderTest : public Testing::EngineFixture
{
};

TEST_F(FrameOrderTest, EveryStageOfAFrameRunsInItsPlace)
{
    Engine::Object& zone = Engine::Object::Create("Zone");
    zone.AddComponent<Engine::Physics::BoxCollider>().SetIsTrigger(true);

    Engine::Object& cup = Engine::Object::Create("Cup");
    cup.AddComponent<Engine::Physics::BoxCollider>();
    cup.AddComponent<Engine::Physics::Rigidbody>().SetIsKinematic(true);
    Probe& cupProbe = cup.AddComponent<Probe>();
    cupProbe.Label = "Cup";

    App->Scenes()
        .LoadSceneAsync("Cafe", Engine::LoadSceneMode::Additive)
        ->Completed.Add([](Engine::AsyncOperation&) { journal.push_back("SceneLoaded"); });
    App->Tick(0.02f); // the cup starts, the pair starts touching, the load is half way
    journal.clear();

    cupProbe.DestroySelf = true;
    Engine::Object::Create("Newcomer").AddComponent<Probe>().Label = "New";
    float value = 0.0f;
    Engine::Tween::To([&] { return value; }, [&](float next) { value = next; }, 1.0f, 1.0f)
        .OnUpdate([] { journal.push_back("Tween"); });
    App->SetRenderer([] { journal.push_back("Render"); });

    App->Tick(0.02f); // exactly one fixed step
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Cup.FixedUpdate", "Cup.OnTriggerStay", "SceneLoaded", "New.Start",
                                        "Cup.Update", "New.Update", "Tween", "Cup.LateUpdate",
                                        "New.LateUpdate", "Render", "Cup.OnDestroy"}));
}

} // namespace

// Trigger callbacks come from the frame driver once the physics step is done, taken from the
// step's event lists: pair by pair in the step's order, begin and stay events mixed, and for each
// pair collider A's side (its object, then its rigidbody's object) before B's.
class TriggerProbe : public Engine::Component
{
public:
    void FixedUpdate() override { journal.push_back(GetObject().Name() + ".FixedUpdate"); }
    void OnTriggerEnter(Engine::Physics::Collider& other) override { Hear("enter", other); }
    void OnTriggerStay(Engine::Physics::Collider& other) override { Hear("stay", other); }

private:
    void Hear(const std::string& kind, Engine::Physics::Collider& other)
    {
        const auto& physics = Engine::Application::Current().Physics();
        // The step's lists are already filled when the first callback runs.
        const std::size_t events = physics.TriggerBeginEvents().size() + physics.TriggerStayEvents().size();
        journal.push_back(GetObject().Name() + " " + kind + " " + other.GetObject().Name() + " of " +
                          std::to_string(events));
    }
};

TEST_F(FrameOrderTest, TriggerEventsAreDeliveredAfterTheStepPairByPairInTheStepsOrder)
{
    auto makeZone = [](const std::string& name, float z)
    {
        Engine::Object& zone = Engine::Object::Create(name);
        zone.GetTransform().SetPosition({0.0f, 0.0f, z});
        zone.AddComponent<TriggerProbe>();
        zone.AddComponent<Engine::Physics::BoxCollider>().SetIsTrigger(true);
        return &zone;
    };
    makeZone("ZoneA", 0.0f);
    // A cart (the rigidbody) carrying a cup (the collider) on a child object.
    Engine::Object& cart = Engine::Object::Create("Cart");
    cart.AddComponent<Engine::Physics::Rigidbody>().SetIsKinematic(true);
    cart.AddComponent<TriggerProbe>();
    Engine::Object& cup = Engine::Object::Create("Cup");
    cup.GetTransform().SetParent(&cart.GetTransform());
    cup.AddComponent<TriggerProbe>();
    cup.AddComponent<Engine::Physics::BoxCollider>();

    App->Tick(0.02f); // the probes start
    journal.clear();
    App->Tick(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"ZoneA.FixedUpdate", "Cart.FixedUpdate", "Cup.FixedUpdate",
                                                 "ZoneA stay Cup of 1", "Cup stay ZoneA of 1",
                                                 "Cart stay ZoneA of 1"}));

    // A zone registered after the cup: in that pair the cup is A. Its begin event comes after
    // the older pair's stay, as the pairs are ordered.
    makeZone("ZoneB", 0.5f);
    journal.clear();
    App->Tick(0.02f); // ZoneB starts in this frame, after the fixed step: no FixedUpdate yet
    EXPECT_EQ(journal, (std::vector<std::string>{"ZoneA.FixedUpdate", "Cart.FixedUpdate", "Cup.FixedUpdate",
                                                 "ZoneA stay Cup of 2", "Cup stay ZoneA of 2",
                                                 "Cart stay ZoneA of 2", "Cup enter ZoneB of 2",
                                                 "Cart enter ZoneB of 2", "ZoneB enter Cup of 2"}));
}
