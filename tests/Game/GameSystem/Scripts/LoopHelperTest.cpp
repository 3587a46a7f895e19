// The loop dispatcher's deferral rules, driven by the engine's real clocks.
#include "Game/GameSystem/Scripts/LoopHelper.h"
#include "Engine/Log/Log.h"
#include "Game/GameSystem/Scripts/Loop.h"
#include "Support/AllocationCounter.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

namespace
{

using Game::GameSystem::Scripts::Loop;

class LoopHelperTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Runs after the base set-up, since the host object needs an engine to live in, and before
        // the frame below that starts it.
        Loop::Initialize();
        Run(1); // the host starts
    }

    // The closure keeps its own copy of the name but points to this fixture, so it must not be
    // called once the test has ended.
    std::function<void()> Recording(const std::string& name)
    {
        return [this, name] { Calls.push_back(name); };
    }

    // Shows the list as applied, leaving out changes that are still queued. Only the Update list
    // is covered.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& record : Loop::Helper().UpdateCallbacks())
        {
            names.push_back(record.SystemName());
        }
        return names;
    }

    std::vector<std::string> Calls;
};

// A pass first calls the callbacks it has and then applies the queue, so a registration takes two
// frames to show its first call.
TEST_F(LoopHelperTest, RegistrationLandsAtTheEndOfTheNextPass)
{
    Loop::RegisterUpdate(Recording("A"), "A");
    EXPECT_TRUE(Loop::Helper().UpdateCallbacks().empty());
    Run(1);
    EXPECT_TRUE(Calls.empty()) << "the pass that applies a registration does not call it";
    EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
    Run(1);
    EXPECT_EQ(Calls, (std::vector<std::string>{"A"}));
}

// The queue is worked through in order: A is added and removed again within one pass. The second
// frame would call it if it had stayed.
TEST_F(LoopHelperTest, RegisterThenRemoveBeforeThePassLeavesTheListUnchanged)
{
    Loop::RegisterUpdate(Recording("A"), "A");
    Loop::UnRegisterUpdate("A");
    Run(2);
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(Calls.empty());
}

TEST_F(LoopHelperTest, RemovalIsStillCalledOnceThenNeverAndOthersKeepTheirOrder)
{
    for (const char* name : {"A", "B", "C"})
    {
        Loop::RegisterUpdate(Recording(name), name);
    }
    Run(1);
    Loop::UnRegisterUpdate("B");
    Run(1);
    // B is still here because its removal is applied only after this pass has made its calls.
    EXPECT_EQ(Calls, (std::vector<std::string>{"A", "B", "C"}));
    Calls.clear();
    Run(1);
    EXPECT_EQ(Calls, (std::vector<std::string>{"A", "C"}));
}

// The removal is applied before the addition: [Level-old, Ui] becomes [Ui], then [Ui, Level-new].
// In the opposite order the removal would hit the old entry just the same, being the earlier one.
TEST_F(LoopHelperTest, RemovalQueuedBeforeReRegistrationMovesTheNameToTheEnd)
{
    Loop::RegisterUpdate(Recording("Level-old"), "LevelManager");
    Loop::RegisterUpdate(Recording("Ui"), "UiController");
    Run(1);
    Loop::UnRegisterUpdate("LevelManager");
    Loop::RegisterUpdate(Recording("Level-new"), "LevelManager");
    Run(1);
    Calls.clear();
    Run(1);
    EXPECT_EQ(Calls, (std::vector<std::string>{"Ui", "Level-new"}));
}

// Names are not unique keys. A removal takes the first match only, so [first, second] becomes
// [second].
TEST_F(LoopHelperTest, DuplicateNamesAreKeptAndOneRemovalTakesTheEarlier)
{
    Loop::RegisterUpdate(Recording("first"), "Twin");
    Loop::RegisterUpdate(Recording("second"), "Twin");
    Run(1);
    Loop::UnRegisterUpdate("Twin");
    Run(1);
    Calls.clear();
    Run(1);
    EXPECT_EQ(Calls, (std::vector<std::string>{"second"}));
    Loop::UnRegisterUpdate("Nobody"); // no effect, no message
    Run(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Twin"}));
}

TEST_F(LoopHelperTest, ACallbackThatThrowsIsLoggedEveryPassAndStaysRegistered)
{
    Engine::LogCapture log;
    Loop::RegisterFixedUpdate([] { throw std::runtime_error("milk frother jammed"); }, "Broken");
    Loop::RegisterFixedUpdate(Recording("After"), "After");
    Run(1);
    Run(3); // one fixed step per 0.02 s frame
    // Three passes give three messages, so an exception neither removes the callback nor keeps
    // those after it from running.
    EXPECT_EQ(log.Count("milk frother jammed"), 3);
    EXPECT_EQ(Calls, (std::vector<std::string>{"After", "After", "After"}));
}

TEST_F(LoopHelperTest, ClearEmptiesAtOnceButQueuedChangesStillApply)
{
    Loop::RegisterLateUpdate(Recording("A"), "A");
    Run(1);
    Loop::RegisterLateUpdate(Recording("B"), "B");
    // Empties the applied list [A] but not the queue, in which B is still waiting; the next pass
    // therefore ends with [B].
    Loop::ClearLoop();
    EXPECT_TRUE(Loop::Helper().LateUpdateCallbacks().empty());
    Run(1);
    ASSERT_EQ(Loop::Helper().LateUpdateCallbacks().size(), 1u);
    EXPECT_EQ(Loop::Helper().LateUpdateCallbacks().front().SystemName(), "B");
}

TEST_F(LoopHelperTest, ACallbackThatClearsTheListMidPassIsReportedAndThePassGoesOnSafely)
{
    Loop::RegisterUpdate(Recording("outer"), "Outer");
    Loop::RegisterUpdate(Recording("X"), "X");
    Loop::RegisterUpdate([] { Loop::ClearLoop(); }, "Clearer");
    Loop::RegisterUpdate(Recording("Y"), "Y");
    Run(1);
    Engine::LogCapture log;
    Run(1);
    // The list is outer, X, Clearer, Y. Once Clearer at index 2 has emptied it, index 3 no longer
    // exists: the error is logged once and Y is not called.
    EXPECT_EQ(Calls, (std::vector<std::string>{"outer", "X"}));
    EXPECT_EQ(log.Count("Index was out of range"), 1);
}

TEST_F(LoopHelperTest, PassesCallTheirHooksWithoutHeapAllocations)
{
    // Hooks too big for std::function's inline buffer: copying one to call it would allocate.
    std::array<int, 32> payload{};
    payload[0] = 1;
    int calls = 0;
    Loop::RegisterUpdate([&calls, payload] { calls += payload[0]; }, "Update");
    Loop::RegisterFixedUpdate([&calls, payload] { calls += payload[0]; }, "Fixed");
    Loop::RegisterLateUpdate([&calls, payload] { calls += payload[0]; }, "Late");
    Run(1);
    // Counting starts after the frame that applied the registrations, as growing the lists may
    // allocate.
    calls = 0;

    Testing::AllocationCounter counter;
    // The passes are called directly and not through Run, so that allocations made by the rest of
    // the engine's frame do not count.
    auto& helper = Loop::Helper();
    helper.Update();
    helper.FixedUpdate();
    helper.LateUpdate();
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(calls, 3);
}

} // namespace
