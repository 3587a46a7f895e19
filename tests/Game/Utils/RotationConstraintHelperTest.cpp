#include "Game/Utils/RotationConstraintHelper.h"

#include <gtest/gtest.h>

namespace
{

using Game::Scripts::Utils::RotationConstraintHelper;

float AngleTo(const glm::quat& rotation, const glm::vec3& degrees)
{
    return Engine::Math::Angle(rotation, Engine::Math::Euler(degrees));
}

TEST(RotationConstraintHelperTest, AccumulatesAndClampsEachAxis)
{
    RotationConstraintHelper helper({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
    EXPECT_LT(AngleTo(helper.Rotate({25.0f, 0.0f, 0.0f}), {10.0f, 0.0f, 0.0f}), 1e-3f);
    // The stored rotation is the clamped one: -5 from 10, not from 25.
    EXPECT_LT(AngleTo(helper.Rotate({-5.0f, 0.0f, 0.0f}), {5.0f, 0.0f, 0.0f}), 1e-3f);
    EXPECT_LT(AngleTo(helper.Rotate({0.0f, -40.0f, 3.0f}), {5.0f, -10.0f, 3.0f}), 1e-3f);
    EXPECT_EQ(helper.CurrentRotation(), glm::vec3(5.0f, -10.0f, 3.0f));
}

TEST(RotationConstraintHelperTest, LimitsAreAroundTheInitialAnglesAndANegativeLimitHoldsTheLowerBound)
{
    RotationConstraintHelper helper({30.0f, 90.0f, 0.0f}, {5.0f, -2.0f, 0.0f});
    helper.Rotate({100.0f, 100.0f, 100.0f});
    // X: at most 30 + 5. Y: limit -2 gives the range [92, 88]; the lower bound, 92, wins.
    // Z: a zero limit keeps the initial angle.
    EXPECT_EQ(helper.CurrentRotation(), glm::vec3(35.0f, 92.0f, 0.0f));
    helper.Rotate({-100.0f, -100.0f, -100.0f});
    EXPECT_EQ(helper.CurrentRotation(), glm::vec3(25.0f, 92.0f, 0.0f));
}

} // namespace
