// Gestures from scripted presses and touches: event order in the press and release frames,
// the 150 ms tap rule on a controllable clock, where a tap is said to be on the UI, the
// first swipe a frame after the press, and pinch directions from two touches.
#include "Orvik/OrvikInput/Runtime/Scripts/OrvikInputController.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/UiRaycaster.h"
#include "Support/EngineFixture.h"
#include "Support/SystemStarter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Controller = Orvik::OrvikInput::Runtime::Scripts::OrvikInputController;

// A global, because the stopwatch is given a plain function that cannot carry state. It is not
// reset between tests; it only moves forward, and the tests depend on differences alone.
std::int64_t fakeNanoseconds = 0;
std::int64_t FakeClock()
{
    return fakeNanoseconds;
}

// UI under the top half of the screen (y above 500 pixels).
class TopHalfUi final : public Engine::UiRaycaster
{
public:
    // The comparison is strict: a point at exactly 500 pixels is not on the UI, which the 150 ms
    // test relies on. Hits are appended to the caller's list.
    void RaycastAll(glm::vec2 screen, std::vector<Engine::UiRaycastHit>& hits) override
    {
        if (screen.y > 500.0f)
        {
            hits.push_back({nullptr, 5});
        }
    }
};

// Records the controller's static events as text, in the order they arrive, so that a test can
// compare a whole frame's sequence at once. Pinch reports go to a list of their own, as the tests
// look only at their direction.
class OrvikInputControllerTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // With 1000 pixels each way, pixel 250 reads as 0.25 in the expected texts.
        App->SetScreenSize(1000, 1000);
        Engine::Stopwatch::SetClock(&FakeClock);
        Engine::UiRaycaster::SetCurrent(&Ui);
        // These handlers capture the fixture while the events are static, so they must not outlive
        // the test; TearDown resets the statics for that reason.
        Controller::OnTouchStarted.Add([this](glm::vec2 p, bool ui) { Log("start", p, ui); });
        Controller::OnTouchingContinues.Add([this](glm::vec2 p, bool ui) { Log("continue", p, ui); });
        Controller::OnTouchingCompleted.Add(
            [this](glm::vec2 p, bool ui, bool tap)
            { Events.push_back("complete " + Text(p) + Flag(ui) + Flag(tap)); });
        Controller::Tapped.Add([this](bool ui) { Events.push_back("tap" + Flag(ui)); });
        Controller::Swiped.Add([this](glm::vec2 s) { Events.push_back("swipe " + Text(s)); });
        Controller::PositionRelativeToPressStartPos.Add([this](glm::vec2 d)
                                                        { Events.push_back("fromStart " + Text(d)); });
        Controller::PositionRelativeToScreenCenter.Add([this](glm::vec2 d)
                                                       { Events.push_back("fromCenter " + Text(d)); });
        Controller::Pinching.Add([this](bool closer) { Pinches.push_back(closer); });
    }
    void TearDown() override
    {
        // The raycaster is a member of this fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed. The clock is put back too, or later tests would run on
        // frozen time.
        Controller::ResetStatics();
        Engine::UiRaycaster::SetCurrent(nullptr);
        Engine::Stopwatch::SetClock(nullptr);
        EngineFixture::TearDown();
    }

    // The system from its template, initialised as the system manager would.
    Controller& Make(bool multiTouch)
    {
        // The two templates differ in whether a second touch is accepted.
        Gestures = &Testing::StartSystemFromTemplate<Controller>(multiTouch ? "Systems/MultiTouchInput"
                                                                            : "Systems/SingleTouchInput");
        return *Gestures;
    }
    // One frame: the input fed before it becomes its state, then the controller's update.
    void Frame(int milliseconds = 16)
    {
        // The clock moves before the controller updates, so a release in this frame is measured
        // with the new time. The tick below gets the same 0.016 s whatever the argument, so only
        // the fake clock decides how long a press lasted.
        fakeNanoseconds += static_cast<std::int64_t>(milliseconds) * 1000000;
        App->Tick(0.016f);
        Gestures->OnUpdate();
    }
    Engine::Input& In() { return App->GetInput(); }

    // Two fixed decimals hide small float errors, which makes exact text comparison possible.
    static std::string Text(glm::vec2 v)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "(%.2f,%.2f)", static_cast<double>(v.x),
                      static_cast<double>(v.y));
        return buffer;
    }
    static std::string Flag(bool value) { return value ? " yes" : " no"; }
    void Log(const char* what, glm::vec2 p, bool ui)
    {
        Events.push_back(std::string(what) + " " + Text(p) + Flag(ui));
    }

    TopHalfUi Ui;
    // Set by Make, which has to run before the first Frame because Frame dereferences it.
    Controller* Gestures = nullptr;
    std::vector<std::string> Events;
    std::vector<bool> Pinches;
};

TEST_F(OrvikInputControllerTest, AQuickPressIsATapReportedBeforeTheCompletion)
{
    Make(false);
    In().PointerPressed(0, {250.0f, 750.0f});
    Frame();
    // The press frame reports both the start and the first continue, and no swipe. The offset from
    // the centre is (0.25, 0.75) - (0.5, 0.5) = (-0.25, 0.25).
    EXPECT_EQ(Events, (std::vector<std::string>{"start (0.25,0.75) yes", "continue (0.25,0.75) yes",
                                                "fromStart (0.00,0.00)", "fromCenter (-0.25,0.25)"}));
    Events.clear();
    In().PointerMoved({250.0f, 250.0f}); // ends off the UI
    In().PointerReleased(0, {250.0f, 250.0f});
    // One millisecond under the limit. The pointer moved half a screen, yet that does not stop the
    // tap, and the release frame reports neither a continue nor a swipe. In the completion, "no"
    // is the UI flag and "yes" the tap flag.
    Frame(149);
    EXPECT_EQ(Events, (std::vector<std::string>{"tap yes", "complete (0.25,0.25) no yes"}))
        << "a tap tells where the press began; the completion where it ended";
}

TEST_F(OrvikInputControllerTest, HeldFor150MillisecondsOrMoreIsNoTap)
{
    Make(false);
    In().PointerPressed(0, {500.0f, 500.0f});
    Frame();
    Events.clear();
    In().PointerReleased(0, {500.0f, 500.0f});
    // Exactly 150 ms after the press is already too long, so only the completion is reported.
    Frame(150);
    EXPECT_EQ(Events, std::vector<std::string>{"complete (0.50,0.50) no no"});
}

TEST_F(OrvikInputControllerTest, TheFirstSwipeComesOneFrameAfterThePress)
{
    Make(false);
    In().PointerPressed(0, {100.0f, 100.0f});
    Frame();
    In().PointerMoved({200.0f, 150.0f});
    Frame();
    // The events were not cleared after the press frame, so a count of 1 also shows that the press
    // itself gave no swipe.
    EXPECT_EQ(std::count_if(Events.begin(), Events.end(),
                            [](const std::string& e) { return e.starts_with("swipe"); }),
              1);
    // The pointer moved (100, 50) pixels, or (0.10, 0.05) of the screen. The swipe and the offset
    // from the start agree here because only one frame has passed since the press.
    EXPECT_NE(std::find(Events.begin(), Events.end(), "swipe (0.10,0.05)"), Events.end());
    EXPECT_NE(std::find(Events.begin(), Events.end(), "fromStart (0.10,0.05)"), Events.end());
}

TEST_F(OrvikInputControllerTest, TwoTouchesMovingApartOrTogetherReportThePinchDirection)
{
    Make(true);
    In().TouchChanged(0, {400.0f, 500.0f}, Engine::TouchPhase::Began);
    In().TouchChanged(1, {600.0f, 500.0f}, Engine::TouchPhase::Began);
    In().PointerPressed(0, {400.0f, 500.0f});
    In().PointerPressed(1, {600.0f, 500.0f});
    Frame();
    Pinches.clear(); // the second touch's first frame compares against its zero start

    // The gap grows from 0.2 to 0.4 of the screen width, which is reported as false.
    In().TouchChanged(0, {300.0f, 500.0f}, Engine::TouchPhase::Moved);
    In().TouchChanged(1, {700.0f, 500.0f}, Engine::TouchPhase::Moved);
    Frame();
    // Checked first, because a count of 0 would also hold for an empty list.
    ASSERT_FALSE(Pinches.empty());
    EXPECT_EQ(std::count(Pinches.begin(), Pinches.end(), true), 0) << "apart";
    Pinches.clear();

    // The gap shrinks from 0.4 to 0.1, which is reported as true.
    In().TouchChanged(0, {450.0f, 500.0f}, Engine::TouchPhase::Moved);
    In().TouchChanged(1, {550.0f, 500.0f}, Engine::TouchPhase::Moved);
    Frame();
    ASSERT_FALSE(Pinches.empty());
    EXPECT_EQ(std::count(Pinches.begin(), Pinches.end(), false), 0) << "closer";
    Pinches.clear();

    // One finger moves half a pixel, so the gap goes from 0.1 to 0.0995.
    In().TouchChanged(0, {450.5f, 500.0f}, Engine::TouchPhase::Moved); // 0.0005 of the screen
    Frame();
    EXPECT_TRUE(Pinches.empty()) << "changes of 0.001 or less are no pinch";
}

TEST_F(OrvikInputControllerTest, WithOneTouchAllowedTheSecondIsIgnored)
{
    Make(false);
    In().TouchChanged(0, {400.0f, 500.0f}, Engine::TouchPhase::Began);
    In().TouchChanged(1, {600.0f, 500.0f}, Engine::TouchPhase::Began);
    In().PointerPressed(0, {400.0f, 500.0f});
    In().PointerPressed(1, {600.0f, 500.0f});
    Frame();
    // The gap would grow from 0.2 to 0.5, a clear pinch if the second touch counted.
    In().TouchChanged(1, {900.0f, 500.0f}, Engine::TouchPhase::Moved);
    Frame();
    EXPECT_TRUE(Pinches.empty());
    // The limit reaches the engine's input as well, not just the controller.
    EXPECT_FALSE(In().MultiTouchEnabled());
}

} // namespace
