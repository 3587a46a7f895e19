// The UI controller over the test frame set: the order of events inside the call that
// releases a slot, queues served in arrival order (the current key included), the blocker
// behind every current popup, the blocker's click, and the dimming it draws.
#include "Engine/Input/Input.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Renderer.h"
#include "Engine/UI/RectTransform.h"
#include "Orvik/OrvikUi/Runtime/Scripts/UiControllerFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using Testing::Parameters;
using Strings = std::vector<std::string>;

class OrvikUIControllerTest : public Testing::UiControllerFixture
{
protected:
    // Counts exact matches in the recorded events, for tests in which the number of openings or
    // closings matters more than their full order.
    int Count(const std::string& event) const
    {
        return static_cast<int>(std::count(Events.begin(), Events.end(), event));
    }

    // A full click: the press and the release each get a frame of their own, so the input is
    // processed between them.
    void Tap(glm::vec2 at)
    {
        App->GetInput().PointerPressed(0, at);
        Run(1);
        App->GetInput().PointerReleased(0, at);
        Run(1);
    }
};

TEST_F(OrvikUIControllerTest, AfterInitialisationEveryFrameTheBlockerAndTheOverlayAreInactive)
{
    // Searched with true because the frames are expected to be inactive; a search of active
    // objects alone could leave the loop empty and pass without checking anything.
    for (auto* frame :
         Ui->GetObject().GetComponentsInChildren<OrvikUi::Runtime::Scripts::Frames::OrvikUIFrameBase>(true))
    {
        EXPECT_FALSE(frame->GetObject().ActiveSelf()) << frame->GetObject().Name();
        EXPECT_NE(frame->RectTransform(), nullptr) << "initialised: " << frame->GetObject().Name();
    }
    EXPECT_FALSE(Blocker().ActiveSelf());
    EXPECT_EQ(Ui->CurrentPanel(), nullptr);
    EXPECT_EQ(Ui->CurrentPopup(), nullptr);
    EXPECT_EQ(Ui->MainCanvasSize(), glm::vec2(540.0f, 960.0f));
}

// Pins the nesting of the events: the next panel opens inside the closing call of the previous
// one, before that one has finished.
TEST_F(OrvikUIControllerTest, APanelRequestedWhileAnotherIsCurrentOpensInTheCallInWhichTheOtherStartsClosing)
{
    Ui->OpenPanelWithName("A");
    EXPECT_EQ(Events, (Strings{"PanelA OpenStarted", "PanelA Opened"}));
    Events.clear();

    Ui->OpenPanelWithName("B");
    EXPECT_TRUE(Events.empty()) << "A is left untouched";
    EXPECT_EQ(Ui->CurrentPanel(), &Panel("PanelA"));
    EXPECT_FALSE(Panel("PanelB").GetObject().ActiveSelf());
    EXPECT_EQ(Ui->QueuedPanelCount(), 1);

    bool visibleWhenClosedRaised = false;
    // Records whether the panel is still visible at this event; after the call it is hidden in any
    // case.
    Ui->PanelClosed.Add([&](auto& panel) { visibleWhenClosedRaised = panel.GetObject().ActiveSelf(); });
    Ui->CloseCurrentPanel();
    // With no animations the whole exchange happens in this one call. A's start of closing frees
    // the slot, B is opened from the queue straight away, and "PanelA Closed" therefore comes
    // last.
    EXPECT_EQ(Events, (Strings{"PanelA CloseStarted", "PanelClosed PanelA", "PanelB OpenStarted",
                               "PanelB Opened", "PanelA Closed"}));
    EXPECT_TRUE(visibleWhenClosedRaised) << "PanelClosed comes at the start of the closing";
    EXPECT_EQ(Ui->CurrentPanel(), &Panel("PanelB"));
    EXPECT_TRUE(Panel("PanelB").GetObject().ActiveSelf());
    EXPECT_FALSE(Panel("PanelA").GetObject().ActiveSelf());
    EXPECT_EQ(Ui->QueuedPanelCount(), 0);
}

TEST_F(OrvikUIControllerTest, BothAnimationsRunTogetherWhenTheNextPanelOpensDuringTheClosing)
{
    // A appears at once and shrinks on closing while B slides in on opening, so both tweens must
    // be running after the single close call.
    Panel("PanelA").SetAnimations(Types::None, Types::ShrinkToCenter, 0.2f, 0.2f);
    Panel("PanelB").SetAnimations(Types::SlideRight, Types::None, 0.2f, 0.2f);
    Ui->OpenPanelWithName("A");
    Ui->OpenPanelWithName("B");
    Ui->CloseCurrentPanel();
    EXPECT_TRUE(Panel("PanelA").GetObject().ActiveSelf()) << "still shrinking";
    EXPECT_TRUE(Panel("PanelB").GetObject().ActiveSelf()) << "already sliding in";
    RunTweensOut();
    EXPECT_FALSE(Panel("PanelA").GetObject().ActiveSelf());
    EXPECT_TRUE(Panel("PanelB").GetObject().ActiveSelf());
    // Running two animations side by side must not make either frame finish twice.
    EXPECT_EQ(Count("PanelA Closed"), 1);
    EXPECT_EQ(Count("PanelB Opened"), 1);
}

class CurrentKeyRequests : public OrvikUIControllerTest,
                           public ::testing::WithParamInterface<Testing::UiControllerFixture::Types>
{
};

// Requests for the panel already on screen are queued and not merged or ignored: one opening plus
// two requests gives three openings and three closings.
TEST_P(CurrentKeyRequests, TwoRequestsForTheCurrentKeyAreBothServedOnePerRelease)
{
    Panel("PanelA").SetAnimations(GetParam(), GetParam(), 0.2f, 0.2f);
    Ui->OpenPanelWithName("A");
    RunTweensOut();
    Ui->OpenPanelWithName("A");
    Ui->OpenPanelWithName("A");
    EXPECT_EQ(Ui->QueuedPanelCount(), 2);
    EXPECT_EQ(Count("PanelA OpenStarted"), 1);

    // The panel becomes its own successor: it is reopened while its closing has just begun, and
    // one request stays in the queue.
    Ui->CloseCurrentPanel();
    EXPECT_EQ(Count("PanelA OpenStarted"), 2) << "reopened as soon as it starts closing";
    EXPECT_EQ(Ui->CurrentPanel(), &Panel("PanelA"));
    EXPECT_EQ(Ui->QueuedPanelCount(), 1);
    // Lets leftover tweens run out. If the interrupted closing survived, it would hide the panel
    // here.
    RunTweensOut();
    EXPECT_TRUE(Panel("PanelA").GetObject().ActiveSelf())
        << "the reopening wins over the closing it interrupted";

    Ui->CloseCurrentPanel();
    EXPECT_EQ(Count("PanelA OpenStarted"), 3);
    EXPECT_EQ(Ui->QueuedPanelCount(), 0);
    RunTweensOut();
    EXPECT_TRUE(Panel("PanelA").GetObject().ActiveSelf());
    // Checks that the interrupted shrink leaves no reduced scale behind after two reopenings.
    EXPECT_EQ(Panel("PanelA").GetTransform().LocalScale(), glm::vec3(1.0f));

    // The queue is empty by now, so this release leaves no current panel and the closing runs to
    // its end.
    Ui->CloseCurrentPanel();
    EXPECT_EQ(Ui->CurrentPanel(), nullptr);
    RunTweensOut();
    EXPECT_FALSE(Panel("PanelA").GetObject().ActiveSelf());
    EXPECT_EQ(Count("PanelA OpenStarted"), 3);
    EXPECT_EQ(Count("PanelClosed PanelA"), 3);
}

INSTANTIATE_TEST_SUITE_P(Animations, CurrentKeyRequests,
                         ::testing::Values(Testing::UiControllerFixture::Types::None,
                                           Testing::UiControllerFixture::Types::ShrinkToCenter,
                                           Testing::UiControllerFixture::Types::FadeInOut,
                                           Testing::UiControllerFixture::Types::SlideTop));

TEST_F(OrvikUIControllerTest, KeysAreLookedUpPerKindInHierarchyOrderAndUnknownOnesAreDropped)
{
    EXPECT_EQ(Ui->FindPanel("A"), &Panel("PanelA")) << "the first of two panels keyed A";
    EXPECT_EQ(Ui->FindPanel("P1"), nullptr) << "popups are not panels";

    // P1 belongs to a popup. Asking for it as a panel opens nothing and raises no event.
    Ui->OpenPanelWithParameters(Parameters("P1", 1));
    EXPECT_EQ(Ui->CurrentPanel(), nullptr);
    EXPECT_TRUE(Events.empty());

    Ui->OpenPanelWithName("A");
    Ui->OpenPanelWithName("Missing");
    // Lower-case "a" does not match "A", so key comparison is case-sensitive.
    Ui->OpenPanelWithName("a");
    EXPECT_EQ(Ui->QueuedPanelCount(), 0) << "nothing is queued for a key that matches no frame";
}

TEST_F(OrvikUIControllerTest, ParametersTravelWithTheRequestAndStayAcrossALaterOpeningWithout)
{
    Ui->OpenPopupWithParameters(Parameters("P1", 7));
    Testing::TestPopup& popup = Popup("Popup1");
    ASSERT_EQ(Ui->CurrentPopup(), &popup);
    ASSERT_NE(popup.FrameParametersOfLastOpening(), nullptr);
    // Casting to a reference throws if the parameters are of another type, so a wrong object fails
    // the test and is not read.
    EXPECT_EQ(dynamic_cast<const Testing::TestParameters&>(*popup.FrameParametersOfLastOpening()).Value, 7);

    // The popup is still showing 7 at this point; the 8 must wait with the queued request and not
    // replace the current parameters.
    Ui->OpenPopupWithParameters(Parameters("P1", 8)); // queued with its own parameters
    // Frees the slot and opens the same popup again from the queue, now with 8.
    Ui->CloseCurrentPopup();
    EXPECT_EQ(dynamic_cast<const Testing::TestParameters&>(*popup.FrameParametersOfLastOpening()).Value, 8);
    Ui->CloseCurrentPopup();
    // A request without parameters leaves the previous ones in place, so the popup still reports
    // 8.
    Ui->OpenPopupWithName("P1");
    EXPECT_EQ(dynamic_cast<const Testing::TestParameters&>(*popup.FrameParametersOfLastOpening()).Value, 8);
    // One reset for each opening: with 7, with 8, and by name.
    EXPECT_EQ(popup.Resets, 3) << "every opening resets the frame";
}

// Panels and popups have separate slots and queues, so releasing one kind must not open a waiting
// frame of the other.
TEST_F(OrvikUIControllerTest, APanelAndAPopupAreCurrentTogetherAndNeverServeEachOthersQueue)
{
    Ui->OpenPanelWithName("A");
    Ui->OpenPopupWithName("P1");
    Ui->OpenPanelWithName("B");
    Ui->OpenPopupWithName("P3");
    EXPECT_EQ(Ui->CurrentPanel(), &Panel("PanelA"));
    EXPECT_EQ(Ui->CurrentPopup(), &Popup("Popup1"));

    // Both queues hold one request here. P3 has to take the popup slot while B keeps waiting for
    // the panel slot.
    Ui->CloseCurrentPopup();
    EXPECT_EQ(Ui->CurrentPanel(), &Panel("PanelA"));
    EXPECT_EQ(Ui->QueuedPanelCount(), 1);
    EXPECT_EQ(Ui->CurrentPopup(), &Popup("Popup3"));

    Ui->CloseCurrentPanel();
    EXPECT_EQ(Ui->CurrentPanel(), &Panel("PanelB"));
    EXPECT_EQ(Ui->CurrentPopup(), &Popup("Popup3"));
    EXPECT_EQ(Count("PanelClosed PanelA"), 1);
}

// The blocker must stay up when one popup hands over to the next, as a gap would let the area
// behind it show undimmed or take clicks.
TEST_F(OrvikUIControllerTest, TheBlockerIsNeverOffWhileAPopupIsCurrentAcrossAQueueOfThree)
{
    for (const char* name : {"Popup1", "Popup2", "Popup3"})
    {
        // An animation of 0.15 s ends within eight frames, so it is over before the next close
        // call, twelve frames later.
        Popup(name).SetAnimations(Types::ShrinkToCenter, Types::SlideBottom, 0.15f, 0.15f);
    }
    // The popup's own handlers run before the controller's; check after the controller's.
    bool offWhileCurrent = false;
    // Remembers a violation instead of failing at once, so a gap lasting a single frame is still
    // reported after the loop.
    auto check = [&]
    {
        if (Ui->CurrentPopup() != nullptr && !Blocker().ActiveSelf())
        {
            offWhileCurrent = true;
        }
    };
    Ui->OpenPopupWithName("P1");
    Ui->OpenPopupWithName("P2");
    Ui->OpenPopupWithName("P3");
    check();
    EXPECT_TRUE(Blocker().ActiveSelf());
    // P1 holds the slot; P2 and P3 wait.
    EXPECT_EQ(Ui->QueuedPopupCount(), 2);

    int closings = 0;
    for (int frame = 0; frame < 80; ++frame)
    {
        // True at frames 10, 22 and 34, which closes the three popups. At 46, 58 and 70 nothing is
        // current, so the count stays at three and the last animation has time to end.
        if (frame % 12 == 10 && Ui->CurrentPopup() != nullptr)
        {
            Ui->CloseCurrentPopup();
            ++closings;
            // Checked straight after the call as well as after the tick, because the handover
            // happens inside the call and a later tick could hide a gap.
            check();
        }
        Run(1);
        check();
    }
    EXPECT_EQ(closings, 3);
    EXPECT_FALSE(offWhileCurrent);
    EXPECT_EQ(Ui->CurrentPopup(), nullptr);
    EXPECT_FALSE(Blocker().ActiveSelf()) << "down once the last popup starts closing";
    for (const char* name : {"Popup1", "Popup2", "Popup3"})
    {
        // Exactly one of each shows that no popup was skipped, reopened or finished twice on its
        // way through the queue.
        EXPECT_EQ(Count(std::string(name) + " Opened"), 1) << name;
        EXPECT_EQ(Count(std::string(name) + " Closed"), 1) << name;
        EXPECT_FALSE(Popup(name).GetObject().ActiveSelf()) << name;
    }
}

TEST_F(OrvikUIControllerTest, AClickOnTheBlockerClosesOnlyAPopupThatUsesBackgroundClose)
{
    // Screen points: one near a corner, outside the popup but over the blocker, and one at the
    // centre of the 540 by 960 screen.
    const glm::vec2 besideThePopup{40.0f, 60.0f};
    const glm::vec2 onThePopup{270.0f, 480.0f};

    Ui->OpenPopupWithName("P2");
    // The blocker receives the click, but the popup's own setting decides whether anything closes.
    Tap(besideThePopup);
    EXPECT_EQ(Ui->CurrentPopup(), &Popup("Popup2")) << "P2 does not close from the background";
    Ui->CloseCurrentPopup();

    Ui->OpenPopupWithName("P1");
    // The popup lies above the blocker and must keep the click from reaching it, although this
    // popup does close from the background.
    Tap(onThePopup);
    EXPECT_EQ(Ui->CurrentPopup(), &Popup("Popup1")) << "a click on the popup itself is no background click";
    Tap(besideThePopup);
    EXPECT_EQ(Ui->CurrentPopup(), nullptr);
    EXPECT_FALSE(Popup("Popup1").GetObject().ActiveSelf());
    EXPECT_FALSE(Blocker().ActiveSelf());

    Ui->OnPopupBackgroundBlockerClicked(); // nothing current: no effect
    EXPECT_EQ(Ui->CurrentPopup(), nullptr);
}

TEST_F(OrvikUIControllerTest, TheCrossfadeIsForwardedAndItsOverlayReportsShownAndGone)
{
    std::vector<bool> toggles;
    Ui->CrossfadeToggled.Add([&](bool on) { toggles.push_back(on); });
    int black = 0;
    int done = 0;
    Ui->DoCrossfadeTransition([&] { ++black; }, [&] { ++done; });
    // The toggle to true is raised inside the call itself, before a frame has run.
    EXPECT_EQ(toggles, std::vector<bool>{true});
    // 110 frames of 0.02 s are 2.2 s, enough for the fade to black and the fade back.
    Run(110, 0.02f);
    EXPECT_EQ(black, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
}

// --- Drawn through the off-screen renderer ---------------------------------------------------

class OrvikUIControllerDrawingTest : public Testing::UiControllerFixture
{
protected:
    void SetUp() override
    {
        // App comes from the base fixture, so this has to run before the renderer is attached to
        // it.
        UiControllerFixture::SetUp();
        Renderer =
            std::make_unique<Engine::Render::Renderer>(Engine::Render::CreateOffscreenDevice(540, 960));
        // From here on a frame of the application also draws. The callback uses the Renderer
        // member through this, so that member must outlive it.
        App->SetRenderer([this] { Renderer->RenderFrame(); });
        // The dark grey background is far from the white panel, so an undrawn panel cannot pass
        // for a drawn one.
        Engine::Object::Create("Camera").AddComponent<Engine::Camera>().SetBackgroundColor(
            {0.1f, 0.1f, 0.1f, 1.0f});
    }
    void TearDown() override
    {
        // The callback is removed before the renderer it uses is destroyed, and both go before the
        // base fixture takes the application down.
        App->SetRenderer({});
        Renderer.reset();
        UiControllerFixture::TearDown();
    }
    // Pixel at a screen point given with the origin at the bottom-left.
    glm::u8vec4 PixelAt(glm::vec2 screen) const
    {
        // Rows are read from the top while screen points count from the bottom, so y is flipped
        // within 960 rows: 60 becomes 899.
        return Renderer->ReadPixel(static_cast<int>(screen.x), 959 - static_cast<int>(screen.y));
    }

    std::unique_ptr<Engine::Render::Renderer> Renderer;
};

// Compares pixels of the finished image, so it also covers the drawing order, which the state
// checks of the other tests cannot see.
TEST_F(OrvikUIControllerDrawingTest, APopupOverAPanelDimsWhatIsBehindItAndNotItself)
{
    const glm::vec2 besideThePopup{40.0f, 60.0f};
    const glm::vec2 onThePopup{270.0f, 480.0f};
    Ui->OpenPanelWithName("A"); // white, full screen
    // A frame has to run before reading, since the pixels change when the application renders and
    // not when a panel is opened.
    Run(1);
    const glm::u8vec4 panelAlone = PixelAt(besideThePopup);
    // Ensures that a bright panel was really drawn; if it were dark already, the comparison with
    // half its brightness would say little.
    ASSERT_GT(panelAlone.r, 240);

    Ui->OpenPopupWithName("P1");
    Run(1);
    const glm::u8vec4 behind = PixelAt(besideThePopup);
    EXPECT_LT(behind.r, panelAlone.r / 2) << "the blocker darkens the panel";
    EXPECT_LT(behind.g, panelAlone.g / 2);
    EXPECT_LT(behind.b, panelAlone.b / 2);
    const glm::u8vec4 popup = PixelAt(onThePopup);
    // The blocker more than halves what lies beneath it, so a popup drawn under it would have a
    // blue value below 115 and not close to 229.
    EXPECT_NEAR(popup.b, 229, 3) << "the popup is drawn over the blocker, undimmed";
    EXPECT_NEAR(popup.r, 76, 3);

    // Holds the image for the length of the test, so saving does not write into the working
    // directory.
    Testing::TemporaryDirectory directory;
    EXPECT_TRUE(Renderer->SavePng(directory.Path() / "popup.png"));

    Ui->CloseCurrentPopup();
    Run(1);
    // Exact equality over all four channels: once the popup is closed, neither it nor the blocker
    // may leave a trace in the next frame.
    EXPECT_EQ(PixelAt(besideThePopup), panelAlone);
}

} // namespace
