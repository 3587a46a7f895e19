// A persistent singleton outlives scene loads; a second copy that wakes later removes itself.
#include "Game/Utils/Singleton/SingletonPersistent.h"
#include "Engine/Core/Scene.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace
{

int awakenings = 0;

class Jukebox : public Utils::Singleton::SingletonPersistent<Jukebox>
{
protected:
    void OnAwake() override { ++awakenings; }
};

class SingletonPersistentTest : public Testing::EngineFixture
{
};

TEST_F(SingletonPersistentTest, SurvivesASceneLoadAndRemovesALaterCopy)
{
    awakenings = 0;
    Engine::Ref<Jukebox> first(Engine::Object::Create("Jukebox").AddComponent<Jukebox>());
    EXPECT_EQ(awakenings, 1);

    App->Scenes().LoadSceneAsync("Cafe", Engine::LoadSceneMode::Single);
    Run(3);
    ASSERT_TRUE(first) << "kept through the single-mode load";
    EXPECT_EQ(&first->GetObject().GetScene(), &App->Scenes().PersistentScene());
    EXPECT_EQ(App->Scenes().ActiveScene()->Name(), "Cafe");

    // The first copy is still the one Instance finds while the second wakes, so the second goes.
    Engine::Object& second = Engine::Object::Create("Jukebox (copy)");
    Engine::Ref<Jukebox> copy(second.AddComponent<Jukebox>());
    EXPECT_EQ(awakenings, 1) << "the copy that goes is not woken as a singleton";
    EXPECT_EQ(&second.GetScene(), App->Scenes().ActiveScene()) << "nor moved to the persistent scene";
    Run(1);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(first);
    EXPECT_EQ(Jukebox::Instance().Get(), first.Get());
}

} // namespace
