/*
 * Checks ResourceContainer, which keeps an amount per resource type in the order the types were
 * first added. Changes go entry by entry: the amount is updated, then the listeners for that type
 * run, then Updated fires. Arithmetic stops at the limits of a 32-bit integer instead of wrapping,
 * and most reads of a type without an entry throw. The remaining tests cover changes made during a
 * walk, clones, and the shared empty instance that refuses changes.
 */
#include "Game/ResourcesSystem/ResourceContainer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Game::ResourcesSystem::ResourceContainer;
using Game::ResourcesSystem::ResourceType;
using Game::Scripts::Data::ResourceData::Resource;

const ResourceType Gem("Gem");
constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

// Copies the entries in the container's own order, so comparing two results checks the order as
// well as the amounts.
std::vector<std::pair<ResourceType, std::int32_t>> Entries(const ResourceContainer& container)
{
    return {container.begin(), container.end()};
}

// Records, in order, what the listeners and Updated saw.
class ResourceContainerEvents : public ::testing::Test
{
protected:
    // Both callbacks write to the fixture's Seen. The watched containers are local to the tests
    // and so are gone before the fixture is.
    void Watch(ResourceContainer& container, const ResourceType& type)
    {
        container.RegisterForUpdate(type, [this, type](std::int32_t amount)
                                    { Seen.push_back(type.Value() + "=" + std::to_string(amount)); });
        container.Updated.Add([this] { Seen.push_back("Updated"); });
    }

    std::vector<std::string> Seen;
};

TEST_F(ResourceContainerEvents, AddCreatesTheEntryThenCallsListenersThenUpdatedOnce)
{
    ResourceContainer container;
    Watch(container, ResourceType::Coin);
    container.Add(Resource(ResourceType::Coin, 5));
    EXPECT_EQ(container[ResourceType::Coin], 5);
    EXPECT_EQ(Seen, (std::vector<std::string>{"Coin=5", "Updated"}));
}

TEST_F(ResourceContainerEvents, ContainerOperationsFirePerEntryInEntryOrder)
{
    ResourceContainer container;
    Watch(container, ResourceType::Coin);
    ResourceContainer other;
    other.Add(Resource(Gem, 2));
    other.Add(Resource(ResourceType::Coin, 3));

    container.Add(other);
    // Gem comes first and has no listener, so it leaves only "Updated"; Coin then leaves both.
    // Updated fires once per entry, not once per call.
    EXPECT_EQ(Seen, (std::vector<std::string>{"Updated", "Coin=3", "Updated"}));
    EXPECT_EQ(Entries(container), Entries(other));

    Seen.clear();
    container.SubtractUnsafe(other);
    EXPECT_EQ(Seen, (std::vector<std::string>{"Updated", "Coin=0", "Updated"}));
    // Entries stay once present, at zero.
    EXPECT_EQ(Entries(container),
              (std::vector<std::pair<ResourceType, std::int32_t>>{{Gem, 0}, {ResourceType::Coin, 0}}));
}

TEST_F(ResourceContainerEvents, UnRegisteredListenerIsNotCalled)
{
    ResourceContainer container;
    const auto handle =
        container.RegisterForUpdate(ResourceType::Coin, [this](std::int32_t) { Seen.push_back("x"); });
    container.UnRegister(ResourceType::Coin, handle);
    // Removing a handle under a type it was not registered for, one with no entry at all, must do
    // nothing.
    container.UnRegister(Gem, handle);
    container.Add(Resource(ResourceType::Coin, 1));
    EXPECT_TRUE(Seen.empty());
}

TEST(ResourceContainerTest, SubtractHasNoLowerBound)
{
    ResourceContainer container;
    container.SubtractUnsafe(Resource(ResourceType::Coin, 3));
    // A missing entry is created and counts from zero: 0 - 3 = -3.
    EXPECT_EQ(container[ResourceType::Coin], -3);
}

TEST(ResourceContainerTest, ReadsOfAMissingType)
{
    ResourceContainer container;
    // Starts at a value other than 0, to show that a failed read still overwrites the output.
    std::int32_t owned = 99;
    EXPECT_FALSE(container.TryGetAmount(ResourceType::Coin, owned));
    EXPECT_EQ(owned, 0);
    EXPECT_THROW((void)container[ResourceType::Coin], Engine::KeyNotFoundException);
    EXPECT_THROW((void)container.GetAmountUnsafe(ResourceType::Coin), Engine::KeyNotFoundException);
    // Even a demand of zero throws, because a missing type is not treated as an amount of zero.
    EXPECT_THROW((void)container.HasEnough(Resource(ResourceType::Coin, 0)), Engine::KeyNotFoundException);
}

TEST(ResourceContainerTest, HasEnoughOfAContainer)
{
    ResourceContainer purse;
    purse.Add(Resource(ResourceType::Coin, 10));

    ResourceContainer none;
    // An empty price has no entry that could fail.
    EXPECT_TRUE(purse.HasEnough(none));

    ResourceContainer cheap;
    cheap.Add(Resource(ResourceType::Coin, 10));
    // Equal amounts are enough.
    EXPECT_TRUE(purse.HasEnough(cheap));

    ResourceContainer needsGem;
    needsGem.Add(Resource(ResourceType::Coin, 5));
    needsGem.Add(Resource(Gem, 1));
    // Coin passes with 10 against 5, so the walk goes on to Gem, which the purse does not have.
    EXPECT_THROW((void)purse.HasEnough(needsGem), Engine::KeyNotFoundException);

    // An entry that already fails stops the walk before the type this purse lacks.
    ResourceContainer tooExpensive;
    tooExpensive.Add(Resource(ResourceType::Coin, 11));
    tooExpensive.Add(Resource(Gem, 1));
    // 10 is less than 11, so the answer is false before Gem is looked up. With Gem added first,
    // the same price would throw.
    EXPECT_FALSE(purse.HasEnough(tooExpensive));
}

TEST(ResourceContainerTest, MultiplyRoundsDownAndSaturates)
{
    struct Case
    {
        std::int32_t Amount;
        double Multiplier;
        std::int32_t Expected;
    };
    // Rounding goes towards negative infinity, not towards zero: 2.5 becomes 2 but -2.5 becomes
    // -3. Products outside the integer range end at the nearer limit.
    const Case cases[] = {
        {5, 0.5, 2},     {-5, 0.5, -3},     {7, 1.0, 7},     {Max, 2.0, Max},
        {Min, 2.0, Min}, {10, -1e300, Min}, {3, 1e300, Max},
    };
    for (const Case& c : cases)
    {
        ResourceContainer container;
        container.Add(Resource(ResourceType::Coin, c.Amount));
        container.MultiplyAndRoundFloor(c.Multiplier);
        EXPECT_EQ(container[ResourceType::Coin], c.Expected) << c.Amount << " * " << c.Multiplier;
    }

    ResourceContainer container;
    // The smallest amount whose double no longer fits: 1073741824 x 2 is one more than Max.
    container.Add(Resource(ResourceType::Coin, Max / 2 + 1));
    container.Add(Resource(Gem, -7));
    container.Multiply(2);
    EXPECT_EQ(container[ResourceType::Coin], Max);
    EXPECT_EQ(container[Gem], -14);
    container.Multiply(-3);
    // Max x -3 lies far below the range and stops at Min, while Gem gives -14 x -3 = 42.
    EXPECT_EQ(container[ResourceType::Coin], Min);
    EXPECT_EQ(container[Gem], 42);

    // NaN has no floor and no nearest limit, so it is refused, and Gem keeps its 42.
    EXPECT_THROW(container.MultiplyAndRoundFloor(std::numeric_limits<double>::quiet_NaN()),
                 Engine::ArgumentOutOfRangeException);
    EXPECT_EQ(container[Gem], 42);
}

TEST(ResourceContainerTest, SumsSaturateInsteadOfWrapping)
{
    ResourceContainer container;
    container.Add(Resource(ResourceType::Coin, Max));
    container.Add(Resource(ResourceType::Coin, 1));
    EXPECT_EQ(container[ResourceType::Coin], Max);
    // Gem has no entry yet, so this is 0 - Min, one more than Max. Negating the amount first and
    // then adding it would overflow.
    container.SubtractUnsafe(Resource(Gem, Min));
    EXPECT_EQ(container[Gem], Max);
    // Subtracting a negative amount adds, so the upper limit applies here too.
    container.SubtractUnsafe(Resource(ResourceType::Coin, -5));
    EXPECT_EQ(container[ResourceType::Coin], Max);
}

TEST(ResourceContainerTest, ListenersMayChangeTheContainerWhileItIsWalked)
{
    ResourceContainer container;
    container.Add(Resource(ResourceType::Coin, 1));
    container.Add(Resource(Gem, 2));
    // Adding a new type from inside a listener grows the entry list mid-walk.
    int added = 0;
    // The counter gives each call a new type name, so every call really adds an entry and never
    // just changes an existing one.
    container.RegisterForUpdate(
        ResourceType::Coin,
        [&](std::int32_t) { container.Add(Resource(ResourceType("Extra" + std::to_string(added++)), 1)); });
    container.Multiply(3);
    EXPECT_EQ(container[ResourceType::Coin], 3);
    // Gem comes after Coin, whose listener has just grown the list. Its 2 x 3 = 6 shows that the
    // walk still reaches the entries that were there at the start.
    EXPECT_EQ(container[Gem], 6);
    EXPECT_EQ(container[ResourceType("Extra0")], 1) << "entries added during the walk are not scaled";

    ResourceContainer self;
    self.Add(Resource(ResourceType::Coin, 4));
    // Source and target are the same object, so the walk reads the entries it is changing: 4 + 4 =
    // 8.
    self.Add(self);
    EXPECT_EQ(self[ResourceType::Coin], 8);
}

TEST(ResourceContainerTest, CloneCopiesAmountsButNoListeners)
{
    // Compares the pointers, not the contents: cloning an empty container returns the shared
    // instance instead of a new one.
    EXPECT_EQ(ResourceContainer().Clone(), ResourceContainer::Empty());
    EXPECT_TRUE(ResourceContainer::Empty()->IsEmpty());

    ResourceContainer original;
    int originalUpdates = 0;
    int coinListenerCalls = 0;
    original.Updated.Add([&] { ++originalUpdates; });
    original.RegisterForUpdate(ResourceType::Coin, [&](std::int32_t) { ++coinListenerCalls; });
    original.Add(Resource(ResourceType::Coin, 5));
    original.Add(Resource(Gem, 1));
    // The two additions above have already raised the counters. From here on they count only calls
    // caused by cloning or by changing the clone.
    originalUpdates = 0;
    coinListenerCalls = 0;

    const auto clone = original.Clone();
    EXPECT_NE(clone.get(), &original);
    EXPECT_EQ(Entries(*clone), Entries(original));
    clone->Add(Resource(ResourceType::Coin, 1));
    EXPECT_EQ(originalUpdates, 0);
    EXPECT_EQ(coinListenerCalls, 0);
    EXPECT_EQ(original[ResourceType::Coin], 5);
}

TEST(ResourceContainerTest, SharedEmptyInstanceRefusesChanges)
{
    // Cloning an empty container is one way for a caller to end up holding the shared instance. A
    // change to it would show up for every other holder, so it throws.
    const auto empty = ResourceContainer().Clone();
    EXPECT_THROW(empty->Add(Resource(ResourceType::Coin, 1)), Engine::InvalidOperationException);
    EXPECT_THROW(empty->SubtractUnsafe(Resource(ResourceType::Coin, 1)), Engine::InvalidOperationException);
    EXPECT_TRUE(ResourceContainer::Empty()->IsEmpty());
    EXPECT_EQ(ResourceContainer::Empty()->Count(), 0u);
    // Changes that touch no entry are not changes.
    EXPECT_NO_THROW(empty->Multiply(2));
    EXPECT_NO_THROW(empty->Add(ResourceContainer()));
}

} // namespace
