// The physics world through the real frame loop: trigger enter and stay between every
// kind of body, ray queries with masks and trigger filters, the layer matrix, and
// colliders switched, disabled or destroyed while their contacts are being reported.
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Object.h"
#include "Engine/Log/Log.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Engine::Object;
using Engine::Physics::BoxCollider;
using Engine::Physics::Collider;
using Engine::Physics::QueryTriggerInteraction;
using Engine::Physics::RaycastHit;
using Engine::Physics::Rigidbody;

// Every trigger callback of every listener, in order: "zone enter cup".
std::vector<std::string> journal;

// Writes each callback to the journal before running the optional hook, so the line is kept even
// when the hook disables or destroys one of the objects involved.
class TriggerListener : public Engine::Component
{
public:
    std::function<void(Collider&)> OnEnter;
    std::function<void(Collider&)> OnStay;

    void OnTriggerEnter(Collider& other) override
    {
        journal.push_back(GetObject().Name() + " enter " + other.GetObject().Name());
        if (OnEnter)
        {
            OnEnter(other);
        }
    }
    void OnTriggerStay(Collider& other) override
    {
        journal.push_back(GetObject().Name() + " stay " + other.GetObject().Name());
        if (OnStay)
        {
            OnStay(other);
        }
    }
};

// Moves its object by a fixed offset in every FixedUpdate, the way a path agent does.
class Mover : public Engine::Component
{
public:
    glm::vec3 Step{0.0f};
    std::vector<float> X; // x position after each move

    // Records x right after the move, which lets a test match each physics step with the position
    // the collider had in it.
    void FixedUpdate() override
    {
        GetTransform().Translate(Step);
        X.push_back(GetTransform().Position().x);
    }
};

// The static kinds have a collider but no rigidbody. The kinematic and dynamic kinds get one in
// MakeBox, and the trigger kinds differ from the solid ones only in the collider's trigger flag.
enum class Body
{
    StaticSolid,
    StaticTrigger,
    KinematicSolid,
    KinematicTrigger,
    DynamicSolid, // without gravity, so it sits where it is put
};

const char* BodyName(Body body)
{
    switch (body)
    {
    case Body::StaticSolid:
        return "static solid";
    case Body::StaticTrigger:
        return "static trigger";
    case Body::KinematicSolid:
        return "kinematic solid";
    case Body::KinematicTrigger:
        return "kinematic trigger";
    case Body::DynamicSolid:
        return "dynamic solid";
    }
    // Reached only for a value outside the enumeration. The switch has no default branch, so a
    // compiler can still warn about an enumerator that was forgotten.
    return "?";
}

class PhysicsWorldTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The journal is a variable shared by the whole file, so lines from the previous test
        // would otherwise leak into this one.
        journal.clear();
    }

    // A box of `size` at `position` with a listener; a rigidbody for the kinds that have one.
    static Object& MakeBox(const std::string& name, const glm::vec3& position, Body body, float size = 1.0f)
    {
        Object& object = Object::Create(name);
        // The object is placed before it gets a collider, so it is never in the world at the
        // origin by accident, where it could touch something else.
        object.GetTransform().SetPosition(position);
        object.AddComponent<TriggerListener>();
        auto& box = object.AddComponent<BoxCollider>();
        box.SetSize(glm::vec3(size));
        box.SetIsTrigger(body == Body::StaticTrigger || body == Body::KinematicTrigger);
        if (body == Body::KinematicSolid || body == Body::KinematicTrigger || body == Body::DynamicSolid)
        {
            auto& rigidbody = object.AddComponent<Rigidbody>();
            rigidbody.SetUseGravity(false);
            // Only DynamicSolid ends up non-kinematic. Gravity is already off for all three kinds,
            // so a test that wants a fall must switch it on itself.
            rigidbody.SetIsKinematic(body != Body::DynamicSolid);
        }
        return object;
    }

    static Engine::Physics::PhysicsWorld& World() { return Engine::Application::Current().Physics(); }

    // Counts whole lines that match exactly, so "zone enter cup" does not also count "zone enter
    // cup2".
    static int Count(const std::string& line)
    {
        return static_cast<int>(std::count(journal.begin(), journal.end(), line));
    }
};

// Drives a kinematic box through a trigger one small step per frame and compares the complete
// journal of every step with what the recorded positions predict.
TEST_F(PhysicsWorldTest, KinematicDrivenThroughAStaticTriggerEntersOnceStaysWhileInsideThenGoesQuiet)
{
    MakeBox("zone", {0.0f, 0.0f, 0.0f}, Body::StaticTrigger, 1.0f);
    // The odd start keeps every position clear of the 0.75 limit. Step n ends at x = -3.03 + 0.1 *
    // (n + 1), so step 22 is the first inside at -0.73, step 36 the last at 0.67, and step 37 is
    // out at 0.77.
    Object& cup = MakeBox("cup", {-3.03f, 0.0f, 0.0f}, Body::KinematicSolid, 0.5f);
    auto& mover = cup.AddComponent<Mover>();
    mover.Step = {0.1f, 0.0f, 0.0f};
    Run(1); // Start: the mover's first FixedUpdate comes with the next frame

    std::vector<std::vector<std::string>> perStep;
    for (int step = 0; step < 60; ++step)
    {
        // Clearing before each frame leaves just that frame's callbacks, so perStep[step] lines up
        // with mover.X[step]. This depends on the mover not having moved in the earlier Run(1).
        journal.clear();
        Run(1);
        perStep.push_back(journal);
    }

    // Half sizes 0.5 and 0.25: the boxes overlap while |x| < 0.75.
    int firstInside = -1;
    int lastInside = -1;
    for (int step = 0; step < 60; ++step)
    {
        if (std::abs(mover.X[static_cast<std::size_t>(step)]) < 0.75f)
        {
            firstInside = firstInside < 0 ? step : firstInside;
            lastInside = step;
        }
    }
    // Guards the loop below: without a stretch of several inside steps, the expectations for
    // staying would hardly be tested. With these numbers it compares 36 with 27.
    ASSERT_GT(lastInside, firstInside + 5);
    for (int step = 0; step < 60; ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step) + " at x = " + std::to_string(mover.X[step]));
        // Stays empty for steps before the entry and after the exit, so leaving the trigger must
        // produce no line at all.
        std::vector<std::string> expected;
        if (step == firstInside)
        {
            expected = {"zone enter cup", "cup enter zone"};
        }
        else if (step > firstInside && step <= lastInside)
        {
            expected = {"zone stay cup", "cup stay zone"};
        }
        EXPECT_EQ(perStep[static_cast<std::size_t>(step)], expected);
    }
}

// Moves the body by setting its transform between frames, in one jump, instead of from
// FixedUpdate. Enter, stay and silence after leaving must come out the same way.
TEST_F(PhysicsWorldTest, KinematicMovedBetweenTicksEntersStaysAndLeaves)
{
    MakeBox("zone", {0.0f, 0.0f, 0.0f}, Body::StaticTrigger);
    Object& cup = MakeBox("cup", {5.0f, 0.0f, 0.0f}, Body::KinematicSolid);
    Run(2);
    EXPECT_TRUE(journal.empty());

    // Both boxes have half size 0.5, so they overlap while their centres are less than 1 apart
    // along x. At 0.5 they are well inside each other.
    cup.GetTransform().SetPosition({0.5f, 0.0f, 0.0f});
    Run(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"zone enter cup", "cup enter zone"}));
    // Resting inside for longer than Bullet lets a still body stay awake.
    journal.clear();
    Run(150);
    // One stay per frame without a gap, so a contact must keep being reported even when neither
    // body moves.
    EXPECT_EQ(Count("zone stay cup"), 150);
    EXPECT_EQ(Count("zone enter cup"), 0);

    cup.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    // The journal is cleared after the move but before the frame, so a stale stay from the old
    // position would show up here.
    journal.clear();
    Run(3);
    EXPECT_TRUE(journal.empty());

    // Coming back is a new contact.
    cup.GetTransform().SetPosition({-0.5f, 0.0f, 0.0f});
    Run(1);
    EXPECT_EQ(Count("zone enter cup"), 1);
}

// Checks a table of body pairs at one fixed overlap. Of these pairs, a contact is reported when at
// least one side is a trigger and at least one side has a rigidbody.
TEST_F(PhysicsWorldTest, WhichPairsOfBodiesRaiseTriggers)
{
    struct Case
    {
        Body First;
        Body Second;
        bool Touch;
    };
    const Case cases[] = {
        {Body::StaticTrigger, Body::KinematicSolid, true},
        {Body::StaticTrigger, Body::KinematicTrigger, true},
        {Body::KinematicTrigger, Body::KinematicTrigger, true},
        {Body::StaticSolid, Body::KinematicTrigger, true},
        {Body::StaticTrigger, Body::DynamicSolid, true},
        {Body::KinematicTrigger, Body::DynamicSolid, true},
        // Scenery never meets scenery, and solid pairs are no trigger contacts.
        {Body::StaticTrigger, Body::StaticTrigger, false},
        {Body::StaticTrigger, Body::StaticSolid, false},
        {Body::KinematicSolid, Body::KinematicSolid, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(BodyName(test.First)) + " vs " + BodyName(test.Second));
        journal.clear();
        Object& a = MakeBox("a", {0.0f, 0.0f, 0.0f}, test.First);
        // The offset of 0.6 and 0.3 is below the summed half sizes of 1 on each axis, so the boxes
        // overlap in every case and only the body kinds decide the outcome.
        Object& b = MakeBox("b", {0.6f, 0.3f, 0.0f}, test.Second);
        Run(2);
        if (test.Touch)
        {
            // The first frame gives the enters and the second the stays. The object created first
            // is told first, whether it is the trigger or the solid one.
            EXPECT_EQ(journal, (std::vector<std::string>{"a enter b", "b enter a", "a stay b", "b stay a"}));
        }
        else
        {
            // The streamed message is evaluated only when the expectation fails, which means the
            // journal has an entry. Calling front() on an empty vector would be undefined.
            EXPECT_TRUE(journal.empty()) << journal.front();
        }
        Engine::Destroy(a);
        Engine::Destroy(b);
        // Destroy takes effect at the end of a frame, so this frame removes both boxes before the
        // next pair is put in the same place.
        Run(1);
    }
}

// A collider on a child reports to listeners on its own object and also to those on the object
// that holds the rigidbody.
TEST_F(PhysicsWorldTest, TheRigidbodyObjectOfAChildColliderHearsItsTriggers)
{
    MakeBox("zone", {0.0f, 0.0f, 0.0f}, Body::StaticTrigger);
    Object& cup = Object::Create("cup");
    cup.AddComponent<TriggerListener>();
    Object& shell = Object::Create("shell", &cup.GetTransform());
    shell.AddComponent<TriggerListener>();
    // Collider first, rigidbody on the parent afterwards: the collider still moves with it.
    auto& box = shell.AddComponent<BoxCollider>();
    auto& body = cup.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    EXPECT_EQ(box.AttachedRigidbody(), &body);
    cup.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    Run(1);

    // Only the parent is moved. The shell has to follow it into the zone, from 5 to 0.5.
    cup.GetTransform().SetPosition({0.5f, 0.0f, 0.0f});
    Run(1);
    // The zone is told about the collider's object, the shell, and not about the cup. The shell
    // hears it before the cup does.
    EXPECT_EQ(journal, (std::vector<std::string>{"zone enter shell", "shell enter zone", "cup enter zone"}));
}

// Four boxes stand in a row along +z, and each case changes the mask, trigger mode, length or
// capacity of the same ray. Results are compared in order, so they must come back nearest first.
TEST_F(PhysicsWorldTest, RaycastKeepsTheNearestHitsOnTheMaskAndReportsTriggersOnlyWhenAsked)
{
    Engine::LayerMask::SetLayerName(9, "Zone");
    const int agent = Engine::LayerMask::NameToLayer("PathAgent");
    // Layer 9 is named above so that it does not collide with the engine's own PathAgent layer,
    // which must be 8.
    ASSERT_EQ(agent, 8);
    // Along +z: an agent trigger, a zone trigger, a solid agent under a rigidbody, a default solid.
    MakeBox("agentTrigger", {0.0f, 0.0f, 2.0f}, Body::KinematicTrigger, 0.5f).SetLayer(agent);
    MakeBox("zoneTrigger", {0.0f, 0.0f, 4.0f}, Body::StaticTrigger, 0.5f).SetLayer(9);
    Object& carrier = Object::Create("carrier");
    carrier.GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    carrier.AddComponent<Rigidbody>().SetIsKinematic(true);
    Object& agentSolid = Object::Create("agentSolid", &carrier.GetTransform());
    // The layer is set on the child only and the carrier keeps its default, so finding this box
    // with the agent mask shows that the collider's own object decides the layer.
    agentSolid.SetLayer(agent);
    agentSolid.AddComponent<BoxCollider>().SetSize(glm::vec3(0.5f));
    MakeBox("wall", {0.0f, 0.0f, 8.0f}, Body::StaticSolid, 0.5f);
    Run(1);

    auto names = [](const RaycastHit* hits, int count)
    {
        std::vector<std::string> found;
        for (int i = 0; i < count; ++i)
        {
            found.push_back(hits[i].ColliderObject->Name());
        }
        // Turns the filled part of the hit array into names. Only the first `count` entries are
        // read, as the rest may be untouched.
        return found;
    };
    const glm::vec3 origin{0.0f};
    const glm::vec3 forward{0.0f, 0.0f, 2.0f}; // not unit length on purpose
    const std::int32_t agents = Engine::LayerMask::GetMask({"PathAgent"});
    const std::int32_t agentsAndZones = Engine::LayerMask::GetMask({"PathAgent", "Zone"});
    struct Case
    {
        const char* Name;
        std::int32_t Mask;
        QueryTriggerInteraction Triggers;
        float Distance;
        int Capacity;
        std::vector<std::string> Expected;
    };
    // The two-hit case has to keep the nearest two, not the first two found. The short ray shows
    // that length is in world units: if the direction's length of 2 multiplied the 3, the ray
    // would reach 6 and also hit the zone trigger at 3.75.
    const Case cases[] = {
        {"agents with triggers",
         agents,
         QueryTriggerInteraction::Collide,
         20.0f,
         8,
         {"agentTrigger", "agentSolid"}},
        {"agents without triggers", agents, QueryTriggerInteraction::Ignore, 20.0f, 8, {"agentSolid"}},
        {"agents and zones",
         agentsAndZones,
         QueryTriggerInteraction::Collide,
         20.0f,
         8,
         {"agentTrigger", "zoneTrigger", "agentSolid"}},
        {"everything",
         Engine::Physics::AllLayers,
         QueryTriggerInteraction::UseGlobal,
         20.0f,
         8,
         {"agentTrigger", "zoneTrigger", "agentSolid", "wall"}},
        {"the nearest two only",
         Engine::Physics::AllLayers,
         QueryTriggerInteraction::Collide,
         20.0f,
         2,
         {"agentTrigger", "zoneTrigger"}},
        {"short ray",
         Engine::Physics::AllLayers,
         QueryTriggerInteraction::Collide,
         3.0f,
         8,
         {"agentTrigger"}},
        {"no layer", 0, QueryTriggerInteraction::Collide, 20.0f, 8, {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.Name);
        // Eight entries cover the largest capacity in the table, and the call must not write past
        // the capacity it is given.
        RaycastHit hits[8];
        const int count = Engine::Physics::Raycast(origin, forward, test.Distance, hits, test.Capacity,
                                                   test.Mask, test.Triggers);
        EXPECT_EQ(names(hits, count), test.Expected);
    }

    RaycastHit hit;
    ASSERT_TRUE(
        Engine::Physics::Raycast(origin, forward, 20.0f, hit, agents, QueryTriggerInteraction::Ignore));
    // The solid agent's near face is at 6 - 0.25 = 5.75. The agent trigger at 1.75 is on the mask
    // too but is ignored, and the direction of length 2 does not halve the distance.
    EXPECT_NEAR(hit.Distance, 5.75f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit.Point, glm::vec3(0.0f, 0.0f, 5.75f)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit.Normal, glm::vec3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-3f);
    EXPECT_EQ(hit.ColliderObject, &agentSolid);
    // The collider's object and the rigidbody's object differ here, since the box is on the child
    // and the body on its parent.
    EXPECT_EQ(hit.BodyObject, &carrier);
    EXPECT_EQ(hit.Rigidbody, carrier.GetComponent<Rigidbody>());

    // The global switch decides for UseGlobal.
    World().SetQueriesHitTriggers(false);
    RaycastHit hits[8];
    // The call names no trigger mode and so falls under the global switch. With triggers on, the
    // same mask gave three hits; now only the solid box is left.
    EXPECT_EQ(names(hits, Engine::Physics::Raycast(origin, forward, 20.0f, hits, 8, agentsAndZones)),
              (std::vector<std::string>{"agentSolid"}));
}

TEST_F(PhysicsWorldTest, ARayStartingInsideAColliderDoesNotSeeIt)
{
    // A sensor placed inside its own cup must not see the cup, whatever the cup's shape; the
    // offset child of a dynamic body takes Bullet's own ray test rather than ours.
    const std::function<void(Object&)> shapes[] = {
        [](Object& cup) { cup.AddComponent<BoxCollider>(); },
        [](Object& cup) { cup.AddComponent<Engine::Physics::SphereCollider>(); },
        [](Object& cup) { cup.AddComponent<Engine::Physics::CapsuleCollider>().SetDirection(2); },
        [](Object& cup)
        {
            // Without gravity the dynamic body stays where it is during the frame that runs before
            // the ray.
            cup.AddComponent<Rigidbody>().SetUseGravity(false);
            Object& shell = Object::Create("shell", &cup.GetTransform());
            shell.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.1f});
            shell.AddComponent<BoxCollider>();
            // Adds a second box to the same body, offset the other way, so the body carries two
            // colliders and the ray starts inside both.
            cup.AddComponent<BoxCollider>().SetCenter({0.0f, 0.0f, -0.1f});
        },
    };
    // The near face is at 2 - 0.5 = 1.5 and the ray starts at z = 0.2, which gives the expected
    // distance of 1.3. The box is reused for every cup shape.
    MakeBox("ahead", {0.0f, 0.0f, 2.0f}, Body::KinematicTrigger, 1.0f);
    int shapeIndex = 0;
    for (const auto& addShape : shapes)
    {
        SCOPED_TRACE("shape " + std::to_string(shapeIndex++));
        Object& cup = Object::Create("cup");
        addShape(cup);
        Run(1);
        RaycastHit hits[4];
        const int count = Engine::Physics::Raycast({0.0f, 0.0f, 0.2f}, {0.0f, 0.0f, 1.0f}, 5.0f, hits, 4);
        // Stops the test on a wrong count, because hits[0] would hold nothing useful if the ray
        // had found nothing. A count of 2 would mean the cup itself was seen.
        ASSERT_EQ(count, 1);
        EXPECT_EQ(hits[0].ColliderObject->Name(), "ahead");
        EXPECT_NEAR(hits[0].Distance, 1.3f, 1e-3f);
        Engine::Destroy(cup);
        // Lets the destroyed cup leave the world, so that the next shape is tested alone.
        Run(1);
    }
}

// Checks distances on round shapes, including a scaled capsule, and then rays that cannot hit
// anything because their input is unusable.
TEST_F(PhysicsWorldTest, RaycastHitsSpheresAndCapsulesAndRejectsDegenerateRays)
{
    Object& ball = Object::Create("ball");
    ball.GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
    ball.AddComponent<Engine::Physics::SphereCollider>().SetRadius(0.5f);
    Object& post = Object::Create("post");
    post.GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
    post.GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});
    auto& capsule = post.AddComponent<Engine::Physics::CapsuleCollider>();
    capsule.SetRadius(0.25f);
    capsule.SetHeight(1.0f); // 2 tall after the object's scale
    Run(1);

    RaycastHit hit;
    ASSERT_TRUE(Engine::Physics::Raycast(glm::vec3(0.0f), {0.0f, 0.0f, 1.0f}, 10.0f, hit));
    // The sphere's near side is at 3 - 0.5 = 2.5.
    EXPECT_NEAR(hit.Distance, 2.5f, 1e-3f);
    // Down onto the capsule's top cap, which the scale moved to y = 1.
    ASSERT_TRUE(Engine::Physics::Raycast({2.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, hit));
    EXPECT_EQ(hit.ColliderObject, &post);
    // Height 1 scaled by 2 gives a half height of 1, so the ray from y = 5 travels 4. The
    // tolerance is wider than for the sphere.
    EXPECT_NEAR(hit.Distance, 4.0f, 1e-2f);

    // A zero direction cannot be normalised and a zero length covers nothing, so both count as
    // misses. A null result array gives 0 hits even with a capacity of 4.
    EXPECT_FALSE(Engine::Physics::Raycast(glm::vec3(0.0f), glm::vec3(0.0f), 10.0f, hit));
    EXPECT_FALSE(Engine::Physics::Raycast(glm::vec3(0.0f), {0.0f, 0.0f, 1.0f}, 0.0f, hit));
    EXPECT_EQ(Engine::Physics::Raycast(glm::vec3(0.0f), {0.0f, 0.0f, 1.0f}, 10.0f, nullptr, 4), 0);
}

// Switches collisions off between two layers whose boxes overlap all the time, then on again
// without moving anything.
TEST_F(PhysicsWorldTest, TheLayerMatrixSeparatesLayersAndReunitesThem)
{
    const int agent = Engine::LayerMask::NameToLayer("PathAgent");
    MakeBox("zone", {0.0f, 0.0f, 0.0f}, Body::StaticTrigger).SetLayer(3);
    MakeBox("cup", {0.5f, 0.0f, 0.0f}, Body::KinematicSolid).SetLayer(agent);
    Engine::Physics::SetLayerCollision(3, agent, false);
    // Reads the pair in the opposite order to the one it was set in, so the matrix must be
    // symmetric. The next line checks that no other agent pairing was changed.
    EXPECT_FALSE(Engine::Physics::GetLayerCollision(agent, 3));
    EXPECT_TRUE(Engine::Physics::GetLayerCollision(agent, agent));
    Run(3);
    EXPECT_TRUE(journal.empty());

    Engine::Physics::SetLayerCollision(agent, 3, true);
    Run(1);
    // The boxes already overlapped, so allowing the layers to meet is enough to start a contact in
    // the next frame.
    EXPECT_EQ(Count("zone enter cup"), 1);

    // Valid layers run from 0 to 31. The value 32 is just above that range and -1 just below it.
    EXPECT_THROW(Engine::Physics::SetLayerCollision(32, 0, false), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(Engine::Physics::GetLayerCollision(0, -1), Engine::ArgumentOutOfRangeException);
}

TEST_F(PhysicsWorldTest, ChangingAnObjectsLayerTakesEffectInTheNextStep)
{
    MakeBox("zone", {0.0f, 0.0f, 0.0f}, Body::StaticTrigger).SetLayer(3);
    Object& cup = MakeBox("cup", {0.5f, 0.0f, 0.0f}, Body::KinematicSolid);
    // The cup is still on its default layer, so this has no effect on it until it moves to layer 4
    // below.
    Engine::Physics::SetLayerCollision(3, 4, false);
    Run(1);
    EXPECT_EQ(Count("zone enter cup"), 1);

    cup.SetLayer(4);
    journal.clear();
    Run(2);
    // The open contact ends without a stay or any other callback, although the boxes still
    // overlap.
    EXPECT_TRUE(journal.empty());

    // Queries must see the new layer as well: the old bit 0 no longer finds the cup and bit 4
    // does. Triggers are ignored, so the zone cannot answer for it.
    RaycastHit hit;
    EXPECT_FALSE(Engine::Physics::Raycast({0.5f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, hit, 1 << 0,
                                          QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(Engine::Physics::Raycast({0.5f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, hit, 1 << 4,
                                         QueryTriggerInteraction::Ignore));
}

// Flips the trigger and kinematic flags on live objects and checks that contacts and motion follow
// from the next frame on.
TEST_F(PhysicsWorldTest, SwitchingTriggerAndKinematicAtRunTime)
{
    Object& zone = MakeBox("zone", {0.0f, 0.0f, 0.0f}, Body::StaticTrigger);
    Object& cup = MakeBox("cup", {0.5f, 0.0f, 0.0f}, Body::KinematicSolid);
    Run(2);
    // The first frame gives the enter and the second the single stay.
    EXPECT_EQ(Count("zone stay cup"), 1);

    // A solid zone and a solid cup are no trigger pair.
    zone.GetComponent<BoxCollider>()->SetIsTrigger(false);
    journal.clear();
    Run(2);
    EXPECT_TRUE(journal.empty());
    // The cup turned trigger: the pair starts again.
    cup.GetComponent<BoxCollider>()->SetIsTrigger(true);
    Run(1);
    // The roles are swapped, with a solid zone and a trigger cup. It counts as a new contact, so
    // both sides get an enter and not a stay.
    EXPECT_EQ(journal, (std::vector<std::string>{"zone enter cup", "cup enter zone"}));

    // Made dynamic, the cup falls; made kinematic again, it holds where it is.
    Engine::Destroy(zone);
    auto& body = *cup.GetComponent<Rigidbody>();
    // MakeBox switched gravity off, so without this the cup would float once it becomes dynamic.
    body.SetUseGravity(true);
    body.SetIsKinematic(false);
    Run(10);
    const float fallen = cup.GetTransform().Position().y;
    EXPECT_LT(fallen, -0.1f);
    EXPECT_LT(body.Velocity().y, -1.0f);
    body.SetIsKinematic(true);
    Run(10);
    // The comparison is against the height at the moment of the switch, so the speed gained in the
    // fall must not carry the kinematic body any further.
    EXPECT_FLOAT_EQ(cup.GetTransform().Position().y, fallen);
}

TEST_F(PhysicsWorldTest, CupsMadeDynamicInTheirTriggerCallbackArePushedApart)
{
    // Two kinematic trigger cups meet; the first to hear it turns both into solid dynamic
    // bodies and pushes them apart at a point above their centres, as a crash does.
    Object& left = MakeBox("left", {-0.2f, 0.0f, 0.0f}, Body::KinematicTrigger, 0.5f);
    // The centres are 0.4 apart and the half sizes add up to 0.5, so the cups overlap by 0.1 from
    // the first frame.
    Object& right = MakeBox("right", {0.2f, 0.0f, 0.0f}, Body::KinematicTrigger, 0.5f);
    auto crash = [&](Collider&)
    {
        for (Object* cup : {&left, &right})
        {
            // Both bodies must be dynamic before the force is applied below, since forces do not
            // move a kinematic body.
            cup->GetComponent<Rigidbody>()->SetIsKinematic(false);
            cup->GetComponent<BoxCollider>()->SetIsTrigger(false);
        }
        // Gives (1, 0, 0) here. The centres must differ, because normalising a zero vector has no
        // valid result.
        const glm::vec3 apart =
            glm::normalize(right.GetTransform().Position() - left.GetTransform().Position());
        for (Object* cup : {&right, &left})
        {
            const glm::vec3 direction = cup == &right ? apart : -apart;
            const Engine::Transform& transform = cup->GetTransform();
            // The point lies 0.25 above the centre, on the cup's top face. The force therefore has
            // a lever arm and turns the cup as well as pushing it.
            cup->GetComponent<Rigidbody>()->AddForceAtPosition(direction,
                                                               transform.Position() + 0.25f * transform.Up());
        }
    };
    // Only the left cup gets the hook, so the crash runs once. With it on both, each cup could be
    // pushed twice.
    left.GetComponent<TriggerListener>()->OnEnter = crash;
    Run(1);
    ASSERT_EQ(Count("left enter right"), 1);

    Run(10);
    const glm::vec3 leftVelocity = left.GetComponent<Rigidbody>()->Velocity();
    const glm::vec3 rightVelocity = right.GetComponent<Rigidbody>()->Velocity();
    EXPECT_LT(leftVelocity.x, -0.5f);
    EXPECT_GT(rightVelocity.x, 0.5f);
    // Both cups started 0.2 from the middle, so each must have travelled more than 0.1 outwards.
    // Gravity is off, which leaves the push and the contact as the only causes.
    EXPECT_LT(left.GetTransform().Position().x, -0.3f);
    EXPECT_GT(right.GetTransform().Position().x, 0.3f);
    // Pushed above the centre, each body also spins.
    EXPECT_GT(glm::length(left.GetComponent<Rigidbody>()->AngularVelocity()), 0.1f);
    // Solid now, they raise no further trigger callbacks.
    EXPECT_EQ(Count("left stay right"), 0);
}

// Sends one box at a resting one of equal mass and checks that the speed is handed over and the
// order along x is kept.
TEST_F(PhysicsWorldTest, DynamicBodiesCollideWithEachOther)
{
    Object& mover = MakeBox("mover", {-2.0f, 0.0f, 0.0f}, Body::DynamicSolid, 0.5f);
    Object& target = MakeBox("target", {0.0f, 0.0f, 0.0f}, Body::DynamicSolid, 0.5f);
    // The facing sides start at -1.75 and -0.25, so the mover has 1.5 units to cover before it
    // hits.
    mover.GetComponent<Rigidbody>()->SetVelocity({4.0f, 0.0f, 0.0f});
    Run(50);
    // The target took the momentum (equal masses) and the mover did not pass through it.
    EXPECT_GT(target.GetComponent<Rigidbody>()->Velocity().x, 1.0f);
    EXPECT_LT(mover.GetTransform().Position().x, target.GetTransform().Position().x);
}

// Removes colliders from inside trigger callbacks, while the contacts of that frame are still
// being handed out, and checks who is told and who is left in the world.
TEST_F(PhysicsWorldTest, ObjectsDestroyedOrSwitchedOffMidContactAreSafe)
{
    Object& zone = MakeBox("zone", {0.0f, 0.0f, 0.0f}, Body::StaticTrigger);
    Object& first = MakeBox("first", {0.5f, 0.0f, 0.0f}, Body::KinematicSolid);
    Object& second = MakeBox("second", {-0.5f, 0.0f, 0.0f}, Body::KinematicSolid);
    MakeBox("third", {0.0f, 0.5f, 0.0f}, Body::KinematicSolid);
    // The hooks are replaced through this reference, which stays usable only until the zone itself
    // is destroyed at the end of the test.
    auto& listener = *zone.GetComponent<TriggerListener>();
    // The zone hears each pair first. Switching the other collider off there: its side is not told.
    listener.OnEnter = [&](Collider& other)
    {
        if (&other.GetObject() == &second)
        {
            // Switching the collider off takes effect at once for the callbacks still to come, so
            // the second box misses its own enter.
            other.SetEnabled(false);
        }
    };
    // Destroying the other side: it is gone at the end of the frame and hears nothing meanwhile.
    listener.OnStay = [&](Collider& other)
    {
        if (&other.GetObject() == &first)
        {
            Engine::Destroy(first);
        }
    };
    // The first frame delivers the enters and disables the second box. The next delivers the
    // stays, in which the first box is destroyed.
    Run(2);
    EXPECT_EQ(Count("zone enter second"), 1);
    EXPECT_EQ(Count("second enter zone"), 0);
    EXPECT_EQ(Count("zone stay first"), 1);
    EXPECT_EQ(Count("first stay zone"), 0);
    EXPECT_EQ(Count("third stay zone"), 1);
    EXPECT_EQ(World().ColliderCount(), 2); // the zone and the third; the other two have left

    journal.clear();
    Run(2);
    // Two frames of stays in the same order, so removing the other two has not disturbed or
    // restarted the remaining contact.
    EXPECT_EQ(journal, (std::vector<std::string>{"zone stay third", "third stay zone", "zone stay third",
                                                 "third stay zone"}));

    // Destroying the trigger itself in the middle of a contact.
    listener.OnStay = [&](Collider&) { Engine::Destroy(zone); };
    journal.clear();
    Run(2);
    // The third box still hears the stay from the zone that was just marked for destruction, since
    // it is not the one going away. The second frame adds nothing because the zone has left by
    // then.
    EXPECT_EQ(journal, (std::vector<std::string>{"zone stay third", "third stay zone"}));
    EXPECT_EQ(World().ColliderCount(), 1);
}

TEST_F(PhysicsWorldTest, ACallbackThatThrowsIsLoggedAndTheOthersStillRun)
{
    // Stands in for a broken script. An exception from it must not reach the frame loop or stop
    // other listeners.
    class Thrower : public Engine::Component
    {
    public:
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("zone script broke"); }
    };
    Object& zone = Object::Create("zone");
    // Added before the listener on the same object, so the journal line "zone enter cup" shows
    // that callbacks after the throwing one still run.
    zone.AddComponent<Thrower>();
    zone.AddComponent<TriggerListener>();
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    MakeBox("cup", {0.5f, 0.0f, 0.0f}, Body::KinematicSolid);
    // Has to exist before the frame runs, so that the message logged during the callback is
    // captured.
    Engine::LogCapture log;
    Run(1);
    EXPECT_TRUE(log.Contains("zone script broke"));
    EXPECT_EQ(journal, (std::vector<std::string>{"zone enter cup", "cup enter zone"}));
}

TEST_F(PhysicsWorldTest, DisabledListenersAndInactiveObjectsHearNothing)
{
    Object& zone = MakeBox("zone", {0.0f, 0.0f, 0.0f}, Body::StaticTrigger);
    Object& cup = MakeBox("cup", {0.5f, 0.0f, 0.0f}, Body::KinematicSolid);
    // Disables the listener alone. The zone's collider stays in the world, so the cup must still
    // hear its side.
    zone.GetComponent<TriggerListener>()->SetEnabled(false);
    Run(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"cup enter zone"}));

    // An inactive object leaves the world; back again, its contact starts anew.
    cup.SetActive(false);
    // Checked before any frame runs, so deactivating the object must take its collider out of the
    // world immediately.
    EXPECT_EQ(World().ColliderCount(), 1);
    Run(1);
    cup.SetActive(true);
    journal.clear();
    Run(1);
    // An enter and not a stay, although the cup never changed its position. Time spent inactive
    // ends the contact.
    EXPECT_EQ(journal, (std::vector<std::string>{"cup enter zone"}));
}

// The zone has no rigidbody, yet moving or scaling its object must still carry its collider along.
TEST_F(PhysicsWorldTest, StaticCollidersFollowTheirTransformsAndScale)
{
    Object& zone = MakeBox("zone", {10.0f, 0.0f, 0.0f}, Body::StaticTrigger);
    MakeBox("cup", {0.0f, 0.0f, 0.0f}, Body::KinematicSolid, 0.2f);
    Run(1);
    EXPECT_TRUE(journal.empty());
    zone.GetTransform().SetPosition({1.0f, 0.0f, 0.0f}); // half size 0.5: still 0.4 short
    Run(1);
    EXPECT_TRUE(journal.empty());
    zone.GetTransform().SetLocalScale(glm::vec3(2.0f)); // now reaches x = 0
    Run(1);
    EXPECT_EQ(Count("zone enter cup"), 1);
}

TEST_F(PhysicsWorldTest, TeardownWithLiveContactsAndBodiesIsClean)
{
    // Everything is still in the world and touching when the application ends (ASan watches).
    MakeBox("zone", {0.0f, 0.0f, 0.0f}, Body::StaticTrigger);
    MakeBox("cup", {0.5f, 0.0f, 0.0f}, Body::KinematicTrigger);
    Object& parent = MakeBox("crate", {0.0f, 3.0f, 0.0f}, Body::DynamicSolid);
    // The lid has a collider but no rigidbody, so it becomes part of the crate's body. That is why
    // four colliders are counted below but only two rigidbodies.
    Object::Create("lid", &parent.GetTransform()).AddComponent<Engine::Physics::SphereCollider>();
    Run(3);
    EXPECT_EQ(World().ColliderCount(), 4);
    EXPECT_EQ(World().RigidbodyCount(), 2);
    // Ends the application inside the test body, while the colliders and bodies counted above
    // still exist.
    App.reset();
}

// Rays skip whole broadphase trees whose bodies are all off the mask. Bodies change trees as they
// rest and move again, and change layers: a ray on the mask must find them in every state.
TEST_F(PhysicsWorldTest, RaysFindBodiesOnTheirLayerWhetherMovingRestingOrRelayered)
{
    const int agent = Engine::LayerMask::NameToLayer("PathAgent");
    const std::int32_t agents = 1 << agent;
    MakeBox("zone", {0.0f, 0.0f, 0.0f}, Body::StaticTrigger); // a default-layer neighbour throughout
    Object& cup = MakeBox("cup", {0.0f, 0.0f, 3.0f}, Body::KinematicSolid, 0.5f);
    cup.SetLayer(agent);
    // Casts from 5 above the cup's current position, so the ray follows it after a move. Comparing
    // the object makes sure no other collider is taken for the cup.
    auto seesCup = [&](std::int32_t mask)
    {
        RaycastHit hit;
        const glm::vec3 at = cup.GetTransform().Position();
        return Engine::Physics::Raycast(at + glm::vec3(0.0f, 5.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 10.0f, hit,
                                        mask) &&
               hit.ColliderObject == &cup;
    };

    Run(1);
    EXPECT_TRUE(seesCup(agents)) << "just added";
    // Gives the cup several frames without movement, so the next check meets it in its resting
    // state.
    Run(10);
    EXPECT_TRUE(seesCup(agents)) << "resting";
    // Bit 0 is the default layer, where the zone is. The zone is 3 units away along z, so it is
    // not under the ray either.
    EXPECT_FALSE(seesCup(1 << 0));

    cup.GetTransform().SetPosition({4.0f, 0.0f, 3.0f});
    // Passes the new position to the physics world without running a frame, so the ray has to find
    // the cup directly after the move.
    Engine::Physics::SyncTransforms();
    EXPECT_TRUE(seesCup(agents)) << "moved after resting";
    Run(10);
    EXPECT_TRUE(seesCup(agents)) << "resting again";

    cup.SetLayer(0);
    Run(1);
    // The old layer is checked first and then the new one, so the cup must leave the agent mask
    // and be found through bit 0 after a single frame.
    EXPECT_FALSE(seesCup(agents)) << "left the layer";
    EXPECT_TRUE(seesCup(1 << 0)) << "on its new layer";
}

} // namespace
