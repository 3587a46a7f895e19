// The refill station of the third level: the bar stays hidden through the delay, fills while the
// cup waits and hides once it has; the steam starts half a second after the cup rolls in and stops
// with the new latte art; the move button then lets the cup go. A second cup restarts it all.
#include "Game/CoffeeSystem/Scripts/CoffeeRefillZone.h"

#include "Engine/Core/Time.h"
#include "Engine/UI/Image.h"
#include "Game/CoffeeSystem/Scripts/ZoneTestContent.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace Testing::Zones;
using Game::CoffeeSystem::Scripts::CoffeeRefillZone;

class CoffeeRefillZoneTest : public ZoneFixture
{
protected:
    void SetUp() override
    {
        ZoneFixture::SetUp();
        Play("Level002");
    }
    CoffeeRefillZone& Zone() { return ComponentInLevel<CoffeeRefillZone>("Zones/Refill"); }
    Engine::Particles::ParticleSystem& Steam()
    {
        return ComponentInLevel<Engine::Particles::ParticleSystem>("Zones/Refill/Machine/Spout/Steam");
    }
    bool BarShown() { return Zone().ProgressBar()->ActiveSelf(); }
    float Fill() { return Zone().FillImage()->FillAmount(); }
    float ButtonScale() { return Zone().MoveButton()->GetTransform().LocalScale().x; }
};

TEST_F(CoffeeRefillZoneTest, SteamFillsTheBarAndChangesTheArtThenTheButtonSendsTheCupOn)
{
    EXPECT_FALSE(BarShown());
    EXPECT_EQ(ButtonScale(), 0.0f);
    ASSERT_TRUE(StepUntil([this] { return Zone().WaitingCoffee() != nullptr; }, 600));
    Coffee& cup = *Zone().WaitingCoffee();
    // A picture no refill gives, so any art the station gives shows as a change.
    cup.CoffeeImage()->SetSprite("Coin");
    const double entered = Engine::Time::Elapsed();

    // The delay (0.5 s): no bar, no steam.
    Steps(20);
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(Steam().IsEmitting());
    ASSERT_TRUE(StepUntil([this] { return Steam().IsEmitting(); }, 30));
    EXPECT_NEAR(Engine::Time::Elapsed() - entered, CoffeeRefillZone::SteamStartDelay, 0.06);

    // Waiting: the bar shows and fills.
    ASSERT_TRUE(StepUntil([this] { return BarShown(); }, 30));
    const float early = Fill();
    Steps(25);
    EXPECT_TRUE(BarShown());
    EXPECT_GT(Fill(), early + 0.2f);
    EXPECT_EQ(ButtonScale(), 0.0f) << "no button before the cup has waited";
    EXPECT_EQ(Zone().MoveButton()->OnClick.RuntimeListenerCount(), 0);

    // Waited: bar hidden, button up; the steam stops with the new art at about the same time.
    ASSERT_TRUE(StepUntil([this] { return ButtonScale() > 0.0f; }, 120));
    Steps(1);
    EXPECT_FALSE(BarShown()) << "the step after the action reports 0";
    ASSERT_TRUE(StepUntil([this] { return !Steam().IsEmitting(); }, 30));
    EXPECT_NEAR(Engine::Time::Elapsed() - entered, CoffeeRefillZone::SteamStartDelay + Zone().WaitDuration(),
                0.06);
    EXPECT_EQ(cup.CurrentArt().rfind("LatteArt/", 0), 0u) << cup.CurrentArt();
    EXPECT_FALSE(cup.IsMoving());

    Steps(15);
    EXPECT_FLOAT_EQ(ButtonScale(), CoffeeRefillZone::ShownScale);
    Tap(Zone().MoveButton()->GetObject());
    Steps(2);
    EXPECT_TRUE(cup.IsMoving());
    Steps(20);
    EXPECT_EQ(ButtonScale(), 0.0f);
    EXPECT_EQ(Zone().MoveButton()->OnClick.RuntimeListenerCount(), 0);
    EXPECT_FALSE(BarShown());
    ASSERT_TRUE(StepUntil([&] { return cup.IsHandedOver(); }, 600));
}

TEST_F(CoffeeRefillZoneTest, ANewCupRestartsTheTimelineAndTheOldOnesPendingStepsNeverRun)
{
    ASSERT_TRUE(StepUntil([this] { return Zone().WaitingCoffee() != nullptr; }, 600));
    Coffee& first = *Zone().WaitingCoffee();
    ASSERT_TRUE(StepUntil([this] { return Steam().IsEmitting(); }, 60));
    // Let go early (by the test), the first cup leaves while its timeline still runs; a second
    // cup, fed in just behind the station, rolls in before that timeline would have ended.
    first.PassCurrentWaitingPoint();
    first.CoffeeImage()->SetSprite("Coin");
    ASSERT_TRUE(StepUntil([this] { return !Zone().IsServing(); }, 60));
    const glm::vec3 station = Zone().GetTransform().Position();
    Engine::Object& beside = BuildBeside(
        Json::array({PathNode("Feeder", {station + glm::vec3(0, 0, 0.6f), station}, {"Continue", "Stop"})}));
    Coffee& second = SpawnCup(*beside.GetTransform().Find("Feeder")->GetObject().GetComponent<Path>());
    second.CoffeeImage()->SetSprite("Coin");
    ASSERT_TRUE(StepUntil([this, &second] { return Zone().WaitingCoffee() == &second; }, 60));
    EXPECT_FALSE(Steam().IsEmitting()) << "the new timeline starts with its own delay";
    ASSERT_TRUE(StepUntil([this] { return Steam().IsEmitting(); }, 60));

    ASSERT_TRUE(StepUntil([this] { return !Steam().IsEmitting(); }, 200));
    EXPECT_EQ(first.CurrentArt(), "Coin") << "the first cup's art change was cut off with its timeline";
    EXPECT_EQ(second.CurrentArt().rfind("LatteArt/", 0), 0u) << second.CurrentArt();
}

} // namespace
