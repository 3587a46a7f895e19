// One frame of Application::Tick with every kind of work in it, in the order
// the engine promises: fixed steps (FixedUpdate, then physics and its trigger
// callbacks), scene-load completions, Start, Update, tweens, LateUpdate,
// rendering, and destruction at the very end.
#include "Engine/Core/Object.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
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
