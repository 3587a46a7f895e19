// The up-axis keeper overrides whatever rotation the object or its parents have, every frame.
#include "Game/UISystem/Scripts/Misc/UiTopOnZPlusAxis.h"

#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace
{

using Game::UISystem::Scripts::Misc::UiTopOnZPlusAxis;

class UiTopOnZPlusAxisTest : public Testing::EngineFixture
{
};

// Compares each component within 1e-5, because rotations composed through a turned parent carry
// rounding errors that an exact comparison would reject.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(UiTopOnZPlusAxisTest, UpPointsAlongWorldPlusZUnderATurnedParent)
{
    Engine::Object& parent = Engine::Object::Create("Parent");
    parent.GetTransform().SetEulerAngles({10.0f, 70.0f, -30.0f});
    Engine::Object& child = Engine::Object::Create("Child", &parent.GetTransform());
    // The child gets a turn of its own as well, so the component has to replace the local rotation
    // and not merely cancel the parent's.
    child.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    child.AddComponent<UiTopOnZPlusAxis>();
    // The rotation is read after a frame has run, which gives the component its chance to act.
    Run(1);
    ExpectNear(child.GetTransform().Up(), {0.0f, 0.0f, 1.0f});
    // 90 degrees about X: forward turns to -Y, right stays.
    ExpectNear(child.GetTransform().Forward(), {0.0f, -1.0f, 0.0f});
    ExpectNear(child.GetTransform().Right(), {1.0f, 0.0f, 0.0f});

    // Only the parent turns this time. A correction made once at start would be carried along with
    // it, so this catches a component that stops updating.
    parent.GetTransform().SetEulerAngles({0.0f, -120.0f, 5.0f});
    Run(1);
    ExpectNear(child.GetTransform().Up(), {0.0f, 0.0f, 1.0f});
}

} // namespace
