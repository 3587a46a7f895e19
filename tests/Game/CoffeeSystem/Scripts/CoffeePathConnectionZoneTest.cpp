// The connection zone in the first level: the continue button is nothing until the cup has
// waited, then grows past its size and settles at 1.25; a tap releases the cup, which rolls on
// to the counter and into the customer's hand, and the button shrinks away without a listener.
#include "Game/CoffeeSystem/Scripts/CoffeePathConnectionZone.h"

#include "Game/CoffeeSystem/Scripts/ZoneTestContent.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace Testing::Zones;
using Game::CoffeeSystem::Scripts::CoffeePathConnectionZone;

class CoffeePathConnectionZoneTest : public ZoneFixture
{
protected:
    void SetUp() override
    {
        ZoneFixture::SetUp();
        Play("Level000");
    }
    CoffeePathConnectionZone& Zone()
    {
        return ComponentInLevel<CoffeePathConnectionZone>("Zones/Connection");
    }
    Engine::Object& ButtonObject() { return Zone().ContinueButton()->GetObject(); }
    float ButtonScale() { return ButtonObject().GetTransform().LocalScale().x; }
};

TEST_F(CoffeePathConnectionZoneTest, TheButtonGrowsWithAnOvershootOnceTheCupHasWaitedAndATapReleasesIt)
{
    EXPECT_EQ(ButtonScale(), 0.0f) << "hidden from the start";
    ASSERT_TRUE(StepUntil([this] { return !Cups().empty() && Zone().WaitingCoffee() != nullptr; }, 600));
    Coffee& cup = *Cups().front();
    ASSERT_TRUE(StepUntil([&] { return !cup.IsMoving(); }, 300));

    // Waiting: nothing to tap yet, and a tap where the button will be changes nothing.
    EXPECT_EQ(ButtonScale(), 0.0f);
    EXPECT_EQ(Zone().ContinueButton()->OnClick.RuntimeListenerCount(), 0);
    Tap(ButtonObject());
    EXPECT_FALSE(cup.IsMoving());

    ASSERT_TRUE(StepUntil([this] { return ButtonScale() > 0.0f; }, 120));
    float largest = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        Steps(1);
        largest = std::max(largest, ButtonScale());
    }
    EXPECT_GT(largest, CoffeePathConnectionZone::ShownScale + 0.02f) << "OutBack overshoots";
    EXPECT_FLOAT_EQ(ButtonScale(), CoffeePathConnectionZone::ShownScale);
    EXPECT_EQ(Zone().ContinueButton()->OnClick.RuntimeListenerCount(), 1);
    EXPECT_FALSE(cup.IsMoving()) << "still waiting for the player";

    Tap(ButtonObject());
    Steps(2);
    EXPECT_TRUE(cup.IsMoving());
    EXPECT_EQ(Zone().ContinueButton()->OnClick.RuntimeListenerCount(), 0);
    float peak = ButtonScale();
    for (int i = 0; i < 20; ++i)
    {
        Steps(1);
        peak = std::max(peak, ButtonScale());
    }
    EXPECT_GT(peak, CoffeePathConnectionZone::ShownScale) << "InBack draws back before it shrinks";
    EXPECT_EQ(ButtonScale(), 0.0f);

    // The released cup rolls to the counter's exit trigger and into the customer's hand.
    ASSERT_TRUE(StepUntil([&] { return cup.IsHandedOver(); }, 600));
    ASSERT_TRUE(StepUntil([this] { return Manager().DeliveredCoffeeCount() == 1; }, 120));
}

TEST_F(CoffeePathConnectionZoneTest, HidingTheButtonCutsOffItsGrowth)
{
    ASSERT_TRUE(StepUntil([this] { return ButtonScale() > 0.0f; }, 900));
    Steps(3);
    const float midway = ButtonScale();
    ASSERT_GT(midway, 0.0f);
    ASSERT_LT(midway, CoffeePathConnectionZone::ShownScale);
    Tap(ButtonObject());
    Steps(20);
    EXPECT_EQ(ButtonScale(), 0.0f) << "the growing tween was killed, not completed afterwards";
}

} // namespace
