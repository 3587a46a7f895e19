// The in-level HUD in the running game: it shows the selected level's number from start-up
// on, whatever parameters it is opened with; its settings button opens the settings popup, whose close button
// closes it again, and its restart button replays the level without a defeat popup, once, and only while it
// is played.
#include "Game/UISystem/Scripts/Frames/LevelPanel.h"

#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/SoundSystem/Scripts/SoundController.h"
#include "Game/UISystem/Scripts/Frames/DefeatPopup.h"
#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"
#include "Game/UISystem/Scripts/Frames/SettingsPopup.h"
#include "Game/UISystem/Scripts/Parameters/LevelPanelParameters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Game::UISystem::Scripts::Frames::SettingsPopup;
using Game::UISystem::Scripts::Parameters::LevelPanelParameters;

// Drives the in-level HUD through scripted taps and reads the outcome from labels, popups, event
// counts and the level manager. BootWithSelected starts the game on a given level, and UI objects
// are then found by their path under the main canvas. Tests that go through several levels tear
// the game down and boot it again for each row. The restart tests cover both sides of the rule:
// one replay while the level is played, none once its end has been requested.
class LevelPanelTest : public Testing::LevelScreensFixture
{
protected:
    // Looks the label up on each call, because a test may boot the game again and so replace the
    // UI.
    std::string LevelText()
    {
        return UiObject("MainCanvas/Panels/LevelPanel/LevelBadge/LevelText")
            .GetComponent<Engine::UI::Text>()
            ->GetText();
    }
};

TEST_F(LevelPanelTest, ShowsTheSelectedLevelsOrderPlusOneWhateverNameItIsGiven)
{
    // The shown number is the level's order plus one: Level004 has order 4 and reads "LEVEL 5".
    const struct
    {
        const char* Selected;
        const char* Shown;
    } cases[] = {{"Level000", "LEVEL 1"}, {"Level004", "LEVEL 5"}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.Selected);
        // Ends the game that is already up, so that each row gets a boot of its own.
        TearDown();
        // Cleared once the old game is gone, so nothing stored for the previous row carries over.
        Store.DeleteAll();
        BootWithSelected(entry.Selected);
        ASSERT_NE(Ui().CurrentPanel(), nullptr);
        EXPECT_EQ(Ui().CurrentPanel()->ContextKey(), "LevelPanel");
        EXPECT_TRUE(UiObject("MainCanvas/Panels/LevelPanel").ActiveInHierarchy());
        EXPECT_EQ(LevelText(), entry.Shown);
    }

    Ui().CloseCurrentPanel();
    Run(2);
    // Level004 is still selected from the last row. If the panel used the name given here it would
    // read "LEVEL 2".
    Ui().OpenPanelWithParameters(std::make_shared<const LevelPanelParameters>("Level001"));
    Run(2);
    EXPECT_EQ(LevelText(), "LEVEL 5") << "the parameters' name is not what the panel shows";
}

TEST_F(LevelPanelTest, TheSettingsButtonOpensTheSettingsWhoseCloseButtonClosesThem)
{
    BootWithSelected("Level000");
    Tap(UiObject("MainCanvas/Panels/LevelPanel/SettingsButton"));
    auto& settings = *UiObject("MainCanvas/Popups/SettingsPopup").GetComponent<SettingsPopup>();
    ASSERT_EQ(Ui().CurrentPopup(), &settings);
    Run(30); // past the opening

    auto& sound = *Game::SoundSystem::Controllers::SoundController::Instance();
    // Compared with the value before the tap, so the test does not depend on the default setting.
    const bool soundBefore = sound.SoundsEffectsEnabled();
    Tap(UiObject("MainCanvas/Popups/SettingsPopup/Window/Sound/Toggle"));
    EXPECT_NE(sound.SoundsEffectsEnabled(), soundBefore);
    EXPECT_EQ(UiObject("MainCanvas/Popups/SettingsPopup/Window/Sound/Toggle/On").ActiveSelf(),
              sound.SoundsEffectsEnabled());

    Tap(UiObject("MainCanvas/Popups/SettingsPopup/Window/CloseButton"));
    ASSERT_TRUE(RunUntil([&settings] { return !settings.GetObject().ActiveSelf(); }, 60));
    EXPECT_EQ(Ui().CurrentPopup(), nullptr);
    // The blocker behind popups has to go as well, since it is separate from the popup and could
    // go on covering the panel.
    EXPECT_FALSE(Ui().PopupBackgroundBlocker()->ActiveSelf());
    EXPECT_FALSE(LevelManager::Instance()->HasLevelEnded()) << "settings leave the level alone";
}

TEST_F(LevelPanelTest, TheRestartButtonReplaysTheLevelOnceWithoutADefeatPopup)
{
    BootWithSelected("Level002");
    Engine::Object& restart = UiObject("MainCanvas/Panels/LevelPanel/RestartButton");
    ASSERT_TRUE(restart.GetComponent<Engine::UI::Button>()->Interactable());
    // Turns false when this manager is destroyed, which tells the replay's manager from the old
    // one.
    const Engine::Ref<LevelManager> before = LevelManager::Instance();
    std::vector<std::string> opened;
    auto& defeat = *UiObject("MainCanvas/Popups/DefeatPopup")
                        .GetComponent<Game::UISystem::Scripts::Frames::DefeatPopup>();
    // Listens to the start of the opening, so even a popup that is closed again before it has
    // fully opened would be recorded.
    defeat.OpenStarted.Add([&opened] { opened.push_back("DefeatPopup"); });

    Tap(restart);
    // The second tap comes before the level has reloaded and must not count as another failure.
    Tap(restart);
    EXPECT_EQ(EventCount("missionFailed"), 1);
    EXPECT_EQ(EventCount("missionComplete"), 0);
    ASSERT_TRUE(RunUntil([&before] { return !before && LevelManager::Instance(); }));
    ASSERT_TRUE(WaitForGameScene());
    // Half a second more, so that a popup opening late would still be noticed.
    Run(30);
    EXPECT_TRUE(opened.empty()) << "the player asked for the replay: no defeat to show";
    EXPECT_EQ(Ui().CurrentPopup(), nullptr);
    EXPECT_EQ(Game::Player::Scripts::Data::PlayerDataController::Instance()->GetSelectedLevelToPlay(),
              Game::Scripts::Level::LevelId::Level002);
    // One start from the boot and one from the replay.
    EXPECT_EQ(EventCount("missionStarted"), 2);
    EXPECT_TRUE(restart.GetComponent<Engine::UI::Button>()->Interactable()) << "pressable on the new level";
}

TEST_F(LevelPanelTest, TheRestartButtonIsInertOnceTheLevelHasEnded)
{
    BootWithSelected("Level002");
    auto& restart =
        *UiObject("MainCanvas/Panels/LevelPanel/RestartButton").GetComponent<Engine::UI::Button>();
    // The delivery target reached: the victory popup is on its way.
    ASSERT_TRUE(Game::CoffeeSystem::Scripts::CoffeeManager::Instance()->RequestLevelEnd("VictoryPopup"));
    // Gives the panel a frame to react to the requested end.
    Run(1);
    EXPECT_FALSE(restart.Interactable());
    // Invoking the event directly goes past the button's interactable state, so the handler itself
    // has to refuse.
    restart.OnClick.Invoke(); // what a tap would do, were the button not under the popup
    Run(1);
    EXPECT_EQ(EventCount("missionFailed"), 0);
    // Requesting the end only announces the popup; the level does not count as ended yet.
    EXPECT_FALSE(LevelManager::Instance()->HasLevelEnded()) << "the victory popup's button ends it";
}

TEST_F(LevelPanelTest, EachLevelSaysItsGoalAsItStartsThenGetsOutOfTheWay)
{
    // The newline in the second goal is part of the expected text: the merge warning stands on a
    // line of its own.
    const struct
    {
        const char* Level;
        const char* Goal;
    } cases[] = {
        {"Level000", "Serve 3 coffees"},
        // The first level where belts merge also says that cups must not touch.
        {"Level003", "Serve 4 coffees\nBelts merge: cups must not touch!"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.Level);
        TearDown();
        BootWithSelected(entry.Level);
        // Found after the boot, since each row's game has its own card.
        Engine::Object& card = UiObject("MainCanvas/Panels/LevelPanel/GoalCard/Card");
        Run(2);
        ASSERT_TRUE(card.ActiveSelf());
        EXPECT_EQ(UiObject("MainCanvas/Panels/LevelPanel/GoalCard/Card/Text")
                      .GetComponent<Engine::UI::Text>()
                      ->GetText(),
                  entry.Goal);
        // 240 frames allow 4 s for the card to go away without any tap.
        EXPECT_TRUE(RunUntil([&card] { return !card.ActiveSelf(); }, 60 * 4)) << "gone within seconds";
    }
}

} // namespace
