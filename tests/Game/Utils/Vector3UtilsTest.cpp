/*
 * Checks the horizontal unit direction from one point to another, and the zero vector given when
 * there is none.
 */
#include "Game/Utils/Vector3Utils.h"

#include <gtest/gtest.h>

namespace
{

using Game::Scripts::Utils::Vector3Utils;

TEST(Vector3UtilsTest, LookDirectionIsFlatAndUnitOrZero)
{
    // The offset is (3, -12, 4); without its height it has length 5, hence 0.6 and 0.8.
    const glm::vec3 direction = Vector3Utils::LookDirectionXZ({1.0f, 5.0f, 1.0f}, {4.0f, -7.0f, 5.0f});
    EXPECT_NEAR(direction.x, 0.6f, 1e-6f);
    EXPECT_EQ(direction.y, 0.0f);
    EXPECT_NEAR(direction.z, 0.8f, 1e-6f);
    // Same vertical line (only the height differs): no direction at all.
    EXPECT_EQ(Vector3Utils::LookDirectionXZ({2.0f, 0.0f, 3.0f}, {2.0f, 9.0f, 3.0f}), glm::vec3(0.0f));
    // Not quite zero, but too short an offset to normalise.
    EXPECT_EQ(Vector3Utils::LookDirectionXZ({0.0f, 0.0f, 0.0f}, {0.000001f, 0.0f, 0.0f}), glm::vec3(0.0f));
}

} // namespace
