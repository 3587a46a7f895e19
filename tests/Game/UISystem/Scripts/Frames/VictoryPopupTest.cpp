// The victory popup in the running game: it names the level just played, ignores taps while
// it grows in, and its button ends the level as won exactly once however often it is tapped;
// the win pays coins that grow with the level, once, saved, and flown to the money indicator.
#include "Game/UISystem/Scripts/Frames/VictoryPopup.h"

#include "Engine/Audio/AudioPlayRecorder.h"
#include "Engine/Particles/UIParticleEmitter.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Game/GameId/ResourceType.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/ResourcesSystem/ResourceContainer.h"
#include "Game/UISystem/Scripts/Elements/ButtonAddOn.h"
#include "Game/UISystem/Scripts/Elements/MoneyIndicator.h"
#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"

#include <gtest/gtest.h>

namespace
{

using Game::Scripts::Level::LevelId;
using Game::UISystem::Scripts::Elements::ButtonAddOn;
using Game::UISystem::Scripts::Frames::VictoryPopup;

// Drives the popup with real taps and checks a win from several sides: the live balance, the saved
// player data, the recorded events and the next selected level. The tests open the popup by name
// or play the level until it appears, wait for its Opened event, and only then tap the button or
// let the coin burst finish. Objects are found by path at every call, so no reference is kept
// across a scene restart.
class VictoryPopupTest : public Testing::LevelScreensFixture
{
protected:
    static constexpr const char* Path = "MainCanvas/Popups/VictoryPopup";
    Engine::Object& Button() { return UiObject(std::string(Path) + "/Window/NextButton"); }
    ButtonAddOn& AddOn() { return *Button().GetComponent<ButtonAddOn>(); }
    VictoryPopup& Popup() { return *UiObject(Path).GetComponent<VictoryPopup>(); }

    // The live amount held in the player data; it says nothing about whether that amount has been
    // saved.
    static int Balance()
    {
        return (*Game::Player::Scripts::Data::PlayerDataController::Instance()
                     ->Currencies())[Game::ResourcesSystem::ResourceType::Coin];
    }
    // Searches the raw saved text. The closing brace ends the number, so asking for 10 does not
    // match a saved 100; it also means Coin must be the only currency in the save. With nothing
    // saved the search finds nothing and the answer is false.
    bool SavedBalanceIs(int coins) const
    {
        return Store.GetString("PlayerData", "")
                   .find(R"("_currencies":{"Coin":)" + std::to_string(coins) + "}") != std::string::npos;
    }
    static Game::UISystem::Scripts::Elements::MoneyIndicator& Money()
    {
        return *UiObject("MainCanvas/Panels/LevelPanel/MoneyIndicator")
                    .GetComponent<Game::UISystem::Scripts::Elements::MoneyIndicator>();
    }
    // Static, so that its address can be handed to RunUntil as the condition.
    static bool NoBurstLeft()
    {
        return Engine::FindObjectsOfType<Engine::Particles::UIParticleEmitter>(true).empty();
    }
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
    // The press and the release take a frame each, so this tap is over about 5 frames in, near
    // 0.08 s, well inside the opening.
    Tap(Button());
    EXPECT_EQ(EventCount("missionComplete"), 0);
    EXPECT_FALSE(LevelManager::Instance()->HasLevelEnded());

    ASSERT_TRUE(RunUntil([&opened] { return opened; }, 60));
    EXPECT_TRUE(AddOn().Interactable());
    Tap(Button());
    EXPECT_FALSE(AddOn().Interactable()) << "pressed once, it takes no second press";
    Tap(Button()); // still closing: the popup shrinks for 0.2 s
    EXPECT_EQ(EventCount("missionComplete"), 1);
    // The event count would also be 1 if the level manager had turned the second win away. The
    // missing log line shows that the tap was stopped before it got that far.
    EXPECT_EQ(Log.Count("ignored: the level already ended"), 0) << "the second tap reached the level manager";

    // The popup's end is awaited first because WaitForGameScene also holds for the old scene as
    // long as no restart has begun.
    ASSERT_TRUE(RunUntil([] { return Ui().CurrentPopup() == nullptr && !UiObject(Path).ActiveSelf(); }));
    ASSERT_TRUE(WaitForGameScene());
    EXPECT_EQ(Game::Player::Scripts::Data::PlayerDataController::Instance()->GetSelectedLevelToPlay(),
              LevelId::Level001)
        << "one level won, not two";
    EXPECT_EQ(Ui().CurrentPanel()->ContextKey(), "LevelPanel") << "the restarted scene reopens the HUD";
}

TEST_F(VictoryPopupTest, PlayingTheFirstLevelToItsTargetPaysItsCoinsOnceSavedAndFlownToTheBalance)
{
    BootWithSelected("Level000");
    bool opened = false;
    Popup().Opened.Add([&opened] { opened = true; });
    ASSERT_TRUE(PlayConnectionsUntil([this] { return Ui().CurrentPopup() == &Popup(); }));
    EXPECT_EQ(
        UiObject(std::string(Path) + "/Window/Reward/Amount").GetComponent<Engine::UI::Text>()->GetText(),
        "+10");
    EXPECT_EQ(Balance(), 0) << "paid when the popup has grown in and the coins can be seen leaving it";

    // In place before the popup has opened, so that no coin's landing sound is missed.
    Engine::Audio::AudioPlayRecorder recorder;
    ASSERT_TRUE(RunUntil([&opened] { return opened; }, 60));
    EXPECT_EQ(Balance(), 10);
    EXPECT_TRUE(SavedBalanceIs(10)) << Store.GetString("PlayerData", "");
    const auto bursts = Engine::FindObjectsOfType<Engine::Particles::UIParticleEmitter>(true);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts.front()->AttractorTarget(), &Money().Icon()->GetTransform());
    // Read now, because the emitter is gone by the time the sounds are counted.
    const int coins = bursts.front()->ParticleCount();
    ASSERT_TRUE(RunUntil(&VictoryPopupTest::NoBurstLeft, 240));
    int coinSounds = 0;
    for (const auto& play : recorder.Records())
    {
        coinSounds += play.Clip == "CoinCollected" ? 1 : 0;
    }
    EXPECT_EQ(coinSounds, coins) << "one per coin landing";
    Run(30);
    EXPECT_EQ(Money().DisplayedAmount(), 10);

    // Opened again in the same level (a queued request), then left with a double tap.
    Ui().CloseCurrentPopup();
    ASSERT_TRUE(RunUntil([] { return Ui().CurrentPopup() == nullptr && !UiObject(Path).ActiveSelf(); }));
    // The listener stays registered, so the flag must be cleared or the next wait would end at
    // once on the first opening.
    opened = false;
    Ui().OpenPopupWithName("VictoryPopup");
    ASSERT_TRUE(RunUntil([&opened] { return opened; }, 60));
    Tap(Button());
    Tap(Button());
    EXPECT_EQ(Balance(), 10) << "one level, one payment";

    ASSERT_TRUE(WaitForGameScene());
    EXPECT_EQ(Game::Player::Scripts::Data::PlayerDataController::Instance()->GetSelectedLevelToPlay(),
              LevelId::Level001);
    EXPECT_EQ(Balance(), 10);
    // The listener added at the start is still attached after the scene restart, so clearing the
    // flag is enough.
    opened = false;
    Ui().OpenPopupWithName("VictoryPopup");
    ASSERT_TRUE(RunUntil([&opened] { return opened; }, 60));
    // The 10 coins of the first level plus 15 for this one.
    EXPECT_EQ(Balance(), 25) << "the next level pays its own, larger amount";
    ASSERT_TRUE(RunUntil(&VictoryPopupTest::NoBurstLeft, 240));
    Run(30);
    EXPECT_TRUE(SavedBalanceIs(25));
    EXPECT_EQ(Money().DisplayedAmount(), 25) << "the saved balance is the one shown";
}

TEST_F(VictoryPopupTest, TheWinIsSavedWholeAsThePopupOpensSoQuittingThereNeverPaysTwice)
{
    BootWithSelected("Level000");
    bool opened = false;
    Popup().Opened.Add([&opened] { opened = true; });
    ASSERT_TRUE(PlayConnectionsUntil([this] { return Ui().CurrentPopup() == &Popup(); }));
    ASSERT_TRUE(RunUntil([&opened] { return opened; }, 60));
    // One save holds the coins, the won level and the next selection.
    const std::string saved = Store.GetString("PlayerData", "");
    EXPECT_TRUE(SavedBalanceIs(10)) << saved;
    // The save written at boot had an empty progress list, so this entry can only have come from
    // the win.
    EXPECT_NE(saved.find(R"("levelProgresses":[{"levelName":{"value":"Level000"})"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find(R"("selectedLevelToPlay":{"value":"Level001"})"), std::string::npos) << saved;
    // The button has not been tapped yet: the win is already recorded when the popup has opened.
    EXPECT_EQ(EventCount("missionComplete"), 1);

    // The player quits at the popup (nothing is saved on the way out), starts again and
    // plays on: the next level, and the first level's coins only once.
    TearDown();
    // TearDown unhooked the store, but Store belongs to the fixture and keeps its contents. The
    // steps of BootWithSelected are repeated by hand because calling it would overwrite the save
    // under test with a new one holding no coins.
    OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(&Store);
    GameFixture::SetUp();
    // A new sink replaces the old one, so events from the first run are no longer counted.
    Analytics.emplace();
    App->Boot();
    ASSERT_TRUE(WaitForGameScene());
    // Nothing in this second boot chose a level, so the selection must have been read from the
    // save.
    EXPECT_EQ(Game::Player::Scripts::Data::PlayerDataController::Instance()->GetSelectedLevelToPlay(),
              LevelId::Level001);
    EXPECT_EQ(Balance(), 10);
}

} // namespace
