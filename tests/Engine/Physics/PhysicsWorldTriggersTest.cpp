// The trigger event lists a fixed step leaves behind: begin then stay across steps, both
// colliders named, the lists replaced by every step, events of colliders that left the
// world blanked in place, and callbacks that take out a later contact's object mid-delivery.
#include "Engine/Core/Object.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Engine::Object;
using Engine::Physics::BoxCollider;
using Engine::Physics::Collider;
using Engine::Physics::TriggerEvent;

std::vector<std::string> heard;

class Listener : public Engine::Component
{
public:
    std::function<void(Collider&)> OnEnter;

    void OnTriggerEnter(Collider& other) override
    {
        heard.push_back(GetObject().Name() + " enter " + other.GetObject().Name());
        if (OnEnter)
        {
            OnEnter(other);
        }
    }
    void OnTriggerStay(Collider& other) override
    {
        heard.push_back(GetObject().Name() + " stay " + other.GetObject().Name());
    }
};

class PhysicsWorldTriggersTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        heard.clear();
    }

    static BoxCollider& MakeZone(const std::string& name, const glm::vec3& position)
    {
        Object& zone = Object::Create(name);
        zone.GetTransform().SetPosition(position);
        zone.AddComponent<Listener>();
        auto& box = zone.AddComponent<BoxCollider>();
        box.SetIsTrigger(true);
        return box;
    }

    static BoxCollider& MakeCup(const std::string& name, const glm::vec3& position)
    {
        Object& cup = Object::Create(name);
        cup.GetTransform().SetPosition(position);
        cup.AddComponent<Listener>();
        auto& box = cup.AddComponent<BoxCollider>();
        box.SetSize(glm::vec3(0.5f));
        cup.AddComponent<Engine::Physics::Rigidbody>().SetIsKinematic(true);
        return box;
    }

    static Engine::Physics::PhysicsWorld& World() { return Engine::Application::Current().Physics(); }

    // "A-B@order" for each event, to compare whole lists at once.
    static std::vector<std::string> Describe(const std::vector<TriggerEvent>& events)
    {
        std::vector<std::string> lines;
        for (const TriggerEvent& event : events)
        {
            lines.push_back(event.A == nullptr
                                ? "gone@" + std::to_string(event.Order)
                                : event.A->GetObject().Name() + "-" + event.B->GetObject().Name() + "@" +
                                      std::to_string(event.Order));
        }
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST_F(PhysicsWorldTriggersTest, APairBeginsThenStaysAndEveryStepReplacesTheLists)
{
    MakeZone("zone", {0.0f, 0.0f, 0.0f});
    BoxCollider& cup = MakeCup("cup", {0.5f, 0.0f, 0.0f});
    BoxCollider& late = MakeCup("late", {5.0f, 0.0f, 0.0f});

    Run(1);
    EXPECT_EQ(Describe(World().TriggerBeginEvents()), (Lines{"zone-cup@0"}));
    EXPECT_EQ(Describe(World().TriggerStayEvents()), Lines{});

    // The late cup arrives: its pair begins while the first one stays, each in its place.
    late.GetTransform().SetPosition({-0.5f, 0.0f, 0.0f});
    Run(1);
    EXPECT_EQ(Describe(World().TriggerBeginEvents()), (Lines{"zone-late@1"}));
    EXPECT_EQ(Describe(World().TriggerStayEvents()), (Lines{"zone-cup@0"}));

    Run(1);
    EXPECT_EQ(Describe(World().TriggerBeginEvents()), Lines{});
    EXPECT_EQ(Describe(World().TriggerStayEvents()), (Lines{"zone-cup@0", "zone-late@1"}));

    // Both leave: the next step's lists are empty, nothing of the old contacts lingers.
    cup.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    late.GetTransform().SetPosition({-5.0f, 0.0f, 0.0f});
    Run(1);
    EXPECT_EQ(Describe(World().TriggerBeginEvents()), Lines{});
    EXPECT_EQ(Describe(World().TriggerStayEvents()), Lines{});

    // Coming back is a new contact: it begins again.
    cup.GetTransform().SetPosition({0.5f, 0.0f, 0.0f});
    Run(1);
    EXPECT_EQ(Describe(World().TriggerBeginEvents()), (Lines{"zone-cup@0"}));
}

TEST_F(PhysicsWorldTriggersTest, AColliderLeavingTheWorldBlanksItsEventsInPlace)
{
    MakeZone("zone", {0.0f, 0.0f, 0.0f});
    BoxCollider& first = MakeCup("first", {0.5f, 0.0f, 0.0f});
    MakeCup("second", {-0.5f, 0.0f, 0.0f});
    Run(2);
    ASSERT_EQ(Describe(World().TriggerStayEvents()), (Lines{"zone-first@0", "zone-second@1"}));

    first.SetEnabled(false);
    EXPECT_EQ(Describe(World().TriggerStayEvents()), (Lines{"gone@0", "zone-second@1"}));

    // Back in the world it is a new collider: a new contact, which begins.
    first.SetEnabled(true);
    Run(1);
    EXPECT_EQ(Describe(World().TriggerBeginEvents()), (Lines{"zone-first@1"}));
    EXPECT_EQ(Describe(World().TriggerStayEvents()), (Lines{"zone-second@0"}));
}

// A callback for the first contact of a step takes out the cup of the second contact. Destroyed,
// the cup is still in the world until the end of the frame, so the zone still hears the contact
// but the cup's own components, going away, do not. Switched off, the cup has left the world and
// its contact is not delivered at all. Either way nothing is called on a dead component (the
// sanitizer build checks that too) and the next step goes on without the cup.
struct TakeOut
{
    const char* Name;
    std::function<void(Object&)> Do;
    Lines Expected;
};

void PrintTo(const TakeOut& takeOut, std::ostream* out)
{
    *out << takeOut.Name;
}

class PhysicsWorldTriggersTakeOutTest : public PhysicsWorldTriggersTest,
                                        public ::testing::WithParamInterface<TakeOut>
{
};

TEST_P(PhysicsWorldTriggersTakeOutTest, ACallbackTakingOutTheObjectOfALaterContactIsSafe)
{
    BoxCollider& zone = MakeZone("zone", {0.0f, 0.0f, 0.0f});
    MakeCup("first", {0.5f, 0.0f, 0.0f});
    BoxCollider& second = MakeCup("second", {-0.5f, 0.0f, 0.0f});
    Object& victim = second.GetObject();
    zone.GetObject().GetComponent<Listener>()->OnEnter = [&](Collider& other)
    {
        if (other.GetObject().Name() == "first")
        {
            GetParam().Do(victim);
        }
    };

    Run(1);
    EXPECT_EQ(heard, GetParam().Expected);

    heard.clear();
    Run(1);
    EXPECT_EQ(heard, (Lines{"zone stay first", "first stay zone"}));
    EXPECT_EQ(World().ColliderCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsWorldTriggersTakeOutTest,
    ::testing::Values(TakeOut{"Destroyed", [](Object& cup) { Engine::Destroy(cup); },
                              Lines{"zone enter first", "first enter zone", "zone enter second"}},
                      TakeOut{"SwitchedOff", [](Object& cup) { cup.SetActive(false); },
                              Lines{"zone enter first", "first enter zone"}},
                      TakeOut{"ColliderDisabled",
                              [](Object& cup) { cup.GetComponent<BoxCollider>()->SetEnabled(false); },
                              Lines{"zone enter first", "first enter zone"}}),
    [](const ::testing::TestParamInfo<TakeOut>& param) { return std::string(param.param.Name); });

} // namespace
