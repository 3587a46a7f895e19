// The defeat popup in the running game: its button works once the popup has opened, and
// ends the level as failed, which replays the same level.
#include "Game/UISystem/Scripts/Frames/DefeatPopup.h"

#include "Game/PlayerData/PlayerDataController.h"
#include "Game/UISystem/Scripts/Elements/ButtonAddOn.h"
#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"

#include <gtest/gtest.h>

namespace
{

using Game::Scripts::Level::LevelId;
using Game::UISystem::Scripts::Elements::ButtonAddOn;
using Game::UISystem::Scripts::Frames::DefeatPopup;

class DefeatPopupTest : public Testing::LevelScreensFixture
{
};

TEST_F(DefeatPopupTest, ItsButtonReplaysTheSameLevelOnceOpened)
{
    BootWithSelected("Level002");
    auto& popup = *UiObject("MainCanvas/Popups/DefeatPopup").GetComponent<DefeatPopup>();
    Engine::Object& button = UiObject("MainCanvas/Popups/DefeatPopup/Window/NextButton");
    bool opened = false;
    Ui().OpenPopupWithName("DefeatPopup");
    popup.Opened.Add([&opened] { opened = true; });
    Run(2);
    Tap(button);
    EXPECT_EQ(EventCount("missionFailed"), 0) << "tapped during the opening";

    ASSERT_TRUE(RunUntil([&opened] { return opened; }, 60));
    const Engine::Ref<LevelManager> before = LevelManager::Instance();
    Tap(button);
    Tap(button);
    EXPECT_EQ(EventCount("missionFailed"), 1);
    EXPECT_EQ(EventCount("missionComplete"), 0);
    EXPECT_FALSE(button.GetComponent<ButtonAddOn>()->Interactable());

    ASSERT_TRUE(RunUntil([&before] { return !before && LevelManager::Instance(); }));
    ASSERT_TRUE(WaitForGameScene());
    EXPECT_EQ(Game::Player::Scripts::Data::PlayerDataController::Instance()->GetSelectedLevelToPlay(),
              LevelId::Level002);
    EXPECT_EQ(Ui().CurrentPopup(), nullptr);
    EXPECT_TRUE(RunUntil([&popup] { return !popup.GetObject().ActiveSelf(); }, 60))
        << "closed after its animation";
}

} // namespace
