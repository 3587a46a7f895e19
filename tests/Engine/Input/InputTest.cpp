// Pointer, touch and key state as a frame sees it: events fed between frames become
// "this frame" at the frame's start and last exactly one frame.
#include "Engine/Input/Input.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Runtime/Application.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace
{

class InputTest : public Testing::EngineFixture
{
protected:
    Engine::Input& In() { return Engine::Application::Current().GetInput(); }
};

TEST_F(InputTest, APressLastsOneFrameThenHoldsUntilReleased)
{
    // Feeding an event changes nothing a frame can read yet; the following Run starts the frame
    // that picks it up. Each check below therefore comes after a Run.
    In().PointerPressed(0, {10.0f, 20.0f});
    Run(1);
    EXPECT_TRUE(In().GetMouseButtonDown(0));
    EXPECT_TRUE(In().GetMouseButton(0));
    EXPECT_EQ(In().MousePosition(), glm::vec2(10.0f, 20.0f));
    Run(1);
    // The down edge is gone after one frame while the held state stays, so the two queries part
    // here.
    EXPECT_FALSE(In().GetMouseButtonDown(0));
    EXPECT_TRUE(In().GetMouseButton(0));
    // The release carries its own position, two units from the press. In its frame the up edge is
    // set and the held state is already false.
    In().PointerReleased(0, {12.0f, 20.0f});
    Run(1);
    EXPECT_TRUE(In().GetMouseButtonUp(0));
    EXPECT_FALSE(In().GetMouseButton(0));
    Run(1);
    EXPECT_FALSE(In().GetMouseButtonUp(0));
    // Buttons outside the range read as never pressed.
    EXPECT_FALSE(In().GetMouseButton(7));
    EXPECT_FALSE(In().GetMouseButtonDown(-1));
}

TEST_F(InputTest, AClickBetweenTwoFramesIsSeenDownThenUp)
{
    In().PointerPressed(0, {1.0f, 1.0f});
    // Both events land before a single frame starts. Reporting them together would hide the press
    // from code that polls the held state, so the release waits one frame: down in the first, up
    // in the second.
    In().PointerReleased(0, {1.0f, 1.0f});
    Run(1);
    EXPECT_TRUE(In().GetMouseButtonDown(0));
    EXPECT_FALSE(In().GetMouseButtonUp(0));
    Run(1);
    EXPECT_TRUE(In().GetMouseButtonUp(0));
    EXPECT_FALSE(In().GetMouseButton(0));
}

TEST_F(InputTest, TouchesMoveThroughTheirPhases)
{
    In().TouchChanged(3, {5.0f, 5.0f}, Engine::TouchPhase::Began);
    Run(1);
    ASSERT_EQ(In().TouchCount(), 1);
    EXPECT_EQ(In().GetTouch(0).Phase, Engine::TouchPhase::Began);
    // Index 0 is the touch's place in the current list, while 3 is the id the event came with; the
    // two are unrelated.
    EXPECT_EQ(In().GetTouch(0).FingerId, 3);
    Run(1);
    // No event arrived for this finger, so after its Began frame the touch turns Stationary
    // instead of repeating its last phase.
    EXPECT_EQ(In().GetTouch(0).Phase, Engine::TouchPhase::Stationary);
    In().TouchChanged(3, {9.0f, 5.0f}, Engine::TouchPhase::Moved);
    Run(1);
    EXPECT_EQ(In().GetTouch(0).Phase, Engine::TouchPhase::Moved);
    EXPECT_EQ(In().GetTouch(0).Position, glm::vec2(9.0f, 5.0f));
    In().TouchChanged(3, {9.0f, 6.0f}, Engine::TouchPhase::Ended);
    Run(1);
    // An ended touch stays listed for one more frame so that its last phase can be read. After
    // that the list is empty and even index 0 is out of range.
    EXPECT_EQ(In().GetTouch(0).Phase, Engine::TouchPhase::Ended);
    Run(1);
    EXPECT_EQ(In().TouchCount(), 0);
    EXPECT_THROW(In().GetTouch(0), Engine::ArgumentOutOfRangeException);
}

TEST_F(InputTest, AQuickTapIsSeenBeganThenEnded)
{
    In().TouchChanged(1, {5.0f, 5.0f}, Engine::TouchPhase::Began);
    // As with a fast click, the end is held back a frame, so the tap takes two frames and is gone
    // in the third.
    In().TouchChanged(1, {5.0f, 5.0f}, Engine::TouchPhase::Ended);
    Run(1);
    ASSERT_EQ(In().TouchCount(), 1);
    EXPECT_EQ(In().GetTouch(0).Phase, Engine::TouchPhase::Began);
    Run(1);
    ASSERT_EQ(In().TouchCount(), 1);
    EXPECT_EQ(In().GetTouch(0).Phase, Engine::TouchPhase::Ended);
    Run(1);
    EXPECT_EQ(In().TouchCount(), 0);
}

TEST_F(InputTest, OnlyTheFirstTouchCountsUnlessMultiTouchIsOn)
{
    In().TouchChanged(1, {1.0f, 1.0f}, Engine::TouchPhase::Began);
    // Multi-touch has not been switched on, so this second finger is dropped when it begins.
    In().TouchChanged(2, {2.0f, 2.0f}, Engine::TouchPhase::Began);
    Run(1);
    EXPECT_EQ(In().TouchCount(), 1);
    In().SetMultiTouchEnabled(true);
    In().TouchChanged(4, {3.0f, 3.0f}, Engine::TouchPhase::Began);
    Run(1);
    // The count is two, not three: the finger turned away earlier is not picked up when
    // multi-touch is enabled, only the one that begins afterwards.
    EXPECT_EQ(In().TouchCount(), 2);
    // A move of a finger nobody saw begin is ignored.
    In().TouchChanged(9, {3.0f, 3.0f}, Engine::TouchPhase::Moved);
    Run(1);
    EXPECT_EQ(In().TouchCount(), 2);
}

TEST_F(InputTest, KeysGoDownForOneFrame)
{
    In().KeyPressed(Engine::Key::F1);
    Run(1);
    EXPECT_TRUE(In().GetKeyDown(Engine::Key::F1));
    EXPECT_FALSE(In().GetKeyDown(Engine::Key::Q));
    Run(1);
    EXPECT_FALSE(In().GetKeyDown(Engine::Key::F1));
    // GetKey keeps reporting the held key after GetKeyDown has gone back to false, and it needs
    // the release event to end.
    EXPECT_TRUE(In().GetKey(Engine::Key::F1));
    In().KeyReleased(Engine::Key::F1);
    Run(1);
    EXPECT_FALSE(In().GetKey(Engine::Key::F1));
}

} // namespace
