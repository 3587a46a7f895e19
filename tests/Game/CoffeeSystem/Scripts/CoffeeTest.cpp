// The cup over the game's content and template: crashes between cups once detection is off
// (thrown apart, stopped, one defeat request, none after a victory), the hand-over to the
// customer (also when no customer is left), the latte art, the picture's wobble, the cream
// and the barrier's swing.
#include "Game/CoffeeSystem/Scripts/Coffee.h"

#include "CoffeeLineFixture.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/ShapeRenderer.h"
#include "Engine/Runtime/SceneManager.h"
#include "Engine/UI/Image.h"
#include "Game/CoffeeSystem/Scripts/Barrier.h"
#include "Game/CoffeeSystem/Scripts/CustomerBehaviour.h"

#include <gtest/gtest.h>

namespace
{

using namespace Testing::CoffeeLine;
using Game::CoffeeSystem::Scripts::Barrier;

// Two paths crossing at the origin whose detection switches off at their first waypoint, so
// their cups meet there without seeing each other; and a lane well away from both.
const PathLayout CrossingX{"X", {{-2, 0, 0}, {2, 0, 0}}, {"WayToExit", "Continue"}};
const PathLayout CrossingZ{"Z", {{0, 0, -2}, {0, 0, 2}}, {"WayToExit", "Continue"}};

float AngleFromIdentity(const glm::quat& rotation)
{
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(rotation.w))));
}

class CoffeeTest : public CoffeeLineFixture
{
protected:
    Coffee* CupOn(const std::string& path)
    {
        for (Coffee* cup : Cups())
        {
            if (cup->Path() != nullptr && PathName(*cup) == path)
            {
                return cup;
            }
        }
        return nullptr;
    }
    bool AnyCrashed()
    {
        for (Coffee* cup : Cups())
        {
            if (cup->HasCrashed())
            {
                return true;
            }
        }
        return false;
    }
};

TEST_F(CoffeeTest, CupsWithDetectionOnShareAStartWithoutCrashing)
{
    // Both paths start at the same point and nothing switches detection off.
    Play({.Paths = {{"P", {{0, 0, 0}, {0, 0, 3}}, {"Continue", "Continue"}},
                    {"Q", {{0, 0, 0}, {0.5f, 0, 3}}, {"Continue", "Continue"}}},
          .SpawnInterval = 30.0f,
          .SpawnType = "Simultaneously"});
    ASSERT_TRUE(RunUntilSpawned(2));
    Run(120);
    EXPECT_FALSE(AnyCrashed());
    EXPECT_EQ(Manager().LevelEndRequest(), "");
    EXPECT_EQ(CurrentPopup(), "");
}

TEST_F(CoffeeTest, CupsThatTouchAfterDetectionIsOffCrashApartStopAndAskForDefeatOnce)
{
    Play({.Paths = {CrossingX, CrossingZ}, .SpawnInterval = 30.0f, .SpawnType = "Simultaneously"});
    ASSERT_TRUE(RunUntilSpawned(2));
    Coffee& x = *CupOn("X");
    Coffee& z = *CupOn("Z");
    ASSERT_TRUE(RunUntil([this] { return AnyCrashed(); }, 240));
    // Both cups get the contact; each runs the crash, and only one defeat may come of it.
    Run(3);

    for (Coffee* cup : {&x, &z})
    {
        EXPECT_TRUE(cup->HasCrashed());
        EXPECT_EQ(cup->Path(), nullptr) << "stopped";
        EXPECT_EQ(cup->Speed(), 0.0f);
        ASSERT_NE(cup->Body(), nullptr);
        EXPECT_FALSE(cup->Body()->IsKinematic());
        EXPECT_FALSE(cup->BodyCollider()->IsTrigger());
    }
    // Thrown apart along the line between them.
    const glm::vec3 apart = x.GetTransform().Position() - z.GetTransform().Position();
    EXPECT_GT(glm::dot(x.Body()->Velocity(), apart), 0.0f);
    EXPECT_LT(glm::dot(z.Body()->Velocity(), apart), 0.0f);

    // The crash is shown first: both cups marked, and the popup a beat later.
    EXPECT_EQ(Manager().LevelEndRequest(), Coffee::DefeatPopupKey);
    EXPECT_TRUE(Manager().IsShowingCrash());
    EXPECT_EQ(CurrentPopup(), "");
    for (Coffee* cup : {&x, &z})
    {
        const auto* body =
            cup->GetTransform().Find("Body")->GetObject().GetComponent<Engine::Render::ShapeRenderer>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->Color(), Coffee::CrashedColor);
    }
    const int beat = static_cast<int>(CoffeeManager::CrashShowSeconds * 60.0) + 2;
    ASSERT_LT(beat, 60) << "under a second";
    Run(beat);
    EXPECT_EQ(CurrentPopup(), "DefeatPopup");
    EXPECT_EQ(QueuedPopups(), 0);
    Run(60);
    EXPECT_EQ(QueuedPopups(), 0) << "the cups keep touching; the level still ended once";
}

TEST_F(CoffeeTest, AVictoryFreezesTheLineSoNoCrashFollows)
{
    Play({.Paths = {CrossingX, CrossingZ, Lane("L", 3.5f)},
          .SpawnInterval = 30.0f,
          .SpawnType = "Simultaneously",
          .Target = 1});
    ASSERT_TRUE(RunUntilSpawned(3));
    // Delivered (0.5 s) well before the crossing cups meet (1.25 s).
    Deliver(*CupOn("L"));
    ASSERT_EQ(Manager().LevelEndRequest(), CoffeeManager::VictoryPopupKey);
    ASSERT_FALSE(AnyCrashed());

    // The victory froze the line: the crossing cups stay where they stood and never meet.
    Run(240);
    EXPECT_FALSE(AnyCrashed());
    EXPECT_EQ(Manager().LevelEndRequest(), CoffeeManager::VictoryPopupKey);
    EXPECT_EQ(CurrentPopup(), "VictoryPopup");
    EXPECT_EQ(QueuedPopups(), 0) << "no defeat waits behind the victory";
}

TEST_F(CoffeeTest, AHandedOverCupLandsInTheCustomersHandAndLeavesTheLine)
{
    Play({.Paths = {Lane("A", 0.0f)}, .SpawnInterval = 30.0f, .Target = 5});
    ASSERT_TRUE(RunUntilSpawned(1));
    Coffee& cup = *Cups().front();
    auto* customer = Game::Cpi::CpiManager::Instance()->CurrentCustomer();
    ASSERT_NE(customer, nullptr);

    Deliver(cup);
    EXPECT_FALSE(cup.Enabled()) << "no longer travels";
    EXPECT_EQ(cup.Body(), nullptr) << "body and collider are gone";
    EXPECT_EQ(cup.BodyCollider(), nullptr);
    EXPECT_EQ(cup.GetTransform().Parent(), &customer->Hand->GetTransform());
    Run(2);
    EXPECT_EQ(cup.GetTransform().LocalScale(), glm::vec3(0.0f)) << "hidden in the hand";
}

TEST_F(CoffeeTest, ACupSentToTheCounterWithNoCustomerLeftIsIgnoredWithOneWarning)
{
    // The first level's queue has five customers, one per delivery, as the load demands; two
    // leave the queue once it has started, so the level asks for more deliveries than it serves.
    Play({.Paths = {Lane("A", -2.0f), Lane("B", 0.0f), Lane("C", 2.0f)},
          .SpawnInterval = 0.5f,
          .SpawnType = "Simultaneously",
          .Target = 5});
    auto& customers = Game::Cpi::CpiManager::Instance()->Customers;
    ASSERT_EQ(customers.size(), 5u);
    customers.resize(3);
    ASSERT_TRUE(RunUntilSpawned(4));
    const std::vector<Coffee*> cups = Cups();
    for (int i = 0; i < 3; ++i)
    {
        Deliver(*cups[static_cast<std::size_t>(i)]);
    }
    ASSERT_EQ(Game::Cpi::CpiManager::Instance()->CurrentCustomer(), nullptr);

    Coffee& late = *cups[3];
    late.SendToCustomer();
    Run(10);
    late.SendToCustomer();
    Run(40);
    EXPECT_FALSE(late.IsHandedOver());
    EXPECT_TRUE(late.Enabled()) << "still on the line";
    EXPECT_NE(late.Body(), nullptr);
    EXPECT_EQ(Manager().DeliveredCoffeeCount(), 3);
    EXPECT_EQ(Log.Count("no customer left to serve"), 1);
}

TEST_F(CoffeeTest, ChangeArtDrawsTheTemplatesArtsWithTheSharedGenerator)
{
    Play({.Paths = {Lane("A", 0.0f)}, .SpawnInterval = 30.0f});
    ASSERT_TRUE(RunUntilSpawned(1));
    Coffee& cup = *Cups().front();
    const std::vector<std::string> arts{"LatteArt/Heart", "LatteArt/Rosetta", "LatteArt/Tulip",
                                        "LatteArt/Swirl"};

    Engine::Random::InitState(7u);
    std::vector<std::string> shown;
    for (int i = 0; i < 16; ++i)
    {
        cup.ChangeArt();
        shown.push_back(cup.CurrentArt());
    }
    Engine::Random::InitState(7u);
    std::vector<std::string> expected;
    for (int i = 0; i < 16; ++i)
    {
        expected.push_back(arts[static_cast<std::size_t>(Engine::Random::Range(0, 4))]);
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(CoffeeTest, ThePictureWobblesWhenTheCupStartsAndSettlesStraight)
{
    Play({.Paths = {Lane("A", 0.0f)}, .SpawnInterval = 30.0f});
    ASSERT_TRUE(RunUntilSpawned(1));
    Coffee& cup = *Cups().front();
    Engine::Transform& picture = cup.CoffeeImage()->GetTransform();
    float largest = 0.0f;
    // The cup starts in its first step and keeps moving: one wobble of 3 s.
    for (int frame = 0; frame < 60 * 2; ++frame)
    {
        Run(1);
        largest = std::max(largest, AngleFromIdentity(picture.LocalRotation()));
    }
    EXPECT_GT(largest, 3.0f);
    EXPECT_LT(largest, 40.0f) << "15 degrees per axis at most";
    Run(75);
    EXPECT_LT(AngleFromIdentity(picture.LocalRotation()), 0.01f);
}

TEST_F(CoffeeTest, FillCreamGrowsTheCreamToFullHeightInOneSecond)
{
    Play({.Paths = {Lane("A", 0.0f)}, .SpawnInterval = 30.0f});
    ASSERT_TRUE(RunUntilSpawned(1));
    Coffee& cup = *Cups().front();
    Engine::Transform& cream = cup.Cream()->GetTransform();
    cream.SetLocalScale({1.0f, 0.0f, 1.0f});
    cup.FillCream();
    Run(30);
    EXPECT_GT(cream.LocalScale().y, 0.2f);
    EXPECT_LT(cream.LocalScale().y, 0.8f);
    Run(32);
    EXPECT_FLOAT_EQ(cream.LocalScale().y, 1.0f);
}

TEST_F(CoffeeTest, TheBarrierSwingsUpAndBackOrOnlyDown)
{
    Play({.Paths = {Lane("A", 0.0f)}, .SpawnInterval = 30.0f});
    const Engine::Json node = {{"name", "Barrier"},
                               {"components", {{{"type", "Barrier"}, {"_barrierArm", {{"ref", "Arm"}}}}}},
                               {"children", {{{"name", "Arm"}}}}};
    Engine::Object& object =
        Engine::InstantiateInto(node, "", "in-test barrier", *App->Scenes().ActiveScene(), nullptr);
    auto& barrier = *object.GetComponent<Barrier>();
    Engine::Transform& arm = object.GetTransform().Find("Arm")->GetObject().GetTransform();

    barrier.ToggleBarrier(true);
    float highest = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        Run(1);
        highest = std::max(highest, glm::degrees(glm::eulerAngles(arm.Rotation()).z));
    }
    EXPECT_GT(highest, 89.0f) << "up a quarter turn, with an overshoot, in 0.5 s";
    Run(34);
    EXPECT_NEAR(AngleFromIdentity(arm.Rotation()), 0.0f, 0.5f) << "and back down by 1 s";

    barrier.ToggleBarrier(false);
    Run(40);
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(arm.Rotation()).z), -90.0f, 1.0f) << "only down";
}

} // namespace
