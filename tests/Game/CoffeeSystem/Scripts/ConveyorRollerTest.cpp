// A roller of the first level turns about its own X axis a full turn every two seconds, on and
// on: a quarter turn after half a second, back where it started after two, and turning still.
#include "Game/CoffeeSystem/Scripts/ConveyorRoller.h"

#include "Game/CoffeeSystem/Scripts/ZoneTestContent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace Testing::Zones;

class ConveyorRollerTest : public ZoneFixture
{
};

// Degrees the roller has turned from the identity, about its X axis (signed).
float TurnAboutX(const Engine::Transform& roller)
{
    const glm::vec3 up = roller.LocalRotation() * glm::vec3(0, 1, 0);
    return glm::degrees(std::atan2(up.z, up.y));
}

TEST_F(ConveyorRollerTest, SpinsAFullTurnEveryTwoSecondsForEver)
{
    Play("Level000");
    Engine::Transform& roller = InLevel("Scenery/RollerStart").GetTransform();
    const float start = TurnAboutX(roller);
    Run(30, 1.0f / 60.0f);
    const float quarter = TurnAboutX(roller) - start;
    EXPECT_NEAR(std::abs(quarter), 90.0f, 6.0f);
    Run(90, 1.0f / 60.0f);
    EXPECT_NEAR(std::remainder(TurnAboutX(roller) - start, 360.0f), 0.0f, 6.0f);
    Run(30, 1.0f / 60.0f);
    EXPECT_NEAR(std::remainder(TurnAboutX(roller) - start - quarter, 360.0f), 0.0f, 6.0f)
        << "the next loop turns on the same way";
    const glm::vec3 axis = roller.LocalRotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(axis.x, 1.0f, 1e-4f) << "about its own X axis only";
}

} // namespace
