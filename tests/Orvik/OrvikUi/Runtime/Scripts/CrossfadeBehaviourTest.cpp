// The cross-fade overlay through Tick: black at the first callback, gone after the second,
// standing still while the game is paused, and a second transition cancelling the first.
#include "Orvik/OrvikUi/Runtime/Scripts/CrossfadeBehaviour.h"
#include "Engine/UI/Image.h"
#include "Orvik/OrvikUi/Runtime/Scripts/UiControllerFixture.h"

#include <gtest/gtest.h>

namespace
{

// Finds the overlay inside the UI controller and keeps plain pointers to it and its image. The
// tests count frames of 0.02 s, and each of the two fades takes about one second.
class CrossfadeBehaviourTest : public Testing::UiControllerFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because Ui is used on the next line.
        UiControllerFixture::SetUp();
        // The overlay is inactive at rest, so the search is made with true to reach it. If it is
        // not found, the fatal check below ends the set-up and the test body does not run.
        Overlay = Ui->GetObject().GetComponentInChildren<OrvikUi::Runtime::Scripts::CrossfadeBehaviour>(true);
        ASSERT_NE(Overlay, nullptr);
        Image = Overlay->GetObject().GetComponent<Engine::UI::Image>();
    }
    bool Shown() const { return Overlay->GetObject().ActiveSelf(); }

    OrvikUi::Runtime::Scripts::CrossfadeBehaviour* Overlay = nullptr;
    Engine::UI::Image* Image = nullptr;
};

TEST_F(CrossfadeBehaviourTest, FadesToBlackCallsBackThenFadesOutAndHides)
{
    EXPECT_FALSE(Shown());
    // Lies outside the range of an alpha, so it still reads -1 as long as the first callback has
    // not run.
    float alphaAtBlack = -1.0f;
    int disabled = 0;
    bool hiddenAtEnd = false;
    Overlay->DoTransition([&] { alphaAtBlack = Image->Color().a; },
                          [&]
                          {
                              ++disabled;
                              hiddenAtEnd = !Shown();
                          });
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Image->Color(), glm::vec4(0.0f));
    Run(25); // 0.5 s
    EXPECT_NEAR(Image->Color().a, 0.5f, 0.03f);
    EXPECT_EQ(alphaAtBlack, -1.0f);
    // Frame 51 is 1.02 s, just past the end of the first fade.
    Run(26);
    EXPECT_FLOAT_EQ(alphaAtBlack, 1.0f) << "fully black at the first callback";
    // Frame 76 is 1.52 s, about half-way through the second fade, so the alpha is near 0.5 again,
    // this time falling.
    Run(25);
    EXPECT_NEAR(Image->Color().a, 0.5f, 0.05f);
    EXPECT_EQ(disabled, 0);
    // Frame 106 is 2.12 s, which leaves a few frames of margin after both fades.
    Run(30);
    EXPECT_EQ(disabled, 1);
    EXPECT_TRUE(hiddenAtEnd) << "the overlay is gone before the last callback";
}

TEST_F(CrossfadeBehaviourTest, StandsStillWhileTheGameIsPaused)
{
    int black = 0;
    Overlay->DoTransition([&] { ++black; }, nullptr);
    Run(10);
    const float alpha = Image->Color().a;
    Engine::Time::SetTimeScale(0.0f);
    // 200 frames are 4 s of unscaled time, enough for both fades if the overlay ignored the time
    // scale.
    Run(200);
    EXPECT_FLOAT_EQ(Image->Color().a, alpha);
    EXPECT_EQ(black, 0);
    Engine::Time::SetTimeScale(1.0f);
    // With the 10 frames before the pause this makes 1.2 s of game time: past black, but short of
    // the end of the second fade.
    Run(50);
    EXPECT_EQ(black, 1);
}

TEST_F(CrossfadeBehaviourTest, ASecondTransitionCancelsTheFirstsCallbacksAndStartsTransparent)
{
    int firstBlack = 0;
    int firstDone = 0;
    int secondBlack = 0;
    int secondDone = 0;
    Overlay->DoTransition([&] { ++firstBlack; }, [&] { ++firstDone; });
    // Stops at 0.6 s, while the first overlay is partly dark, so the zero alpha expected below has
    // to come from a reset.
    Run(30);
    Overlay->DoTransition([&] { ++secondBlack; }, [&] { ++secondDone; });
    EXPECT_EQ(Image->Color().a, 0.0f);
    EXPECT_TRUE(Shown());
    // The first transition would now be at 1.5 s and the second is at 0.9 s, so neither callback
    // for black may have run.
    Run(45); // past where the first would have turned black
    EXPECT_EQ(firstBlack, 0);
    EXPECT_EQ(secondBlack, 0);
    // The second transition reaches 2.9 s, well past its end, and the first one's callbacks must
    // still be silent.
    Run(100);
    EXPECT_EQ(firstBlack, 0);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondBlack, 1);
    EXPECT_EQ(secondDone, 1);
    EXPECT_FALSE(Shown());
}

} // namespace
