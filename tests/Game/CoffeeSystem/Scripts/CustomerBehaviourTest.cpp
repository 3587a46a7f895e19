// One customer on its own: walks that last their distance at walking speed, the turn
// toward the counter, the cup taken into the hand, and a walk of no distance at all.
#include "Game/CoffeeSystem/Scripts/CustomerBehaviour.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Object.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Game/Cpi/CpiManager.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace
{

using Game::CoffeeSystem::Scripts::CustomerBehaviour;
using Game::Cpi::CpiManager;

// Each test gets its own queue holding a single customer, so that customer is first and last in
// line at once. Time moves only through Tick, so whatever is checked between two ticks must have
// happened inside the call itself.
class CustomerBehaviourTest : public Testing::EngineFixture
{
protected:
    std::filesystem::path AssetsRoot() const override { return Testing::TestData() / "CustomerQueue"; }

    void SetUp() override
    {
        // The base set-up has to run first, because the next line already loads through App.
        EngineFixture::SetUp();
        Queue = &Engine::Instantiate(App->Assets().GetTemplate("Queues/OneCustomer"));
        Customer = Queue->GetTransform().Find("Customer0")->GetObject().GetComponent<CustomerBehaviour>();
        // A fatal failure here keeps the test body from running, so the tests use Customer without
        // checking it again.
        ASSERT_NE(Customer, nullptr);
    }

    void Tick(int frames) { Run(frames, 1.0f / 60.0f); }
    glm::vec3 CustomerPosition() const { return Customer->GetTransform().Position(); }

    Engine::Object* Queue = nullptr;
    CustomerBehaviour* Customer = nullptr;
};

TEST_F(CustomerBehaviourTest, AWalkOfNoDistanceStartsAndEndsAtOnceThenTurnsToTheCounter)
{
    Tick(1);
    EXPECT_FALSE(Customer->IsMoving());
    EXPECT_EQ(CustomerPosition(), glm::vec3(-1.0f, 0.0f, -3.0f));
    // 15 frames are 0.25 s, just past the end of the turn.
    Tick(15); // the 0.2 s turn
    const glm::vec3 toCounter = glm::normalize(CustomerBehaviour::FacingPoint - CustomerPosition());
    // Both vectors have unit length, so a dot product within 0.001 of 1 means less than about 2.6
    // degrees off.
    EXPECT_NEAR(glm::dot(Customer->GetTransform().Forward(), toCounter), 1.0f, 1e-3f);
}

TEST_F(CustomerBehaviourTest, TheServedCustomerCarriesTheCupToTheExitAtWalkingSpeed)
{
    // A third of a second lets the opening walk and the 0.2 s turn finish, so neither mixes with
    // the walk to the exit.
    Tick(20);
    Engine::Object& cup = Engine::Object::Create("Cup");
    cup.GetTransform().SetPosition({0.0f, 1.0f, -3.0f});
    cup.GetTransform().SetEulerAngles({0.0f, 40.0f, 10.0f});
    int fulfilled = 0;
    // The event is shared by the whole class and the listener holds a reference to a local, so it
    // must be removed before this test returns.
    const auto handle = CustomerBehaviour::DemandFulfilled.Add([&fulfilled] { ++fulfilled; });

    Customer->ReceiveShape(cup.GetTransform());
    CustomerBehaviour::DemandFulfilled.Remove(handle);

    EXPECT_EQ(fulfilled, 1);
    EXPECT_EQ(cup.GetTransform().Parent(), &Customer->Hand->GetTransform());
    EXPECT_NEAR(glm::distance(cup.GetTransform().Position(), glm::vec3(0.0f, 1.0f, -3.0f)), 0.0f, 1e-4f)
        << "the cup stays where it was in the world";
    // Only the position survives the move into the hand: the 40 and 10 degree tilt set above is
    // replaced by the hand's own orientation.
    EXPECT_EQ(cup.GetTransform().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    // Exit 4 units away: 2 s at 2 units a second. Half way, it is half way.
    Tick(60);
    EXPECT_TRUE(Customer->IsMoving());
    EXPECT_TRUE(Customer->GetObject().GetComponent<Engine::Animator>()->GetBool("Walk"));
    // One frame covers 2/60, about 0.033 units, so the tolerance allows roughly a frame and a half
    // of drift.
    EXPECT_NEAR(CustomerPosition().x, -3.0f, 0.05f);
    EXPECT_NEAR(glm::dot(Customer->GetTransform().Forward(), glm::vec3(-1.0f, 0.0f, 0.0f)), 1.0f, 1e-3f)
        << "walking customers face where they go";
    // 122 frames in all, about 2.03 s, which leaves two spare frames after the 2 s walk.
    Tick(62);
    EXPECT_FALSE(Customer->IsMoving());
    EXPECT_FALSE(Customer->GetObject().GetComponent<Engine::Animator>()->GetBool("Walk"));
    EXPECT_NEAR(glm::distance(CustomerPosition(), glm::vec3(-5.0f, 0.0f, -3.0f)), 0.0f, 1e-4f);
    // Half a second is longer than the 0.2 s turn, so a turn back would show by now.
    Tick(30);
    EXPECT_NEAR(glm::dot(Customer->GetTransform().Forward(), glm::vec3(-1.0f, 0.0f, 0.0f)), 1.0f, 1e-3f)
        << "at the exit the customer does not turn back to the counter";
}

TEST_F(CustomerBehaviourTest, WithOneCustomerTheQueueSendsNoOneAfterTheDeliveryButStillPlaysTheEffect)
{
    Tick(20);
    auto* effect = Queue->GetTransform()
                       .Find("Counter/Pof")
                       ->GetObject()
                       .GetComponent<Engine::Particles::ParticleSystem>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->ParticleCount(), 0);
    Engine::Object& cup = Engine::Object::Create("Cup");
    ASSERT_EQ(CpiManager::Instance()->CurrentCustomer(), Customer);

    Customer->ReceiveShape(cup.GetTransform());

    EXPECT_EQ(CpiManager::Instance()->CurrentCustomer(), nullptr) << "no customer is left to serve";
    // No frame has run since the delivery, so either a running emitter or particles already out
    // count as played.
    EXPECT_TRUE(effect->IsEmitting() || effect->ParticleCount() > 0);
}

} // namespace
