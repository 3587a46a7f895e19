// Rigidbodies through the frame loop: impulses, gravity, write-back and teleports,
// which colliders a body carries, and bodies made of several colliders.
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Core/Object.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/SphereCollider.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Engine::Object;
using Engine::Physics::BoxCollider;
using Engine::Physics::Collider;
using Engine::Physics::RaycastHit;
using Engine::Physics::Rigidbody;

// Drives rigidbodies and colliders through real fixed steps and checks velocities, transforms,
// attachments and hits against values worked out by hand. The crate tests build their bodies with
// MakeCrate, push or move them, let Run advance the steps, then read the result back. The last two
// tests build object hierarchies by hand to see which body owns a collider and which collider a
// hit names. Trigger callbacks append to this shared list, so SetUp has to empty it before each
// test.
std::vector<std::string> entered;

class EnterListener : public Engine::Component
{
public:
    void OnTriggerEnter(Collider& other) override
    {
        entered.push_back(GetObject().Name() + " enter " + other.GetObject().Name());
    }
};

class RigidbodyTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        entered.clear();
    }

    // Leaves the crate dynamic. Gravity is off unless asked for, so a test's own impulses are what
    // moves it.
    static Rigidbody& MakeCrate(const std::string& name, const glm::vec3& position, bool gravity = false)
    {
        Object& object = Object::Create(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<BoxCollider>();
        auto& body = object.AddComponent<Rigidbody>();
        body.SetUseGravity(gravity);
        return body;
    }
};

TEST_F(RigidbodyTest, AnImpulseChangesVelocityByImpulseOverMassAndOffCentreItSpins)
{
    Rigidbody& body = MakeCrate("crate", glm::vec3(0.0f));
    body.SetMass(2.0f);
    // The velocity is read before any step runs: the impulse acts at once, 4 / 2 = 2 units/s.
    body.AddForce({4.0f, 0.0f, 0.0f});
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-5f);
    EXPECT_NEAR(glm::length(body.AngularVelocity()), 0.0f, 1e-5f);

    // Pushed along +x above the centre: it turns about -z.
    body.AddForceAtPosition({4.0f, 0.0f, 0.0f}, {0.0f, 0.25f, 0.0f});
    // The second push adds another 4 / 2 on top of the first. Its lever arm crossed with the
    // force, (0, 0.25, 0) x (4, 0, 0), gives (0, 0, -1), hence the negative z spin below.
    EXPECT_NEAR(body.Velocity().x, 4.0f, 1e-5f);
    EXPECT_LT(body.AngularVelocity().z, -0.5f);

    Run(10);
    // 0.2 s at 4 units/s, written back to the transform.
    EXPECT_NEAR(body.GetTransform().Position().x, 0.8f, 1e-3f);
    EXPECT_GT(Engine::Math::Angle(body.GetTransform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), 1.0f);
}

TEST_F(RigidbodyTest, KinematicBodiesIgnoreImpulsesAndGravity)
{
    // Gravity is switched on here, so staying put shows that being kinematic overrides it as well
    // as both pushes.
    Rigidbody& body = MakeCrate("crate", glm::vec3(0.0f), true);
    body.SetIsKinematic(true);
    body.AddForce({4.0f, 0.0f, 0.0f});
    body.AddForceAtPosition({0.0f, 4.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    Run(10);
    EXPECT_EQ(body.GetTransform().Position(), glm::vec3(0.0f));
}

TEST_F(RigidbodyTest, GravityPullsThoseThatUseItByTheWorldsSetting)
{
    Rigidbody& falling = MakeCrate("falling", {0.0f, 0.0f, 0.0f}, true);
    Rigidbody& floating = MakeCrate("floating", {5.0f, 0.0f, 0.0f}, false);
    Run(10);
    // Ten steps make 0.2 s, so the fall has reached -9.81 * 0.2 = -1.962 units/s.
    EXPECT_NEAR(falling.Velocity().y, -9.81f * 0.2f, 1e-3f);
    EXPECT_EQ(floating.GetTransform().Position(), glm::vec3(5.0f, 0.0f, 0.0f));

    Engine::Physics::SetGravity({0.0f, 0.0f, 0.0f});
    // With gravity at zero the body keeps the speed it had gained. The check compares with this
    // copy, because the fall does not stop.
    const glm::vec3 velocity = falling.Velocity();
    Run(5);
    EXPECT_NEAR(glm::distance(falling.Velocity(), velocity), 0.0f, 1e-4f);

    // Turned on later, it pulls with the world's gravity of that moment.
    Engine::Physics::SetGravity({1.0f, 0.0f, 0.0f});
    floating.SetUseGravity(true);
    Run(10);
    // One unit/s² over 0.2 s gives 0.2. The body had been at rest until now, so none of the
    // earlier gravity is in it.
    EXPECT_NEAR(floating.Velocity().x, 0.2f, 1e-4f);
}

TEST_F(RigidbodyTest, MovingTheTransformOfADynamicBodyTeleportsIt)
{
    Rigidbody& body = MakeCrate("crate", glm::vec3(0.0f));
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    Run(5);
    body.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    Run(5);
    // Five steps cover 0.1 units at 1 unit/s. The write to the transform replaces the 0.1 already
    // travelled, and the five steps after it add their own 0.1 to 10.
    EXPECT_NEAR(body.GetTransform().Position().x, 10.1f, 1e-3f);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ABodyCarriesTheCollidersBelowItUpToTheNextBody)
{
    // The tree is cart > seat and cart > trailer > load. The trailer has no collider itself, so
    // its body matters through the load alone.
    Object& cart = Object::Create("cart");
    Object& seat = Object::Create("seat", &cart.GetTransform());
    Object& trailer = Object::Create("trailer", &cart.GetTransform());
    Object& load = Object::Create("load", &trailer.GetTransform());
    auto& cartBox = cart.AddComponent<BoxCollider>();
    auto& seatBox = seat.AddComponent<BoxCollider>();
    auto& loadBox = load.AddComponent<BoxCollider>();
    EXPECT_EQ(seatBox.AttachedRigidbody(), nullptr);

    auto& cartBody = cart.AddComponent<Rigidbody>();
    EXPECT_EQ(cartBox.AttachedRigidbody(), &cartBody);
    EXPECT_EQ(seatBox.AttachedRigidbody(), &cartBody);
    // Attachment follows at once, with no step in between, and reaches through the trailer while
    // that has no body.
    EXPECT_EQ(loadBox.AttachedRigidbody(), &cartBody);
    auto& trailerBody = trailer.AddComponent<Rigidbody>();
    EXPECT_EQ(loadBox.AttachedRigidbody(), &trailerBody);
    EXPECT_EQ(seatBox.AttachedRigidbody(), &cartBody);

    // Without its own body the load goes back to the cart's; without any, colliders are static.
    trailerBody.SetEnabled(false);
    EXPECT_EQ(loadBox.AttachedRigidbody(), &cartBody);
    Engine::Destroy(cartBody);
    // Destroy takes effect at the end of the frame, so one has to pass before the attachments are
    // read. Disabling the trailer's body above needed no such wait.
    Run(1);
    EXPECT_EQ(cartBox.AttachedRigidbody(), nullptr);
    EXPECT_EQ(loadBox.AttachedRigidbody(), nullptr);
    // The trailer's body still exists but is disabled, and a disabled body is not counted.
    EXPECT_EQ(Engine::Application::Current().Physics().RigidbodyCount(), 0);
}

TEST_F(RigidbodyTest, ADynamicBodyOfSeveralCollidersReportsTheOneThatWasHit)
{
    // One body, two boxes off its centre: rays and triggers name the child that was touched.
    Object& barbell = Object::Create("barbell");
    auto& body = barbell.AddComponent<Rigidbody>();
    // A fall would shift the hit distances below, which are checked to 1e-3.
    body.SetUseGravity(false);
    Object& left = Object::Create("left", &barbell.GetTransform());
    left.GetTransform().SetLocalPosition({-1.0f, 0.0f, 0.0f});
    left.AddComponent<BoxCollider>().SetSize(glm::vec3(0.5f));
    Object& right = Object::Create("right", &barbell.GetTransform());
    // This child sits at the barbell's origin and only its shape is offset, while the left one is
    // moved by its transform. Both ways of placing a collider are covered.
    right.AddComponent<Engine::Physics::SphereCollider>().SetCenter({1.0f, 0.0f, 0.0f});
    left.AddComponent<EnterListener>();
    right.AddComponent<EnterListener>();
    Run(1);

    RaycastHit hit;
    ASSERT_TRUE(Engine::Physics::Raycast({1.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, hit));
    EXPECT_EQ(hit.ColliderObject, &right);
    // The ray starts at y = 5 and meets the top of the sphere at 0.5. The left box is 0.5 high, so
    // its top is at 0.25 and its distance 4.75.
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);
    EXPECT_EQ(hit.BodyObject, &barbell);
    ASSERT_TRUE(Engine::Physics::Raycast({-1.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, hit));
    EXPECT_EQ(hit.ColliderObject, &left);
    EXPECT_NEAR(hit.Distance, 4.75f, 1e-3f);

    Object& zone = Object::Create("zone");
    // Made only after the rays, since it lies on the path of the first one. It overlaps the right
    // child at x = 1 and is two units from the left one.
    zone.GetTransform().SetPosition({1.0f, 0.5f, 0.0f});
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    zone.AddComponent<EnterListener>();
    Run(1);
    // Comparing the whole list also proves that the left child heard nothing, and it fixes the
    // order of the two calls.
    EXPECT_EQ(entered, (std::vector<std::string>{"right enter zone", "zone enter right"}));
}

} // namespace
