// The first level's tutorial in the running game: the guide points, pulsing, at the zone
// button as it appears, a tap through the hand still reaches the button, the first delivery
// marks the tutorial done in the save and the guide never shows again, after a restart or on
// a later level.
#include "Game/Tutorial/Runtime/Scripts/FirstLevelTutorial.h"

#include "Engine/Core/ObjectQueries.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"
#include "Game/CoffeeSystem/Scripts/PathSwitchButton.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"
#include "Game/UISystem/Scripts/GuideUIController.h"

#include <gtest/gtest.h>

namespace
{

using Game::CoffeeSystem::Scripts::CoffeeManager;
using Game::Tutorial::Runtime::Scripts::FirstLevelTutorial;
using Game::UISystem::Scripts::GuideUIController;

// Runs the real first level with its UI and watches the tutorial from outside: whether the guide
// visual is active, where the hand and bubble lie on screen, and whether completion is set in
// memory and in the save. The helpers look objects up anew on each call, so they remain usable
// after the level is reloaded. The tests drive the level with taps on offered buttons and wait by
// frame count.
class FirstLevelTutorialTest : public Testing::LevelScreensFixture
{
protected:
    static FirstLevelTutorial& Tutorial() { return *UiObject("Tutorial").GetComponent<FirstLevelTutorial>(); }
    static Engine::Object& GuideVisual() { return UiObject("MainCanvas/Guide/Visual"); }
    static GuideUIController& Guide()
    {
        return *UiObject("MainCanvas/Guide").GetComponent<GuideUIController>();
    }
    static bool Completed()
    {
        return Game::Player::Scripts::Data::PlayerDataController::Instance()->IsTutorialCompleted();
    }
    // Looks in the stored text itself, so it checks what was saved and not the controller's state
    // in memory. The match is exact, with no space after the colon.
    bool SavedCompleted() const
    {
        return Store.GetString("PlayerData", "").find(R"("isTutorialCompleted":true)") != std::string::npos;
    }
    static Engine::UI::UiRect HandRect()
    {
        // Compared below with button rectangles and camera screen points as it is, so the canvas's
        // world units have to coincide with screen pixels.
        return Engine::UI::RectTransform::Of(Guide().TutorialHand().GetObject()).WorldRect();
    }
    static Engine::UI::UiRect BubbleRect()
    {
        return Engine::UI::RectTransform::Of(UiObject("MainCanvas/Guide/Visual/Bubble")).WorldRect();
    }
    static bool Overlap(const Engine::UI::UiRect& a, const Engine::UI::UiRect& b)
    {
        // Strict comparisons, so rectangles that merely touch do not overlap: spans 0 to 10 and 10
        // to 20 fail on 10 < 10.
        return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
    }
    // Runs until the guide shows, or gives up after `frames`.
    bool WaitForGuide(int frames = 60 * 10)
    {
        // The default allows 600 frames. The result is also used the other way round, where a
        // timeout is the wanted outcome and the frame count sets how long the guide must stay
        // away.
        return RunUntil([] { return GuideVisual().ActiveSelf(); }, frames);
    }
};

TEST_F(FirstLevelTutorialTest, TheHandPointsAtTheButtonAsItAppearsAndATapThroughItReleasesTheCup)
{
    BootWithSelected("Level000", false);
    EXPECT_FALSE(GuideVisual().ActiveSelf()) << "no button yet, no guide";
    ASSERT_TRUE(WaitForGuide());
    auto* zone =
        Engine::FindObjectsOfType<Game::CoffeeSystem::Scripts::CoffeePathConnectionZone>(false).front();
    EXPECT_NE(zone->WaitingCoffee(), nullptr) << "the guide shows only with a button to point at";
    // The guide may show while the button is still growing and not yet offered for a tap, so up to
    // 30 more frames are allowed.
    ASSERT_TRUE(RunUntil([] { return OfferedContinueButton() != nullptr; }, 30)) << "grown in";
    Engine::UI::Button* button = OfferedContinueButton();
    EXPECT_EQ(Tutorial().PointedButton(), button);

    // Read before the tap, together with the hand's position, so all the geometry checks describe
    // the same frame.
    const glm::vec2 buttonAt = ScreenPointOf(button->GetObject());
    const glm::vec3 handAt = Guide().TutorialHand().GetTransform().Position();
    const auto buttonRect = FirstLevelTutorial::ScreenRectOf(*button);
    ASSERT_TRUE(buttonRect.has_value());
    EXPECT_GE(handAt.x, buttonRect->Min.x);
    EXPECT_LE(handAt.x, buttonRect->Max.x);
    // Y grows upward, so Min.y is the button's lower edge and subtracting the gap puts the hand
    // below it.
    EXPECT_NEAR(handAt.y, buttonRect->Min.y - FirstLevelTutorial::HandGap, 1.0f)
        << "the fingertip just under it";
    EXPECT_FALSE(Overlap(HandRect(), *buttonRect)) << "the hand leaves the button in view";
    EXPECT_TRUE(Guide().IsHandAnimating());
    EXPECT_EQ(UiObject("MainCanvas/Guide/Visual/Bubble/Text").GetComponent<Engine::UI::Text>()->GetText(),
              "Tap to send the cup on!");

    // Checked again right before the tap, so that the release seen afterwards can be put down to
    // the tap.
    ASSERT_NE(zone->WaitingCoffee(), nullptr);
    TapAt(buttonAt);
    // An offered button carries a click listener, and a count of zero means the click ran and
    // removed it. Had the hand swallowed the tap, the listener would still be there.
    EXPECT_EQ(button->OnClick.RuntimeListenerCount(), 0) << "the tap reached the button";
    EXPECT_TRUE(RunUntil([] { return !GuideVisual().ActiveSelf(); }, 30))
        << "the button went, so did the guide";
    // Releasing a cup is not enough to complete the tutorial; that takes a delivery, as the
    // delivery test below shows.
    EXPECT_FALSE(Completed()) << "released, not yet delivered";
}

TEST_F(FirstLevelTutorialTest, ANewPlayerWhoWatchesForAMinuteLosesNothingAndSeesEveryCup)
{
    BootWithSelected("Level000", false);
    bool guideSeen = false;
    // 3600 frames without a single tap, checked one by one so that a failure names the frame in
    // which it happened.
    for (int frame = 0; frame < 60 * 60; ++frame)
    {
        Run(1);
        ASSERT_EQ(CoffeeManager::Instance()->LevelEndRequest(), "") << "lost at frame " << frame;
        // The hand and bubble can only cover a cup while the guide is shown, so other frames skip
        // the geometry.
        if (!GuideVisual().ActiveSelf())
        {
            continue;
        }
        guideSeen = true;
        for (const auto& cup : CoffeeManager::Instance()->Coffees())
        {
            // Entries in the list can be empty references, which have no position to test.
            if (!cup)
            {
                continue;
            }
            const glm::vec3 at = Engine::Camera::Main()->WorldToScreenPoint(cup->GetTransform().Position());
            // Drops the depth, leaving the cup's origin as a single screen point. The check is
            // that this point stays clear, not the cup's whole outline.
            const glm::vec2 onScreen(at.x, at.y);
            ASSERT_FALSE(BubbleRect().Contains(onScreen)) << "a cup under the bubble at frame " << frame;
            ASSERT_FALSE(HandRect().Contains(onScreen)) << "a cup under the hand at frame " << frame;
        }
    }
    // Without this the loop could pass with the guide never shown and no rectangle ever tested.
    EXPECT_TRUE(guideSeen);
    EXPECT_EQ(CoffeeManager::Instance()->Coffees().size(), 1u) << "one cup waits for the player";

    // Then one tap per offered button wins the level.
    ASSERT_TRUE(PlayConnectionsUntil([this] { return Ui().CurrentPopup() != nullptr; }, 60 * 90));
    EXPECT_EQ(Ui().CurrentPopup()->ContextKey(), "VictoryPopup");
}

TEST_F(FirstLevelTutorialTest, TheFirstDeliveryEndsTheTutorialForGood)
{
    BootWithSelected("Level000", false);
    ASSERT_TRUE(PlayConnectionsUntil([] { return Delivered() >= 1; }));
    // Gives the game one frame after the delivery to record completion and hide the guide.
    Run(1);
    EXPECT_TRUE(Completed());
    EXPECT_TRUE(SavedCompleted()) << Store.GetString("PlayerData", "");
    EXPECT_FALSE(GuideVisual().ActiveSelf());

    // Neither the next button of this level nor a replay brings the guide back.
    ASSERT_TRUE(PlayConnectionsUntil([] { return OfferedContinueButton() != nullptr; }));
    Run(2);
    EXPECT_FALSE(GuideVisual().ActiveSelf());
    // A Ref turns false once its object is destroyed, which lets the wait below notice that the
    // old level is gone. A raw pointer could not tell.
    const Engine::Ref<LevelManager> before = LevelManager::Instance();
    before->EndLevelWithFail();
    ASSERT_TRUE(RunUntil([&before] { return !before; }));
    // The old manager disappears before the replay is ready, so the new game scene needs a wait of
    // its own.
    ASSERT_TRUE(WaitForGameScene());
    // The wait has to run out: 480 frames of the replayed level without the guide.
    EXPECT_FALSE(WaitForGuide(60 * 8)) << "the replayed first level has no guide";
}

TEST_F(FirstLevelTutorialTest, OnlyTheFirstLevelIsTaught)
{
    BootWithSelected("Level001", false);
    // Waits until this level offers something to tap, so the guide's absence is checked at a
    // moment when it would have had a reason to show.
    ASSERT_TRUE(RunUntil(
        []
        { return !Engine::FindObjectsOfType<Game::CoffeeSystem::Scripts::PathSwitchButton>(false).empty(); },
        60 * 10))
        << "a switch offers its arrows";
    EXPECT_FALSE(WaitForGuide(60));
    EXPECT_FALSE(Completed());
}

} // namespace
