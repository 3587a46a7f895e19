// The Bullet adapter on its own, without the PhysicsWorld's bookkeeping around it: which pairs
// of bodies it reports as touching (a trigger among them, real overlap only, never scenery with
// scenery, never a body with itself, the layer matrix), a kinematic body sliding through a
// trigger, the collider of a several-collider body that was touched, rays against layers and
// triggers, and a dynamic body simulated, written back, teleported and torn down.
#include "Engine/Physics/Backend/PhysicsBackend.h"

#include "Engine/Core/Object.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Physics::Detail
{

// What PhysicsWorld's registration does for a collider or rigidbody, for these tests alone.
struct BackendTestAccess
{
    static void Join(Collider& collider, std::uint32_t id, std::vector<Collider*>& colliders)
    {
        collider._backend = std::make_unique<ColliderBackend>();
        collider._backend->Id = id;
        collider._backend->Index = colliders.size();
        colliders.push_back(&collider);
    }
    static void Join(Rigidbody& body, std::uint32_t id, std::vector<Rigidbody*>& bodies)
    {
        body._backend = std::make_unique<RigidbodyBackend>();
        body._backend->Id = id;
        body._backend->Index = bodies.size();
        bodies.push_back(&body);
    }
    static void Attach(Collider& collider, Rigidbody& body)
    {
        collider._attachedRigidbody = &body;
        body._backend->Colliders.push_back(&collider);
    }
};

} // namespace Engine::Physics::Detail

namespace
{

using Engine::Object;
using Engine::Physics::BoxCollider;
using Engine::Physics::Collider;
using Engine::Physics::RaycastHit;
using Engine::Physics::Rigidbody;
using Engine::Physics::Detail::BackendTestAccess;
using Engine::Physics::Detail::BulletWorld;
using Engine::Physics::Detail::LayerMatrix;

constexpr float Step = 0.02f;

enum class Kind
{
    StaticSolid,
    StaticTrigger,
    KinematicSolid,
    KinematicTrigger,
    DynamicSolid,
};

const char* NameOf(Kind kind)
{
    switch (kind)
    {
    case Kind::StaticSolid:
        return "static solid";
    case Kind::StaticTrigger:
        return "static trigger";
    case Kind::KinematicSolid:
        return "kinematic solid";
    case Kind::KinematicTrigger:
        return "kinematic trigger";
    case Kind::DynamicSolid:
        return "dynamic solid";
    }
    return "?";
}

class BulletWorldTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Layers.fill(~0u);
        Bullet = std::make_unique<BulletWorld>(Layers, Colliders, Bodies);
        Bullet->SetGravity({0.0f, -10.0f, 0.0f});
    }
    void TearDown() override
    {
        // Bodies leave Bullet's world before it goes, and the world before the objects.
        for (Rigidbody* body : Bodies)
        {
            Bullet->TearDownRigidbody(*body);
        }
        for (Collider* collider : Colliders)
        {
            Bullet->DropColliderBody(*collider);
        }
        Bullet.reset();
        Colliders.clear();
        Bodies.clear();
        EngineFixture::TearDown();
    }

    // An inactive object, so the application's own physics world never sees what is put on it.
    static Object& Place(const std::string& name, const glm::vec3& position, int layer = 0)
    {
        Object& object = Object::Create(name);
        object.SetActive(false);
        object.SetLayer(layer);
        object.GetTransform().SetPosition(position);
        return object;
    }

    BoxCollider& AddBox(Object& object, const glm::vec3& size, bool trigger, const glm::vec3& center = {})
    {
        auto& box = object.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        box.SetCenter(center);
        BackendTestAccess::Join(box, _nextId++, Colliders);
        return box;
    }

    Rigidbody& AddBody(Object& object, bool kinematic, const std::vector<Collider*>& colliders)
    {
        auto& body = object.AddComponent<Rigidbody>();
        body.SetIsKinematic(kinematic);
        BackendTestAccess::Join(body, _nextId++, Bodies);
        for (Collider* collider : colliders)
        {
            BackendTestAccess::Attach(*collider, body);
        }
        Bullet->BuildRigidbody(body);
        return body;
    }

    // A unit box of `kind` at `position`, built into the world as the physics world would.
    Collider& Make(Kind kind, const std::string& name, const glm::vec3& position, int layer = 0)
    {
        Object& object = Place(name, position, layer);
        const bool trigger = kind == Kind::StaticTrigger || kind == Kind::KinematicTrigger;
        BoxCollider& box = AddBox(object, glm::vec3(1.0f), trigger);
        if (kind == Kind::StaticSolid || kind == Kind::StaticTrigger)
        {
            Bullet->BuildColliderBody(box, false);
        }
        else
        {
            Rigidbody& body = AddBody(object, kind != Kind::DynamicSolid, {&box});
            body.SetUseGravity(false);
            Bullet->ApplyGravity(body);
        }
        return box;
    }

    // The pairs touching after one step, as "a-b" with the names in order, each once.
    std::vector<std::string> TouchingAfterAStep()
    {
        Bullet->SyncTransforms();
        Bullet->Step(Step);
        Bullet->WriteBackDynamicBodies();
        std::vector<std::pair<Collider*, Collider*>> pairs;
        Bullet->CollectTouchingPairs(pairs);
        std::vector<std::string> names;
        for (const auto& [a, b] : pairs)
        {
            std::string first = a->GetObject().Name();
            std::string second = b->GetObject().Name();
            if (second < first)
            {
                std::swap(first, second);
            }
            names.push_back(first + "-" + second);
        }
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }

    LayerMatrix Layers{};
    std::vector<Collider*> Colliders;
    std::vector<Rigidbody*> Bodies;
    std::unique_ptr<BulletWorld> Bullet;

private:
    std::uint32_t _nextId = 1;
};

using Names = std::vector<std::string>;

TEST_F(BulletWorldTest, APairIsReportedWhenATriggerAmongThemReallyOverlapsAndTheLayersMeet)
{
    // Two unit boxes `gap` apart (negative: overlapping); layers 1 and 2 do not meet.
    const struct
    {
        Kind A;
        Kind B;
        float Gap;
        bool SeparateLayers;
        bool Reported;
    } cases[] = {
        {Kind::StaticTrigger, Kind::KinematicSolid, -0.2f, false, true},
        {Kind::StaticTrigger, Kind::KinematicTrigger, -0.2f, false, true},
        {Kind::KinematicTrigger, Kind::KinematicTrigger, -0.2f, false, true},
        {Kind::KinematicTrigger, Kind::KinematicSolid, -0.2f, false, true},
        {Kind::StaticTrigger, Kind::DynamicSolid, -0.2f, false, true},
        {Kind::KinematicTrigger, Kind::DynamicSolid, -0.2f, false, true},
        // Scenery never meets scenery.
        {Kind::StaticTrigger, Kind::StaticSolid, -0.2f, false, false},
        {Kind::StaticTrigger, Kind::StaticTrigger, -0.2f, false, false},
        // Solid pairs push (or not) but are no trigger contact.
        {Kind::KinematicSolid, Kind::KinematicSolid, -0.2f, false, false},
        {Kind::StaticSolid, Kind::KinematicSolid, -0.2f, false, false},
        // Within the bounds' margins but apart: no real overlap.
        {Kind::StaticTrigger, Kind::KinematicSolid, 0.01f, false, false},
        {Kind::KinematicTrigger, Kind::KinematicTrigger, 0.01f, false, false},
        {Kind::StaticTrigger, Kind::DynamicSolid, 0.01f, false, false},
        {Kind::StaticTrigger, Kind::KinematicSolid, 0.5f, false, false},
        // The layer matrix keeps them apart.
        {Kind::StaticTrigger, Kind::KinematicSolid, -0.2f, true, false},
        {Kind::KinematicTrigger, Kind::DynamicSolid, -0.2f, true, false},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(std::string(NameOf(entry.A)) + " and " + NameOf(entry.B) + ", gap " +
                     std::to_string(entry.Gap) + (entry.SeparateLayers ? ", layers apart" : ""));
        TearDown();
        SetUp();
        Layers[1] &= ~(1u << 2);
        Layers[2] &= ~(1u << 1);
        Make(entry.A, "a", {0.0f, 0.0f, 0.0f}, entry.SeparateLayers ? 1 : 0);
        Make(entry.B, "b", {1.0f + entry.Gap, 0.0f, 0.0f}, entry.SeparateLayers ? 2 : 0);
        const Names expected = entry.Reported ? Names{"a-b"} : Names{};
        EXPECT_EQ(TouchingAfterAStep(), expected);
        EXPECT_EQ(TouchingAfterAStep(), expected) << "and again in the next step";
    }
}

TEST_F(BulletWorldTest, AKinematicBodySlidingThroughATriggerTouchesItExactlyWhileTheyOverlap)
{
    // A unit trigger at the origin, a half-size box moved 0.05 along x before each step: they
    // overlap while |x| < 0.75. Leaving slowly is where stale contact points would linger.
    Make(Kind::StaticTrigger, "zone", {0.0f, 0.0f, 0.0f});
    Object& cup = Place("cup", {-2.0f, 0.0f, 0.0f});
    BoxCollider& box = AddBox(cup, glm::vec3(0.5f), false);
    AddBody(cup, true, {&box});
    int touching = 0;
    for (int i = 0; i <= 80; ++i)
    {
        const float x = -2.0f + 0.05f * static_cast<float>(i);
        cup.GetTransform().SetPosition({x, 0.0f, 0.0f});
        const bool touches = TouchingAfterAStep() == Names{"cup-zone"};
        touching += touches ? 1 : 0;
        if (std::abs(std::abs(x) - 0.75f) > 0.01f)
        {
            EXPECT_EQ(touches, std::abs(x) < 0.75f) << "at x = " << x;
        }
    }
    EXPECT_GE(touching, 29);

    // Back at rest inside, it touches on every step, and not once it is put far away.
    cup.GetTransform().SetPosition({0.2f, 0.0f, 0.0f});
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(TouchingAfterAStep(), Names{"cup-zone"});
    }
    cup.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    EXPECT_EQ(TouchingAfterAStep(), Names{});
}

TEST_F(BulletWorldTest, TheTouchedColliderOfABodyOfSeveralIsTheOneReportedAndItsOwnNeverMeet)
{
    // One dynamic body: two solid boxes side by side (front, then back, in its shape) and a trigger
    // on top, touching each other.
    Object& cart = Place("cart", {0.0f, 0.0f, 0.0f});
    Object& front = Place("front", {0.0f, 0.0f, 0.0f});
    Object& back = Place("back", {0.0f, 0.0f, 0.0f});
    Object& sensor = Place("sensor", {0.0f, 0.0f, 0.0f});
    BoxCollider& frontBox = AddBox(front, glm::vec3(1.0f), false, {1.0f, 0.0f, 0.0f});
    BoxCollider& backBox = AddBox(back, glm::vec3(1.0f), false, {-0.1f, 0.0f, 0.0f});
    BoxCollider& sensorBox = AddBox(sensor, glm::vec3(1.0f, 0.5f, 1.0f), true, {0.3f, 0.6f, 0.0f});
    Rigidbody& body = AddBody(cart, false, {&frontBox, &backBox, &sensorBox});
    body.SetUseGravity(false);
    Bullet->ApplyGravity(body);
    EXPECT_EQ(TouchingAfterAStep(), Names{}) << "a body never meets itself";

    // A trigger overlapping the back box only: the back box is named, not the body's first child.
    Make(Kind::StaticTrigger, "gate", {-1.0f, 0.0f, 0.0f});
    EXPECT_EQ(TouchingAfterAStep(), Names{"back-gate"});

    // A solid block over the sensor alone: the sensor rides the body as an object of its own.
    Make(Kind::KinematicSolid, "block", {0.3f, 1.05f, 0.0f});
    EXPECT_EQ(TouchingAfterAStep(), (Names{"back-gate", "block-sensor"}));
}

TEST_F(BulletWorldTest, RaysHitTheNearestCollidersOnTheirMaskTriggersOnlyWhenAskedAndFollowNewLayers)
{
    // Along +x from the origin: a trigger at 2, a solid box on layer 3 at 4, one on layer 5 at 6.
    Make(Kind::StaticTrigger, "trigger", {2.0f, 0.0f, 0.0f});
    Make(Kind::StaticSolid, "near", {4.0f, 0.0f, 0.0f}, 3);
    Collider& far = Make(Kind::KinematicSolid, "far", {6.0f, 0.0f, 0.0f}, 5);
    Bullet->SyncTransforms();
    Bullet->Step(Step);
    const auto cast = [this](std::uint32_t mask, bool triggers, int capacity = 4)
    {
        RaycastHit hits[4];
        const int count =
            Bullet->Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, hits, capacity, mask, triggers);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
        {
            names.push_back(hits[i].ColliderObject->Name() + "@" +
                            std::to_string(static_cast<int>(std::lround(hits[i].Distance * 10.0f))));
        }
        return names;
    };
    EXPECT_EQ(cast(~0u, true), (Names{"trigger@15", "near@35", "far@55"}));
    EXPECT_EQ(cast(~0u, false), (Names{"near@35", "far@55"}));
    EXPECT_EQ(cast(~0u, true, 2), (Names{"trigger@15", "near@35"})) << "the nearest, as many as fit";
    EXPECT_EQ(cast(1u << 5, true), (Names{"far@55"}));
    EXPECT_EQ(cast(1u << 7, true), Names{});

    // The far box moves to layer 7 and nearer: the next sync refiles it.
    far.GetObject().SetLayer(7);
    far.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    Bullet->SyncTransforms();
    EXPECT_EQ(cast(1u << 7, true), (Names{"far@45"}));
    EXPECT_EQ(cast(1u << 5, true), Names{});
    // After many steps at rest the bodies sit in the broadphase's resting tree; rays still find them.
    for (int i = 0; i < 200; ++i)
    {
        Bullet->SyncTransforms();
        Bullet->Step(Step);
    }
    EXPECT_EQ(cast((1u << 3) | (1u << 7), false), (Names{"near@35", "far@45"}));
}

TEST_F(BulletWorldTest, ADynamicBodyFallsIsWrittenBackTeleportsAndKeepsItsVelocityWhenTornDown)
{
    Object& crate = Place("crate", {0.0f, 10.0f, 0.0f});
    BoxCollider& box = AddBox(crate, glm::vec3(1.0f), false);
    Rigidbody& body = AddBody(crate, false, {&box});
    Object& floating = Place("floating", {5.0f, 10.0f, 0.0f});
    BoxCollider& floatingBox = AddBox(floating, glm::vec3(1.0f), false);
    Rigidbody& balloon = AddBody(floating, false, {&floatingBox});
    balloon.SetUseGravity(false);
    Bullet->ApplyGravity(balloon);

    // One second at 10 units/s² in steps of 0.02 s: v = 10, y falls by g dt² n (n + 1) / 2.
    for (int i = 0; i < 50; ++i)
    {
        Bullet->SyncTransforms();
        Bullet->Step(Step);
        Bullet->WriteBackDynamicBodies();
    }
    EXPECT_NEAR(crate.GetTransform().Position().y, 10.0f - 10.0f * Step * Step * 50.0f * 51.0f / 2.0f, 1e-3f);
    EXPECT_NEAR(crate.GetTransform().Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(floating.GetTransform().Position().y, 10.0f, 1e-5f) << "no gravity for it";

    // Moved by hand, the body jumps there and falls on from the new place.
    crate.GetTransform().SetPosition({-3.0f, 20.0f, 0.0f});
    Bullet->SyncTransforms();
    Bullet->Step(Step);
    Bullet->WriteBackDynamicBodies();
    EXPECT_NEAR(crate.GetTransform().Position().x, -3.0f, 1e-4f);
    EXPECT_LT(crate.GetTransform().Position().y, 20.0f);
    EXPECT_GT(crate.GetTransform().Position().y, 19.5f);

    // Taken out of the world, the body remembers how fast it went, and starts from it when rebuilt.
    Bullet->TearDownRigidbody(body);
    EXPECT_NEAR(body.Velocity().y, -10.2f, 1e-3f);
    Bullet->BuildRigidbody(body);
    Bullet->SyncTransforms();
    Bullet->Step(Step);
    Bullet->WriteBackDynamicBodies();
    EXPECT_NEAR(body.Velocity().y, -10.4f, 1e-3f);
}

} // namespace
