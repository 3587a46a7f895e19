/*
 * Checks small geometry helpers: rotating a 2D vector by degrees, the hypotenuse of two legs, and
 * directions laid onto the XZ and XY planes.
 */
#include "Game/Utils/VeryAdvancedMath.h"

#include <gtest/gtest.h>

namespace
{

using Game::Scripts::Utils::VeryAdvancedMath;

TEST(VeryAdvancedMathTest, RotatesCounterClockwiseFromTheOriginalComponents)
{
    struct Case
    {
        glm::vec2 Input;
        float Degrees;
        glm::vec2 Expected;
    };
    // Both results must come from the unrotated input. If y were computed from the new x, (1, 0)
    // turned by 90 degrees would give (0, 0) instead of (0, 1).
    for (const Case& c :
         {Case{{1.0f, 0.0f}, 90.0f, {0.0f, 1.0f}}, Case{{0.0f, 1.0f}, 90.0f, {-1.0f, 0.0f}},
          Case{{2.0f, 3.0f}, 180.0f, {-2.0f, -3.0f}}, Case{{1.0f, 1.0f}, -90.0f, {1.0f, -1.0f}},
          Case{{3.0f, 4.0f}, 360.0f, {3.0f, 4.0f}}})
    {
        const glm::vec2 rotated = VeryAdvancedMath::RotateVector2ForDegrees(c.Input, c.Degrees);
        EXPECT_NEAR(rotated.x, c.Expected.x, 1e-5f) << c.Degrees;
        EXPECT_NEAR(rotated.y, c.Expected.y, 1e-5f) << c.Degrees;
    }
}

TEST(VeryAdvancedMathTest, PlaneHelpers)
{
    EXPECT_FLOAT_EQ(VeryAdvancedMath::GetHypotenuse(3.0f, 4.0f), 5.0f);
    // The sign of a leg does not matter: the root of 9 + 0 is 3.
    EXPECT_FLOAT_EQ(VeryAdvancedMath::GetHypotenuse(-3.0f, 0.0f), 3.0f);
    // Vertical input goes to Z, horizontal to X, and nothing is normalised.
    EXPECT_EQ(VeryAdvancedMath::GetXZPlaneDirectionVector(2.0f, -5.0f), glm::vec3(-5.0f, 0.0f, 2.0f));
    // The depth difference of 6 is dropped and the rest keeps its length of 5.
    EXPECT_EQ(VeryAdvancedMath::GetXYPlaneProjectedDirectionTo({1.0f, 2.0f, 3.0f}, {4.0f, 6.0f, 9.0f}),
              glm::vec3(3.0f, 4.0f, 0.0f));
}

} // namespace
