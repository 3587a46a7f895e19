// The first level's tutorial in the running game: the guide points, pulsing, at the zone
// button as it appears, a tap through the hand still reaches the button, the first delivery
// marks the tutorial done in the save and the guide never shows again, after a restart or on
// a later level.
#include "Game/Tutorial/Runtime/Scripts/FirstLevelTutorial.h"

#include "Engine/Core/ObjectQueries.h"
#include "Engine/UI/Text.h"
#include "Game/CoffeeSystem/Scripts/PathSwitchButton.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"
#include "Game/UISystem/Scripts/GuideUIController.h"

#include <gtest/gtest.h>

namespace
{

using Game::Tutorial::Runtime::Scripts::FirstLevelTutorial;
using Game::UISystem::Scripts::GuideUIController;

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
    bool SavedCompleted() const
    {
        return Store.GetString("PlayerData", "").find(R"("isTutorialCompleted":true)") != std::string::npos;
    }
    // Runs until the guide shows, or gives up after `frames`.
    bool WaitForGuide(int frames = 60 * 10)
    {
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
    ASSERT_TRUE(RunUntil([] { return OfferedContinueButton() != nullptr; }, 30)) << "grown in";
    Engine::UI::Button* button = OfferedContinueButton();
    EXPECT_EQ(Tutorial().PointedButton(), button);

    const glm::vec2 buttonAt = ScreenPointOf(button->GetObject());
    const glm::vec3 handAt = Guide().TutorialHand().GetTransform().Position();
    EXPECT_LT(glm::distance(glm::vec2(handAt), buttonAt), 12.0f) << "the fingertip is on the button";
    EXPECT_TRUE(Guide().IsHandAnimating());
    EXPECT_EQ(UiObject("MainCanvas/Guide/Visual/Bubble/Text").GetComponent<Engine::UI::Text>()->GetText(),
              "Tap to send the cup on!");

    // The hand lies over the button; the tap must go through it.
    ASSERT_NE(zone->WaitingCoffee(), nullptr);
    TapAt(buttonAt);
    EXPECT_EQ(button->OnClick.RuntimeListenerCount(), 0) << "the tap reached the button";
    EXPECT_TRUE(RunUntil([] { return !GuideVisual().ActiveSelf(); }, 30))
        << "the button went, so did the guide";
    EXPECT_FALSE(Completed()) << "released, not yet delivered";
}

TEST_F(FirstLevelTutorialTest, TheFirstDeliveryEndsTheTutorialForGood)
{
    BootWithSelected("Level000", false);
    ASSERT_TRUE(PlayConnectionsUntil([] { return Delivered() >= 1; }));
    Run(1);
    EXPECT_TRUE(Completed());
    EXPECT_TRUE(SavedCompleted()) << Store.GetString("PlayerData", "");
    EXPECT_FALSE(GuideVisual().ActiveSelf());

    // Neither the next button of this level nor a replay brings the guide back.
    ASSERT_TRUE(PlayConnectionsUntil([] { return OfferedContinueButton() != nullptr; }));
    Run(2);
    EXPECT_FALSE(GuideVisual().ActiveSelf());
    const Engine::Ref<LevelManager> before = LevelManager::Instance();
    before->EndLevelWithFail();
    ASSERT_TRUE(RunUntil([&before] { return !before; }));
    ASSERT_TRUE(WaitForGameScene());
    EXPECT_FALSE(WaitForGuide(60 * 8)) << "the replayed first level has no guide";
}

TEST_F(FirstLevelTutorialTest, OnlyTheFirstLevelIsTaught)
{
    BootWithSelected("Level001", false);
    ASSERT_TRUE(RunUntil(
        []
        { return !Engine::FindObjectsOfType<Game::CoffeeSystem::Scripts::PathSwitchButton>(false).empty(); },
        60 * 10))
        << "a switch offers its arrows";
    EXPECT_FALSE(WaitForGuide(60));
    EXPECT_FALSE(Completed());
}

} // namespace
