/*
 * Checks the easing curves through Evaluate(), first by rules that hold for whole families and
 * then by single values. The first two tests walk AllEases, so a curve added to that table is
 * covered without a change here, provided its name follows the In, Out and InOut pattern.
 */
#include "Engine/Tween/Ease.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

using Engine::Tween::AllEases;
using Engine::Tween::Ease;
using Engine::Tween::Evaluate;

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndIsContinuousThere)
{
    for (const auto& [ease, name] : AllEases)
    {
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << name;
        // Out-of-range progress is held at the ends.
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f) << name;
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f) << name;
        // No jump right next to the ends: the formula itself meets 0 and 1 (Circ is steep there).
        EXPECT_NEAR(Evaluate(ease, 1e-6f), 0.0f, 2e-3f) << name;
        // The tolerance allows for Circ: one millionth before the end, a quarter circle is still
        // about sqrt(2e-6), or 0.0014, short of 1.
        EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-6f), 1.0f, 2e-3f) << name;
    }
}

TEST(EaseTest, OutIsTheMirrorOfInAndInOutIsHalfWayAtTheMiddle)
{
    std::map<std::string, Ease> byName;
    for (const auto& [ease, name] : AllEases)
    {
        byName.emplace(std::string(name), ease);
    }
    for (const auto& [ease, name] : AllEases)
    {
        const std::string text(name);
        // Has to come before the "In" test, which InOut names would pass as well; "InOutQuad"
        // would then look up "OutOutQuad".
        if (text.starts_with("InOut"))
        {
            EXPECT_NEAR(Evaluate(ease, 0.5f), 0.5f, 1e-5f) << name;
            continue;
        }
        if (!text.starts_with("In"))
        {
            continue;
        }
        // "InQuad" gives "OutQuad". at() throws if the partner is missing, which fails the test.
        const Ease out = byName.at("Out" + text.substr(2));
        for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
        {
            // For InQuad at 0.3: 1 - 0.7 * 0.7 = 0.51, the value OutQuad must give.
            EXPECT_NEAR(Evaluate(out, t), 1.0f - Evaluate(ease, 1.0f - t), 1e-5f) << name << " at " << t;
        }
    }
}

TEST(EaseTest, KnownValuesAndOvershoot)
{
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InCubic, 0.5f), 0.125f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuint, 0.5f), 0.03125f);
    EXPECT_NEAR(Evaluate(Ease::OutSine, 0.5f), 0.70710678f, 1e-6f);
    // The second arc: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
    EXPECT_NEAR(Evaluate(Ease::OutBounce, 0.5f), 0.765625f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::InExpo, 0.5f), 0.03125f, 1e-6f);
    // Back dips below 0 going in and rises above 1 coming out; Elastic swings past 1.
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.0f);
    // Bounce stays inside [0, 1].
    for (float t = 0.0f; t <= 1.0f; t += 0.01f)
    {
        EXPECT_GE(Evaluate(Ease::OutBounce, t), 0.0f);
        EXPECT_LE(Evaluate(Ease::OutBounce, t), 1.0f + 1e-6f);
    }
}

} // namespace
