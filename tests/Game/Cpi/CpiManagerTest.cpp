// The queue of the game's first level, played headless: the first two customers take the
// counter and the queue position at walking speed, and every delivery moves the queue up by
// exactly one customer.
#include "Game/Cpi/CpiManager.h"

#include "Engine/Analytics/RecordingAnalyticsSink.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Object.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Game/CoffeeSystem/Scripts/CustomerBehaviour.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using Game::CoffeeSystem::Scripts::CustomerBehaviour;
using Game::Cpi::CpiManager;
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

// Boots the real game for each test, waits for the queue's singleton and keeps a raw pointer to
// it, so the helpers below can read customers and positions straight from the live scene.
class CpiManagerTest : public Testing::GameFixture
{
protected:
    void SetUp() override
    {
        // The store goes in before the base set-up and comes out after the base tear-down, so the
        // static pointer covers the application's whole life but never outlives the Store member
        // it points to.
        OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
        // The optional delays the sink's construction to this point, after the base set-up but
        // before Boot; a plain member would be built ahead of both.
        Analytics.emplace();
        App->Boot();
        ASSERT_TRUE(RunUntil([] { return static_cast<bool>(CpiManager::Instance()); }));
        Queue = CpiManager::Instance().Get();
        // The tests index customers 0 to 3: the second delivery is the one that brings customer 3
        // to the queue position.
        ASSERT_GE(Queue->Customers.size(), 4u) << "the first level needs customers to test with";
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        OrvikPlayerDataManager::SetStore(nullptr);
    }

    CustomerBehaviour& Customer(std::size_t index) const { return *Queue->Customers.at(index); }
    glm::vec3 PositionOf(std::size_t index) const { return Customer(index).GetTransform().Position(); }
    glm::vec3 Counter() const { return Queue->CounterWaitPosition->GetTransform().Position(); }
    glm::vec3 QueueSpot() const { return Queue->QueuePosition->GetTransform().Position(); }
    // Both halves are needed: a customer who hasn't set off yet is also standing still, and one
    // walking past a spot is also briefly close to it.
    bool Arrived(std::size_t index, const glm::vec3& where) const
    {
        return !Customer(index).IsMoving() && glm::distance(PositionOf(index), where) < 1e-4f;
    }
    // Hands a bare object to whoever is current, so no coffee has to be brewed or rolled. The
    // tests check the event count and the new current customer straight after this returns,
    // without running a frame.
    void Deliver()
    {
        Engine::Object& cup = Engine::Object::Create("Cup");
        cup.GetTransform().SetPosition(Counter() + glm::vec3(0.0f, 1.0f, 0.0f));
        Queue->CurrentCustomer()->ReceiveShape(cup.GetTransform());
    }

    Engine::InMemoryPreferenceStore Store;
    std::optional<Engine::Analytics::RecordingAnalyticsSink> Analytics; // the application's
    CpiManager* Queue = nullptr;
};

TEST_F(CpiManagerTest, TheFirstCustomersWalkToTheCounterAndTheQueueAtWalkingSpeed)
{
    EXPECT_EQ(Queue->CurrentCustomer(), &Customer(0));
    ASSERT_TRUE(Customer(1).IsMoving());
    EXPECT_TRUE(Customer(1).GetObject().GetComponent<Engine::Animator>()->GetBool("Walk"));
    EXPECT_FALSE(Customer(2).IsMoving()) << "the rest wait where the level placed them";

    // Linear walks: any 0.25 s covers half a unit.
    const glm::vec3 before = PositionOf(1);
    // The 15 frames make up the 0.25 s used below, so a default frame is 1/60 s.
    Run(15);
    EXPECT_NEAR(glm::distance(PositionOf(1), before), CustomerBehaviour::MovementSpeed * 0.25f, 0.01f);

    ASSERT_TRUE(RunUntil([this] { return Arrived(0, Counter()) && Arrived(1, QueueSpot()); }, 240));
    EXPECT_FALSE(Customer(1).GetObject().GetComponent<Engine::Animator>()->GetBool("Walk"));
    Run(15); // the turn toward the counter
    for (std::size_t index : {0u, 1u})
    {
        // The dot product of two unit vectors is 1 when they point the same way; the 0.001
        // tolerance allows about 2.6 degrees.
        const glm::vec3 toward = glm::normalize(CustomerBehaviour::FacingPoint - PositionOf(index));
        EXPECT_NEAR(glm::dot(Customer(index).GetTransform().Forward(), toward), 1.0f, 1e-3f) << index;
    }
}

TEST_F(CpiManagerTest, EveryDeliveryRaisesOneFulfilledDemandAndMovesTheQueueUpByOne)
{
    ASSERT_TRUE(RunUntil([this] { return Arrived(0, Counter()) && Arrived(1, QueueSpot()); }, 240));
    int fulfilled = 0;
    // The handler captures a local by reference, so it has to be removed before the test returns.
    // The checks from here on are EXPECTs, which don't return early and skip the Remove.
    const auto handle = CustomerBehaviour::DemandFulfilled.Add([&fulfilled] { ++fulfilled; });

    Deliver();
    EXPECT_EQ(fulfilled, 1);
    EXPECT_EQ(Queue->CurrentCustomer(), &Customer(1));
    EXPECT_TRUE(RunUntil([this] { return Arrived(1, Counter()) && Arrived(2, QueueSpot()); }, 300));
    EXPECT_TRUE(RunUntil([this] { return Arrived(0, Queue->ExitPosition->GetTransform().Position()); }, 600))
        << "the served customer walks out";
    EXPECT_FALSE(Customer(3).IsMoving());

    Deliver();
    EXPECT_EQ(fulfilled, 2);
    EXPECT_EQ(Queue->CurrentCustomer(), &Customer(2));
    EXPECT_TRUE(RunUntil([this] { return Arrived(2, Counter()) && Arrived(3, QueueSpot()); }, 300));
    CustomerBehaviour::DemandFulfilled.Remove(handle);
}

TEST_F(CpiManagerTest, DestroySingletonStopsTheQueueListening)
{
    Queue->DestroySingleton();
    EXPECT_FALSE(CpiManager::Instance());
    const int current = Queue->CurrentCustomerIndex();
    // Raises the event by hand, with no customer served; a queue still subscribed would move its
    // index on. The index is read through the pointer kept from set-up, as Instance() is already
    // empty.
    CustomerBehaviour::DemandFulfilled.Invoke();
    EXPECT_EQ(Queue->CurrentCustomerIndex(), current);
}

} // namespace
