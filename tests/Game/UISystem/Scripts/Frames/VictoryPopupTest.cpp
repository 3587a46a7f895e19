// The victory popup in the running game: it names the level just played, ignores taps while
// it grows in, and its button ends the level as won exactly once however often it is tapped.
#include "Game/UISystem/Scripts/Frames/VictoryPopup.h"

#include "Engine/UI/Text.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/UISystem/Scripts/Elements/ButtonAddOn.h"
#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"

#include <gtest/gtest.h>

namespace
{

using Game::Scripts::Level::LevelId;
using Game::UISystem::Scripts::Elements::ButtonAddOn;
using Game::UISystem::Scripts::Frames::VictoryPopup;

class VictoryPopupTest : public Testing::LevelScreensFixture
{
protected:
    static constexpr const char* Path = "MainCanvas/Popups/VictoryPopup";
    Engine::Object& Button() { return UiObject(std::string(Path) + "/Window/NextButton"); }
    ButtonAddOn& AddOn() { return *Button().GetComponent<ButtonAddOn>(); }
    VictoryPopup& Popup() { return *UiObject(Path).GetComponent<VictoryPopup>(); }
};

TEST_F(VictoryPopupTest, NamesTheLevelJustPlayedByItsOrderPlusOne)
{
    BootWithSelected("Level004"); // LevelOrder 4
    Ui().OpenPopupWithName("VictoryPopup");
    ASSERT_EQ(Ui().CurrentPopup(), &Popup());
    EXPECT_EQ(UiObject(std::string(Path) + "/Window/Message").GetComponent<Engine::UI::Text>()->GetText(),
              "LEVEL 5 PASSED!");
}

TEST_F(VictoryPopupTest, ATapWhileItOpensDoesNothingAndADoubleTapAfterwardsWinsOnce)
{
    BootWithSelected("Level000");
    bool opened = false;
    Ui().OpenPopupWithName("VictoryPopup");
    Popup().Opened.Add([&opened] { opened = true; });
    Run(3); // 0.05 s into a 0.35 s opening
    ASSERT_FALSE(opened);
    EXPECT_FALSE(AddOn().Interactable());
    Tap(Button());
    EXPECT_EQ(EventCount("missionComplete"), 0);
    EXPECT_FALSE(LevelManager::Instance()->HasLevelEnded());

    ASSERT_TRUE(RunUntil([&opened] { return opened; }, 60));
    EXPECT_TRUE(AddOn().Interactable());
    Tap(Button());
    EXPECT_FALSE(AddOn().Interactable()) << "pressed once, it takes no second press";
    Tap(Button()); // still closing: the popup shrinks for 0.2 s
    EXPECT_EQ(EventCount("missionComplete"), 1);
    EXPECT_EQ(Log.Count("ignored: the level already ended"), 0) << "the second tap reached the level manager";

    ASSERT_TRUE(RunUntil([this] { return Ui().CurrentPopup() == nullptr && !UiObject(Path).ActiveSelf(); }));
    ASSERT_TRUE(WaitForGameScene());
    EXPECT_EQ(Game::Player::Scripts::Data::PlayerDataController::Instance()->GetSelectedLevelToPlay(),
              LevelId::Level001)
        << "one level won, not two";
    EXPECT_EQ(Ui().CurrentPanel()->ContextKey(), "LevelPanel") << "the restarted scene reopens the HUD";
}

} // namespace
