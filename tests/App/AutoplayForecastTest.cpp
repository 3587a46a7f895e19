// The built-in player's judgement of a clear way: two belts that meet and run on as one, and
// cups set on them with head starts. Touching counts only when one of the two cups is blind.
#include "App/AutoplayForecast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace
{

using App::AutoplayForecast;
using App::BeltPlan;
using App::CupCourse;

constexpr float CupSpeed = 1.6f;

// A belt through `corners` (on the counter's plane), sampled as the forecast samples belts.
BeltPlan Belt(const std::vector<glm::vec3>& corners, float gone = App::Never)
{
    BeltPlan plan;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i)
    {
        plan.Length += glm::distance(corners[i], corners[i + 1]);
    }
    const int samples = static_cast<int>(std::ceil(plan.Length / AutoplayForecast::SampleStep)) + 1;
    for (int s = 0; s < samples; ++s)
    {
        float left = std::min(static_cast<float>(s) * AutoplayForecast::SampleStep, plan.Length);
        std::size_t i = 0;
        while (i + 2 < corners.size() && left > glm::distance(corners[i], corners[i + 1]))
        {
            left -= glm::distance(corners[i], corners[i + 1]);
            ++i;
        }
        plan.Points.push_back(corners[i] + glm::normalize(corners[i + 1] - corners[i]) * left);
    }
    plan.Gone = gone;
    return plan;
}

CupCourse Riding(const BeltPlan& plan, float delay, bool blind)
{
    CupCourse course;
    course.Plan = &plan;
    course.From = 0.0f;
    course.Hold = plan.Length;
    course.StartDelay = delay;
    course.Speed = CupSpeed;
    course.Blind = blind;
    return course;
}

// Both belts reach the merge at (0, 0, 0) after 2.83 units and run on together to the counter,
// where cups leave the line at z = -2.5.
constexpr float AtCounter = 5.33f;
const BeltPlan Left = Belt({{-2.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -3.0f}}, AtCounter);
const BeltPlan Right = Belt({{2.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -3.0f}}, AtCounter);

struct Meeting
{
    const char* Name;
    float MoverDelay;
    bool MoverBlind;
    float OtherDelay;
    bool OtherBlind;
    bool Clear;
};

void PrintTo(const Meeting& meeting, std::ostream* out)
{
    *out << meeting.Name;
}

class AutoplayForecastMergeTest : public ::testing::TestWithParam<Meeting>
{
};

TEST_P(AutoplayForecastMergeTest, AWayIsClearUnlessABlindCupComesTooCloseToAnother)
{
    const Meeting& meeting = GetParam();
    const CupCourse mover = Riding(Left, meeting.MoverDelay, meeting.MoverBlind);
    const std::vector<CupCourse> others{Riding(Right, meeting.OtherDelay, meeting.OtherBlind)};
    EXPECT_EQ(AutoplayForecast::IsWayClear(mover, others), meeting.Clear);
}

INSTANTIATE_TEST_SUITE_P(
    Merge, AutoplayForecastMergeTest,
    ::testing::Values(Meeting{"BlindCupsTogether", 0.0f, true, 0.0f, true, false},
                      Meeting{"BlindCupsASecondApart", 1.0f, true, 0.0f, true, true},
                      Meeting{"BlindCupsASecondApartTheOtherWay", 0.0f, true, 1.0f, true, true},
                      // 0.3 s at 1.6 units a second leaves 0.48 between centres: boxes 0.44 wide touch.
                      Meeting{"BlindCupsAThirdOfASecondApart", 0.3f, true, 0.0f, true, false},
                      Meeting{"SeeingCupsTogether", 0.0f, false, 0.0f, false, true},
                      Meeting{"OnlyTheOtherBlind", 0.0f, false, 0.0f, true, false},
                      Meeting{"OnlyTheMoverBlind", 0.0f, true, 0.0f, false, false}));

TEST(AutoplayForecastTest, ACupGoneFromTheLineBeforeTheMergeLeavesTheWayClear)
{
    // The other cup is taken off its belt 1.0 unit before the merge.
    const BeltPlan shortRight = Belt({{2.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -3.0f}}, 1.83f);
    const std::vector<CupCourse> others{Riding(shortRight, 0.0f, true)};
    EXPECT_TRUE(AutoplayForecast::IsWayClear(Riding(Left, 0.0f, true), others));
    const std::vector<CupCourse> staying{Riding(Right, 0.0f, true)};
    EXPECT_FALSE(AutoplayForecast::IsWayClear(Riding(Left, 0.0f, true), staying));
}

TEST(AutoplayForecastTest, ACupStandingAtTheEndOfItsBeltIsInTheWayOfTheNext)
{
    const BeltPlan endless = Belt({{2.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -3.0f}});
    const std::vector<CupCourse> ahead{Riding(endless, 0.0f, true)};
    EXPECT_FALSE(AutoplayForecast::IsWayClear(Riding(Left, 1.0f, true), ahead));
}

TEST(AutoplayForecastTest, ABlindCupRunsIntoACupHeldFurtherOnButStopsShortOfItsOwnStop)
{
    CupCourse held;
    held.StandsAt = glm::vec3(0.0f, 0.0f, -2.0f);
    const std::vector<CupCourse> others{held};
    EXPECT_FALSE(AutoplayForecast::IsWayClear(Riding(Left, 0.0f, true), others));
    EXPECT_TRUE(AutoplayForecast::IsWayClear(Riding(Left, 0.0f, false), others));
    // Held at the merge, 2 units short of the standing cup.
    CupCourse stopping = Riding(Left, 0.0f, true);
    stopping.Hold = Left.DistanceOf(glm::vec3(0.0f));
    EXPECT_TRUE(AutoplayForecast::IsWayClear(stopping, others));
}

TEST(AutoplayForecastTest, ACupGoesBlindWhereItsBeltSaysAndNotBefore)
{
    BeltPlan belt = Belt({{0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -4.0f}});
    belt.DetectionOff = 2.0f;
    CupCourse course = Riding(belt, 0.0f, false);
    bool blind = true;
    ASSERT_TRUE(course.PositionAt(1.0f / CupSpeed, blind).has_value());
    EXPECT_FALSE(blind);
    ASSERT_TRUE(course.PositionAt(2.0f / CupSpeed, blind).has_value());
    EXPECT_TRUE(blind);
    const auto at = course.PositionAt(3.0f / CupSpeed, blind);
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(at->z, 1.0f, 0.01f);
}

} // namespace
