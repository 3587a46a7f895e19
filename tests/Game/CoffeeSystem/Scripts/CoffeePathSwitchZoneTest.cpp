// The switch zone as a player meets it: in the second level a cup stops at the fork, the zone
// shows the buttons the level offers, and a tap (through the event system, at the button's place
// on screen) asks for that direction, which the coffee manager answers by moving the cup on.
// Beside the first level, a zone offering a direction with no path shows what a wrong tap does.
#include "Game/CoffeeSystem/Scripts/CoffeePathSwitchZone.h"

#include "Game/CoffeeSystem/Scripts/ZoneTestContent.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

using namespace Testing::Zones;
using Game::CoffeeSystem::Scripts::CoffeePathSwitchZone;
using Game::CoffeeSystem::Scripts::PathSwitchButton;

class CoffeePathSwitchZoneTest : public ZoneFixture
{
protected:
    void TearDown() override
    {
        CoffeePathSwitchZone::PathSwitchRequested.Remove(_recorder);
        ZoneFixture::TearDown();
    }

    // Hears every switch request, beside the coffee manager.
    void Record()
    {
        _recorder = CoffeePathSwitchZone::PathSwitchRequested.Add(
            [this](Coffee& coffee, glm::vec3 direction) { Requests.emplace_back(&coffee, direction); });
    }

    static bool Shown(const CoffeePathSwitchZone& zone)
    {
        for (const auto& button : zone.PathSwitchButtons())
        {
            if (!button->GetObject().ActiveSelf())
            {
                return false;
            }
        }
        return true;
    }
    static bool AllHidden(const CoffeePathSwitchZone& zone)
    {
        for (const auto& button : zone.PathSwitchButtons())
        {
            if (button->GetObject().ActiveSelf() || button->Button()->OnClick.RuntimeListenerCount() != 0)
            {
                return false;
            }
        }
        return true;
    }

    std::vector<std::pair<Coffee*, glm::vec3>> Requests;

private:
    Engine::EventHandle _recorder;
};

struct Fork
{
    const char* Button;
    glm::vec3 Direction;
    const char* Path;
    int Delivered;
};

TEST_F(CoffeePathSwitchZoneTest, ATappedDirectionSendsTheCupOntoThePathThatGoesThatWay)
{
    for (const Fork& fork : {Fork{"Down", {0, 0, -1}, "ToCounter", 1}, Fork{"Left", {-1, 0, 0}, "ToBin", 0}})
    {
        SCOPED_TRACE(fork.Button);
        Requests.clear();
        TearDown();
        SetUp();
        Play("Level001");
        Record();
        auto& zone = ComponentInLevel<CoffeePathSwitchZone>("Zones/Switch");
        EXPECT_FALSE(InLevel("Zones/Switch/Left").ActiveSelf()) << "hidden until a cup has waited";

        ASSERT_TRUE(StepUntil([&] { return Shown(zone); }, 600));
        ASSERT_EQ(Cups().size(), 1u);
        Coffee& cup = *Cups().front();
        EXPECT_EQ(PathName(cup), "Main");
        EXPECT_FALSE(cup.IsMoving()) << "it waits at the fork";
        // Only the directions this fork has; the template's others stay out of sight.
        EXPECT_TRUE(InLevel("Zones/Switch/Left").ActiveSelf());
        EXPECT_TRUE(InLevel("Zones/Switch/Down").ActiveSelf());
        EXPECT_FALSE(InLevel("Zones/Switch/Right").ActiveSelf());
        EXPECT_FALSE(InLevel("Zones/Switch/Up").ActiveSelf());

        Tap(InLevel(std::string("Zones/Switch/") + fork.Button + "/Button"));
        ASSERT_EQ(Requests.size(), 1u);
        EXPECT_EQ(Requests[0].first, &cup);
        EXPECT_EQ(Requests[0].second, fork.Direction);
        EXPECT_TRUE(AllHidden(zone));
        EXPECT_EQ(PathName(cup), fork.Path);

        // Handed to the customer, or dropped in the bin (and gone).
        const Engine::Ref<Coffee> tracked(cup);
        ASSERT_TRUE(StepUntil([&] { return !tracked || tracked->IsHandedOver(); }, 600));
        Steps(60);
        EXPECT_EQ(Manager().DeliveredCoffeeCount(), fork.Delivered);
        EXPECT_EQ(Requests.size(), 1u);
    }
}

TEST_F(CoffeePathSwitchZoneTest, ADirectionWithNoPathLogsOnceAndTheZoneOffersItsButtonsAgain)
{
    Play("Level000");
    Record();
    // A fork left of the level's belt: the template's four buttons, but one path, going left.
    const glm::vec3 at{-2.2f, 0.05f, 5.0f};
    Engine::Object& beside = BuildBeside(Json::array(
        {ZoneNode("Switch", "Prefabs/SwitchZone", at),
         PathNode("In", {at + glm::vec3(0, 0, 1.5f), at}, {"Continue", "Stop"}, "Entry", {"Out"}),
         PathNode("Out", {at, at + glm::vec3(-1.5f, 0, 0)}, {"Continue", "Continue"}, "Connection")}));
    auto& zone = *beside.GetTransform().Find("Switch")->GetObject().GetComponent<CoffeePathSwitchZone>();
    Coffee& cup = SpawnCup(*beside.GetTransform().Find("In")->GetObject().GetComponent<Path>());
    ASSERT_TRUE(StepUntil([&] { return Shown(zone); }, 300));
    EXPECT_EQ(zone.PathSwitchButtons().size(), 4u) << "all four at once";

    Tap(beside.GetTransform().Find("Switch/Right/Button")->GetObject());
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].second, glm::vec3(1, 0, 0));
    EXPECT_TRUE(AllHidden(zone)) << "one tap hides every button";
    EXPECT_EQ(Log.Count("Could not find path connected path for direction"), 1);
    EXPECT_EQ(PathName(cup), "In");
    Steps(5);
    EXPECT_FALSE(cup.IsMoving()) << "the cup keeps holding at the fork";
    EXPECT_EQ(Log.Count("Could not find path connected path for direction"), 1)
        << "logged once, not per step";

    // Stranded with nothing on offer, the cup is served again and the buttons come back.
    ASSERT_TRUE(StepUntil([&] { return Shown(zone); }, 120));
    Tap(beside.GetTransform().Find("Switch/Left/Button")->GetObject());
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(PathName(cup), "Out");
    Steps(20);
    EXPECT_TRUE(cup.IsMoving());
    EXPECT_LT(cup.GetTransform().Position().x, at.x - 0.3f);
    EXPECT_TRUE(AllHidden(zone));
    EXPECT_EQ(Log.Count("Could not find path connected path for direction"), 1);
}

TEST_F(CoffeePathSwitchZoneTest, WithNobodyListeningATapOnlyHidesTheButtons)
{
    Play("Level001");
    auto& zone = ComponentInLevel<CoffeePathSwitchZone>("Zones/Switch");
    ASSERT_TRUE(StepUntil([&] { return Shown(zone); }, 600));
    Coffee& cup = *Cups().front();
    // The manager goes away (as at a scene change): nothing hears the request.
    CoffeePathSwitchZone::PathSwitchRequested.Clear();
    Tap(InLevel("Zones/Switch/Down/Button"));
    EXPECT_TRUE(AllHidden(zone));
    EXPECT_EQ(PathName(cup), "Main");
    EXPECT_EQ(Log.Count("Could not find path connected path for direction"), 0);
}

TEST_F(CoffeePathSwitchZoneTest, ATapBesideTheButtonsDoesNothing)
{
    Play("Level001");
    Record();
    auto& zone = ComponentInLevel<CoffeePathSwitchZone>("Zones/Switch");
    ASSERT_TRUE(StepUntil([&] { return Shown(zone); }, 600));
    const glm::vec2 left = ScreenPointOf(InLevel("Zones/Switch/Left/Button"));
    auto& input = Engine::Application::Current().GetInput();
    input.PointerPressed(0, left + glm::vec2(0.0f, 120.0f));
    Steps(1);
    input.PointerReleased(0, left + glm::vec2(0.0f, 120.0f));
    Steps(1);
    EXPECT_TRUE(Requests.empty());
    EXPECT_TRUE(Shown(zone));
}

} // namespace
