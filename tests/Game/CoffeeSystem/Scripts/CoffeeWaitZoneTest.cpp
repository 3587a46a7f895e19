// The wait zone's timing and its one-cup-at-a-time serving, through a probe kind of zone beside
// the first level: the delay, the progress that counts up, the one action per cup, colliders that
// are not cups, a cup rolling in while another waits, and a cup that leaves or holds again.
#include "Game/CoffeeSystem/Scripts/CoffeeWaitZone.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Game/CoffeeSystem/Scripts/ZoneTestContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using Game::CoffeeSystem::Scripts::CoffeeWaitZone;

// Records what the base class reports; offers nothing unless told to.
class ProbeZone : public CoffeeWaitZone
{
public:
    std::vector<float> Progress;
    int Entered = 0;
    int Acted = 0;
    int Left = 0;
    Game::CoffeeSystem::Scripts::Coffee* ActedFor = nullptr;
    bool OfferOnAct = true;
    bool Offering = false;

protected:
    void DoOnTriggerEnter() override { ++Entered; }
    void OnWaitingProgressChanged(float newValue) override { Progress.push_back(newValue); }
    void OnCoffeeWaitedEnough(Game::CoffeeSystem::Scripts::Coffee& coffee) override
    {
        ++Acted;
        ActedFor = &coffee;
        Offering = OfferOnAct;
    }
    void OnWaitingCoffeeLeft() override
    {
        ++Left;
        Offering = false;
    }
    bool IsOffering() const override { return Offering; }
};

} // namespace

LATTE_REGISTER_COMPONENT(ProbeZone)

namespace
{

using namespace Testing::Zones;

// Left of the first level's belt, where its own cups never come.
constexpr glm::vec3 ZoneAt{-2.5f, 0.05f, 5.0f};

Json ProbeNode(float waitDuration, float delayTime)
{
    return {
        {"name", "Zone"},
        {"transform", {{"position", {ZoneAt.x, ZoneAt.y, ZoneAt.z}}}},
        {"components",
         Json::array({{{"type", "BoxCollider"},
                       {"isTrigger", true},
                       {"size", {0.5, 0.6, 0.5}},
                       {"center", {0, 0.3, 0}}},
                      {{"type", "ProbeZone"}, {"_waitDuration", waitDuration}, {"_delayTime", delayTime}}})}};
}

class CoffeeWaitZoneTest : public ZoneFixture
{
protected:
    void SetUp() override
    {
        ZoneFixture::SetUp();
        Play("Level000");
    }

    // A probe zone and two paths: "Hold" waits at the zone's centre from its first point, then
    // runs on out of the zone; "Behind" starts 0.2 behind the centre, inside the volume, and waits there.
    ProbeZone& Build(float waitDuration, float delayTime)
    {
        Engine::Object& beside = BuildBeside(Json::array(
            {ProbeNode(waitDuration, delayTime),
             PathNode("Hold", {ZoneAt, ZoneAt + glm::vec3(0, 0, -2)}, {"Stop", "Continue"}),
             PathNode("Behind", {ZoneAt + glm::vec3(0, 0, 0.2f), ZoneAt + glm::vec3(0, 0, 3)},
                      {"Stop", "Continue"}),
             PathNode("Twice", {ZoneAt, ZoneAt + glm::vec3(0, 0, -0.05f), ZoneAt + glm::vec3(0, 0, -2)},
                      {"Stop", "Stop", "Continue"})}));
        _beside = &beside;
        return *beside.GetTransform().Find("Zone")->GetObject().GetComponent<ProbeZone>();
    }
    Path& BesidePath(const std::string& name)
    {
        return *_beside->GetTransform().Find(name)->GetObject().GetComponent<Path>();
    }

    Engine::Object* _beside = nullptr;
};

struct Timing
{
    float WaitDuration;
    float DelayTime;
    int MinDelaySteps; // stays reported as nothing before the first counted one
    int MaxDelaySteps;
    int CountedSteps; // counted stays up to and including the action (one more when the float sum
                      // of the steps falls just short of the duration)
};

TEST_F(CoffeeWaitZoneTest, TheDelayPassesThenProgressCountsUpOneStepAtATimeAndTheZoneActsOnce)
{
    for (const Timing& timing :
         {Timing{1.0f, 0.5f, 25, 27, 50}, Timing{0.0f, 0.0f, 1, 1, 1}, Timing{0.4f, 0.2f, 10, 12, 20}})
    {
        SCOPED_TRACE(testing::Message() << "wait " << timing.WaitDuration << ", delay " << timing.DelayTime);
        ProbeZone& zone = Build(timing.WaitDuration, timing.DelayTime);
        Coffee& cup = SpawnCup(BesidePath("Hold"));
        ASSERT_TRUE(StepUntil([&] { return zone.Entered == 1; }, 10));
        ASSERT_EQ(zone.Progress, std::vector<float>{0.0f}) << "a cup taken reports 0 at once";
        EXPECT_EQ(zone.WaitingCoffee(), &cup);

        // Stays report nothing during the delay, then one rising value per step up to 1.
        const int delaySteps = [&]
        {
            int steps = 0;
            while (zone.Progress.size() == 1 && steps < 100)
            {
                Steps(1);
                ++steps;
            }
            return steps - 1;
        }();
        EXPECT_GE(delaySteps, timing.MinDelaySteps);
        EXPECT_LE(delaySteps, timing.MaxDelaySteps);
        ASSERT_TRUE(StepUntil([&] { return zone.Acted > 0; }, 200));
        const std::vector<float> counted(zone.Progress.begin() + 1, zone.Progress.end());
        EXPECT_GE(static_cast<int>(counted.size()), timing.CountedSteps);
        EXPECT_LE(static_cast<int>(counted.size()), timing.CountedSteps + 1);
        EXPECT_FLOAT_EQ(counted.back(), 1.0f);
        if (timing.WaitDuration > 0.0f)
        {
            EXPECT_NEAR(counted.front(), Step / timing.WaitDuration, 1e-4f);
            // The last step may only close the float gap to 1.
            for (std::size_t i = 1; i + 1 < counted.size(); ++i)
            {
                EXPECT_NEAR(counted[i] - counted[i - 1], Step / timing.WaitDuration, 1e-3f) << i;
            }
        }
        EXPECT_EQ(zone.ActedFor, &cup);
        EXPECT_EQ(zone.WaitingTimer(), CoffeeWaitZone::ActedTimer);

        // Acted: it never acts again for this cup, and reports 0 on every later step.
        const std::size_t before = zone.Progress.size();
        Steps(60);
        EXPECT_EQ(zone.Acted, 1);
        ASSERT_EQ(zone.Progress.size(), before + 60);
        EXPECT_TRUE(std::all_of(zone.Progress.begin() + static_cast<std::ptrdiff_t>(before),
                                zone.Progress.end(), [](float value) { return value == 0.0f; }));
        Engine::Destroy(*_beside);
        Engine::Destroy(cup.GetObject());
        Steps(2);
    }
}

TEST_F(CoffeeWaitZoneTest, ACollidingBodyThatIsNoCupChangesNothing)
{
    ProbeZone& zone = Build(0.2f, 0.1f);
    Engine::Object& crate = BuildBeside(Json::array(
        {{{"name", "Crate"},
          {"transform", {{"position", {ZoneAt.x, ZoneAt.y, ZoneAt.z}}}},
          {"layer", "PathAgent"},
          {"components",
           Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.4, 0.4, 0.4}}},
                        {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}})}}}));
    Steps(60);
    EXPECT_EQ(zone.Entered, 0);
    EXPECT_TRUE(zone.Progress.empty());
    EXPECT_EQ(zone.WaitingCoffee(), nullptr);
    EXPECT_FALSE(zone.IsServing());
    (void)crate;
}

TEST_F(CoffeeWaitZoneTest, ACupRollingInWhileAnotherWaitsTakesItsTurnInsteadOfTheZone)
{
    ProbeZone& zone = Build(0.3f, 0.1f);
    Coffee& first = SpawnCup(BesidePath("Hold"));
    ASSERT_TRUE(StepUntil([&] { return zone.Entered == 1; }, 10));
    Steps(5);
    Coffee& second = SpawnCup(BesidePath("Behind"));
    ASSERT_TRUE(StepUntil([&] { return zone.QueuedCoffeeCount() == 1; }, 10));
    EXPECT_EQ(zone.WaitingCoffee(), &first) << "the waiting cup keeps the zone";
    EXPECT_EQ(zone.Entered, 1);

    // The first still gets its action, and nothing is done for the second while it waits inside.
    ASSERT_TRUE(StepUntil([&] { return zone.Acted == 1; }, 60));
    EXPECT_EQ(zone.ActedFor, &first);
    Steps(40);
    EXPECT_EQ(zone.Acted, 1);

    // Once the first has been let go and has left the volume, the second is served.
    first.PassCurrentWaitingPoint();
    zone.Offering = false;
    ASSERT_TRUE(StepUntil([&] { return zone.WaitingCoffee() == &second; }, 60));
    EXPECT_EQ(zone.Left, 1);
    EXPECT_EQ(zone.Entered, 2);
    ASSERT_TRUE(StepUntil([&] { return zone.Acted == 2; }, 60));
    EXPECT_EQ(zone.ActedFor, &second);
    EXPECT_GT(glm::distance(first.GetTransform().Position(), ZoneAt), 0.5f);
}

TEST_F(CoffeeWaitZoneTest, AServedCupThatIsDestroyedFreesTheZoneForTheNextInLine)
{
    ProbeZone& zone = Build(0.3f, 0.1f);
    Coffee& first = SpawnCup(BesidePath("Hold"));
    ASSERT_TRUE(StepUntil([&] { return zone.Entered == 1; }, 10));
    Coffee& second = SpawnCup(BesidePath("Behind"));
    ASSERT_TRUE(StepUntil([&] { return zone.QueuedCoffeeCount() == 1; }, 10));
    Engine::Destroy(first.GetObject());
    ASSERT_TRUE(StepUntil([&] { return zone.WaitingCoffee() == &second; }, 10));
    EXPECT_EQ(zone.Left, 1);
    ASSERT_TRUE(StepUntil([&] { return zone.Acted == 1; }, 60));
    EXPECT_EQ(zone.ActedFor, &second);
}

TEST_F(CoffeeWaitZoneTest, ACupReleasedOntoASecondStopWithinTheRadiusIsServedAgain)
{
    // Two waiting points 0.05 apart: one permission passes only the first, and the cup holds at
    // the second with nothing on offer; the zone serves it anew instead of stranding it.
    ProbeZone& zone = Build(0.2f, 0.1f);
    Coffee& cup = SpawnCup(BesidePath("Twice"));
    ASSERT_TRUE(StepUntil([&] { return zone.Acted == 1; }, 60));
    cup.PassCurrentWaitingPoint();
    zone.Offering = false;
    Steps(3);
    EXPECT_FALSE(cup.IsMoving()) << "held at the second waiting point";
    EXPECT_EQ(cup.WaitingPoints().size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return zone.Acted == 2; }, 60));
    EXPECT_EQ(zone.Entered, 2);
    EXPECT_EQ(zone.ActedFor, &cup);

    // Released from the second, it rolls on and the zone is not taken again.
    cup.PassCurrentWaitingPoint();
    zone.Offering = false;
    ASSERT_TRUE(StepUntil([&] { return zone.Left == 1; }, 60));
    Steps(30);
    EXPECT_EQ(zone.Acted, 2);
    EXPECT_TRUE(cup.IsMoving());
}

TEST_F(CoffeeWaitZoneTest, WhileButtonsAreOnOfferAHeldCupIsNotServedAgain)
{
    ProbeZone& zone = Build(0.2f, 0.1f);
    SpawnCup(BesidePath("Hold"));
    ASSERT_TRUE(StepUntil([&] { return zone.Acted == 1; }, 60));
    Steps(120);
    EXPECT_EQ(zone.Acted, 1);
    EXPECT_EQ(zone.Entered, 1);
    EXPECT_TRUE(zone.IsServing()) << "a cup resting inside stays heard step after step";
    EXPECT_EQ(zone.Left, 0);
}

} // namespace
