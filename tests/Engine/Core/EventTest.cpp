// Multicast events: dispatch order, changes made while a dispatch runs, and a
// dispatch that allocates nothing (game events fire every physics step).
#include "Engine/Core/Event.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

TEST(EventTest, DispatchSeesTheHandlersOfItsStart)
{
    Engine::Event<int> event;
    std::vector<std::string> calls;
    Engine::EventHandle second;
    event.Add(
        [&](int value)
        {
            calls.push_back("first " + std::to_string(value));
            event.Remove(second); // removed during dispatch: still called this time
            event.Add([&](int) { calls.push_back("late"); });
        });
    second = event.Add([&](int value) { calls.push_back("second " + std::to_string(value)); });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late"}));
    EXPECT_EQ(event.Count(), 3u); // the first, and the two it added
}

TEST(EventTest, NestedDispatchSkipsHandlersRemovedBeforeItBegan)
{
    Engine::Event<int> event;
    std::vector<std::string> calls;
    Engine::EventHandle second;
    event.Add(
        [&](int depth)
        {
            calls.push_back("first " + std::to_string(depth));
            if (depth == 0)
            {
                event.Remove(second);
                event.Invoke(1);
            }
        });
    second = event.Add([&](int depth) { calls.push_back("second " + std::to_string(depth)); });
    event.Invoke(0);
    // The nested dispatch began after the removal; the outer one before it.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0", "first 1", "second 0"}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(EventTest, ChangesDuringADispatchSurviveAThrowingHandler)
{
    Engine::Event<> event;
    int calls = 0;
    Engine::EventHandle thrower;
    thrower = event.Add(
        [&]
        {
            event.Remove(thrower);
            event.Add([&] { ++calls; });
            throw std::runtime_error("handler failed");
        });
    EXPECT_THROW(event.Invoke(), std::runtime_error);
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.Count(), 1u);
}

TEST(EventTest, ClearAndRemoveOfAHandlerAddedDuringDispatch)
{
    Engine::Event<> event;
    int calls = 0;
    event.Add(
        [&]
        {
            const auto added = event.Add([&] { ++calls; });
            event.Remove(added);
        });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(event.Count(), 1u);

    event.Add([&] { event.Clear(); });
    event.Add([&] { ++calls; }); // registered when the dispatch began: still called
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.Count(), 0u);
    event.Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(EventTest, SteadyStateDispatchAllocatesNothing)
{
    Engine::Event<int> event;
    int sum = 0;
    for (int i = 0; i < 8; ++i)
    {
        event.Add([&sum](int value) { sum += value; });
    }
    Engine::EventHandle self;
    self = event.Add([&](int) { event.Remove(self); }); // the first dispatch parks a removal
    event.Invoke(1);
    Testing::AllocationCounter counter;
    for (int i = 0; i < 100; ++i)
    {
        event.Invoke(1);
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(sum, 8 * 101);
}

} // namespace
