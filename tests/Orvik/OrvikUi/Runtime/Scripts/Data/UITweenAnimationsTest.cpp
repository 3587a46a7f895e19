// Frame animations through Tick: every type ends active after opening and inactive after
// closing (FadeInOut a real fade), slide start offsets, unscaled time, a closing that starts
// half-way through an opening, and a frame reopened in the middle of its closing.
#include "Orvik/OrvikUi/Runtime/Scripts/Data/UITweenAnimations.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectTransform.h"
#include "Orvik/OrvikUi/Runtime/Scripts/UiControllerFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Types = Testing::UiControllerFixture::Types;
using Strings = std::vector<std::string>;

// Drives a single frame, PanelB, through opening and closing. The helpers read the properties that
// the animations change: group alpha, anchored position and active state.
class UITweenAnimationsTest : public Testing::UiControllerFixture
{
protected:
    Testing::TestPanel& Frame() { return Panel("PanelB"); }
    float Alpha()
    {
        auto* group = Frame().GetObject().GetComponent<Engine::UI::CanvasGroup>();
        // A frame without a CanvasGroup counts as fully opaque, so the alpha checks can be shared
        // by types that do not fade.
        return group != nullptr ? group->Alpha() : 1.0f;
    }
    glm::vec2 Anchored() { return Engine::UI::RectTransform::Of(Frame().GetObject()).AnchoredPosition(); }
    bool Active() { return Frame().GetObject().ActiveSelf(); }
};

class EveryAnimationType : public UITweenAnimationsTest, public ::testing::WithParamInterface<Types>
{
};

// One body for all the listed types. None finishes inside the Open and Close calls, so the checks
// made half-way are skipped for it.
TEST_P(EveryAnimationType, OpensActiveRunsTheAfterStepAtTheEndAndClosesInactive)
{
    Frame().SetAnimations(GetParam(), GetParam(), 0.2f, 0.2f);
    Frame().Open(nullptr);
    EXPECT_EQ(Events.front(), "PanelB OpenStarted") << "the before-step comes first";
    EXPECT_TRUE(Active()) << "active from the start of the opening";
    if (GetParam() != Types::None)
    {
        EXPECT_EQ(Events, Strings{"PanelB OpenStarted"}) << "opened only when the animation ends";
        // Half of the 0.2 s duration at 0.02 s a frame, so the end event may not have been raised
        // yet.
        Run(5); // 0.1 s
        EXPECT_EQ(Events, Strings{"PanelB OpenStarted"});
    }
    RunTweensOut();
    EXPECT_EQ(Events, (Strings{"PanelB OpenStarted", "PanelB Opened"}));
    EXPECT_TRUE(Active());
    // Scale, alpha and position are checked whatever the type, so an animation that leaves one of
    // them short of its resting value fails here.
    EXPECT_EQ(Frame().GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(Anchored(), glm::vec2(0.0f));
    Events.clear();

    bool activeWhenClosedRaised = false;
    // Samples the active state at the moment Closed is raised, since the state after the call
    // cannot show which of the two came first.
    Frame().Closed.Add([&] { activeWhenClosedRaised = Active(); });
    Frame().Close();
    EXPECT_EQ(Events.front(), "PanelB CloseStarted");
    if (GetParam() != Types::None)
    {
        Run(5);
        EXPECT_TRUE(Active()) << "visible while it closes";
        EXPECT_EQ(Events, Strings{"PanelB CloseStarted"});
    }
    RunTweensOut();
    EXPECT_EQ(Events, (Strings{"PanelB CloseStarted", "PanelB Closed"}));
    EXPECT_FALSE(Active());
    // The two sides must agree: false for None, which is already inactive when Closed is raised,
    // and true for the animated types, which are still active then.
    EXPECT_EQ(activeWhenClosedRaised, GetParam() != Types::None)
        << "None deactivates before Closed, the animations after it";
}

INSTANTIATE_TEST_SUITE_P(Types, EveryAnimationType,
                         ::testing::Values(Types::None, Types::ShrinkToCenter, Types::FadeInOut,
                                           Types::SlideLeft, Types::SlideTop, Types::SlideRight,
                                           Types::SlideBottom));

TEST_F(UITweenAnimationsTest, FadeInOutFadesTheGroupAlphaOverTheDurationWithTheEase)
{
    Frame().SetAnimations(Types::FadeInOut, Types::FadeInOut, 0.4f, 0.4f);
    Frame().Open(nullptr);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    // The tolerance of 0.06 is slightly more than one frame's step, which is 0.02 / 0.4 = 0.05, so
    // a start one frame early or late still passes.
    Run(10); // 0.2 s of 0.4, Linear
    EXPECT_NEAR(Alpha(), 0.5f, 0.06f);
    RunTweensOut();
    Frame().Close();
    Run(10);
    EXPECT_NEAR(Alpha(), 0.5f, 0.06f);
    RunTweensOut();
    EXPECT_FALSE(Active());
    EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "a closed frame keeps no fade for an opening of another type";
}

TEST_F(UITweenAnimationsTest, SlidesStartHalfTheScreenDiagonalAwayInTheirDirection)
{
    // Half the diagonal of the 540 by 960 canvas, about 550.7 units. The same distance is used for
    // horizontal and vertical slides.
    const float h = 0.5f * std::sqrt(540.0f * 540.0f + 960.0f * 960.0f);
    const struct
    {
        Types Type;
        glm::vec2 Start;
    } cases[] = {{Types::SlideLeft, {-h, 0.0f}},
                 {Types::SlideTop, {0.0f, h}},
                 {Types::SlideRight, {h, 0.0f}},
                 {Types::SlideBottom, {0.0f, -h}}};
    for (const auto& c : cases)
    {
        Frame().SetAnimations(c.Type, c.Type, 0.2f, 0.2f);
        // An off-centre position is set before each opening; a slide that started or ended
        // relative to it would miss the expected points by 37 or 12 units.
        Engine::UI::RectTransform::Of(Frame().GetObject()).SetAnchoredPosition({37.0f, -12.0f});
        Frame().Open(nullptr);
        EXPECT_NEAR(Anchored().x, c.Start.x, 0.01f) << static_cast<int>(c.Type);
        EXPECT_NEAR(Anchored().y, c.Start.y, 0.01f) << static_cast<int>(c.Type);
        RunTweensOut();
        EXPECT_EQ(Anchored(), glm::vec2(0.0f)) << "ends at (0, 0) whatever its authored position";
        // Closing runs the path backwards: from (0, 0) to the point where the opening began, where
        // the hidden frame then stays.
        Frame().Close();
        RunTweensOut();
        EXPECT_NEAR(Anchored().x, c.Start.x, 0.01f) << "closes out the same way";
        EXPECT_NEAR(Anchored().y, c.Start.y, 0.01f);
    }
}

TEST_F(UITweenAnimationsTest, FrameAnimationsPlayWhileTheGameIsPaused)
{
    Frame().SetAnimations(Types::ShrinkToCenter, Types::SlideLeft, 0.2f, 0.2f);
    // Set before the opening, so the whole animation runs at a time scale of zero. Twelve frames
    // are 0.24 s of unscaled time, enough for 0.2 s.
    Engine::Time::SetTimeScale(0.0f);
    Frame().Open(nullptr);
    Run(12);
    EXPECT_EQ(Events, (Strings{"PanelB OpenStarted", "PanelB Opened"}));
    Frame().Close();
    Run(12);
    EXPECT_FALSE(Active());
}

TEST_F(UITweenAnimationsTest, AShrinkClosingFromHalfGrownShrinksFromThereOverTheFullDuration)
{
    Frame().SetAnimations(Types::ShrinkToCenter, Types::ShrinkToCenter, 0.2f, 0.2f);
    Frame().Open(nullptr);
    Run(5);
    const float halfGrown = Frame().GetTransform().LocalScale().x;
    // Fatal bounds: the comparisons below mean something only if the opening was really caught
    // part of the way.
    ASSERT_GT(halfGrown, 0.3f);
    ASSERT_LT(halfGrown, 0.7f);
    Frame().Close();
    Run(1);
    // From a scale near 0.5, a tenth of the closing gives about 0.45, which lies between 0.4 and
    // 0.5. Restarting from full size would give about 0.9 and fail here.
    EXPECT_LT(Frame().GetTransform().LocalScale().x, halfGrown);
    EXPECT_GT(Frame().GetTransform().LocalScale().x, halfGrown * 0.8f) << "from where it was, not from 1";
    // Nine frames in, the frame must still be visible. A duration shortened to match the smaller
    // start size would have ended at about 0.1 s.
    Run(8); // 0.18 s of the closing
    EXPECT_TRUE(Active());
    // Eleven frames are 0.22 s, just beyond the full duration.
    Run(2);
    EXPECT_FALSE(Active());
    EXPECT_EQ(std::count(Events.begin(), Events.end(), "PanelB Opened"), 0)
        << "the opening was ended, not completed";
}

class ReopenedWhileClosing : public UITweenAnimationsTest, public ::testing::WithParamInterface<Types>
{
};

// Guards against a leftover closing tween, which would deactivate the frame after it has been
// reopened.
TEST_P(ReopenedWhileClosing, EndsOpenAndActiveWhenEveryTweenHasEnded)
{
    // Closing takes twice as long as opening, so an interrupted closing that went on running would
    // end about when the reopening does and show up in the final state.
    Frame().SetAnimations(GetParam(), GetParam(), 0.2f, 0.4f);
    Frame().Open(nullptr);
    RunTweensOut();
    Frame().Close();
    Run(10); // half-way through the closing
    // Drops the events up to the interruption, so a late "PanelB Closed" would stand out in the
    // exact comparison below.
    Events.clear();
    Frame().Open(nullptr);
    RunTweensOut();
    EXPECT_TRUE(Active());
    EXPECT_EQ(Events, (Strings{"PanelB OpenStarted", "PanelB Opened"})) << "the closing never completes";
    EXPECT_EQ(Frame().GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(Anchored(), glm::vec2(0.0f));
}

INSTANTIATE_TEST_SUITE_P(Types, ReopenedWhileClosing,
                         ::testing::Values(Types::ShrinkToCenter, Types::FadeInOut, Types::SlideLeft,
                                           Types::SlideBottom));

// The new opening may not animate the property that the interrupted closing had changed, so that
// property has to be put back separately.
TEST_F(UITweenAnimationsTest, AReopeningOfAnotherTypeUndoesAHalfRunShrinkOrFade)
{
    const struct
    {
        Types Closing;
        Types Opening;
    } cases[] = {{Types::ShrinkToCenter, Types::None},
                 {Types::FadeInOut, Types::SlideTop},
                 {Types::ShrinkToCenter, Types::FadeInOut}};
    for (const auto& c : cases)
    {
        // None opens the frame at once at its resting values, so whatever is half-changed later
        // comes from the closing alone.
        Frame().SetAnimations(Types::None, c.Closing, 0.2f, 0.4f);
        Frame().Open(nullptr);
        Frame().Close();
        Run(10);
        // The types are swapped while the closing is still running, so the next opening must deal
        // with a closing of a different kind.
        Frame().SetAnimations(c.Opening, c.Closing, 0.2f, 0.4f);
        Frame().Open(nullptr);
        RunTweensOut();
        EXPECT_TRUE(Active());
        EXPECT_EQ(Frame().GetTransform().LocalScale(), glm::vec3(1.0f)) << static_cast<int>(c.Opening);
        EXPECT_FLOAT_EQ(Alpha(), 1.0f) << static_cast<int>(c.Opening);
        // Closes at once without an animation, so the next case starts from an inactive frame with
        // no tween running.
        Frame().SetAnimations(Types::None, Types::None, 0.2f, 0.2f);
        Frame().Close();
    }
}

// A value outside the handled types raises the start event, but the frame is neither activated nor
// reported as opened.
TEST_F(UITweenAnimationsTest, AnUnknownTypeRunsOnlyTheBeforeStep)
{
    Frame().SetAnimations(static_cast<Types>(42), static_cast<Types>(42), 0.2f, 0.2f);
    Frame().Open(nullptr);
    RunTweensOut();
    EXPECT_EQ(Events, Strings{"PanelB OpenStarted"});
    EXPECT_FALSE(Active());
}

} // namespace
