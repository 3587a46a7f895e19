// The counter's exit trigger: every cup that rolls in is handed to the customer, whatever path
// brought it and whatever it did before (here a cup whose detection is already off, on a path
// of its own beside the first level); a body that is no cup passes through untouched.
#include "Game/CoffeeSystem/Scripts/ExitPosition.h"

#include "Game/CoffeeSystem/Scripts/ZoneTestContent.h"

#include <gtest/gtest.h>

namespace
{

using namespace Testing::Zones;

class ExitPositionTest : public ZoneFixture
{
};

TEST_F(ExitPositionTest, EveryCupRollingInIsHandedToTheCustomerAndNothingElseIs)
{
    Play("Level000");
    const glm::vec3 exit{-2.4f, 0.05f, 4.0f};
    Engine::Object& beside = BuildBeside(Json::array(
        {ZoneNode("Exit", "Prefabs/Exit", exit),
         PathNode("Run", {exit + glm::vec3(0, 0, 1.5f), exit, exit + glm::vec3(0, 0, -1.5f)},
                  {"WayToExit", "Continue", "Continue"}),
         {{"name", "Crate"},
          {"layer", "PathAgent"},
          {"transform", {{"position", {exit.x, exit.y, exit.z}}}},
          {"components",
           Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.3, 0.3, 0.3}}},
                        {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}})}}}));
    Steps(10);
    EXPECT_EQ(Manager().DeliveredCoffeeCount(), 0) << "a crate in the trigger is nobody's order";

    Coffee& cup = SpawnCup(*beside.GetTransform().Find("Run")->GetObject().GetComponent<Path>());
    ASSERT_TRUE(StepUntil([&] { return !cup.DetectionEnabled(); }, 20)) << "blind from its start";
    ASSERT_TRUE(StepUntil([&] { return cup.IsHandedOver(); }, 200));
    EXPECT_LT(glm::distance(cup.GetTransform().Position(), exit), 0.5f) << "taken as it rolls in";
    ASSERT_TRUE(StepUntil([this] { return Manager().DeliveredCoffeeCount() == 1; }, 120));
}

} // namespace
