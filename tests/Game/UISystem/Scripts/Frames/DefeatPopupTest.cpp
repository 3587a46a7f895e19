// The defeat popup in the running game: its button works once the popup has opened, and
// ends the level as failed, which replays the same level.
#include "Game/UISystem/Scripts/Frames/DefeatPopup.h"

#include "Engine/Core/Time.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/UISystem/Scripts/Elements/ButtonAddOn.h"
#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"

#include <gtest/gtest.h>

namespace
{

using Game::Scripts::Level::LevelId;
using Game::UISystem::Scripts::Elements::ButtonAddOn;
using Game::UISystem::Scripts::Frames::DefeatPopup;

// Boots a level, brings up the defeat popup and checks when its button takes effect and what it
// leads to. One test opens the popup directly and taps through to the replay; the other waits for
// a real crash to bring it up and measures the delay and the layout. Both listen to the popup's
// Opened event to know when the opening is over, and event counts show how often the level was
// reported as failed.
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
    // Two frames in, the opening still runs, so this tap must have no effect.
    Tap(button);
    EXPECT_EQ(EventCount("missionFailed"), 0) << "tapped during the opening";

    ASSERT_TRUE(RunUntil([&opened] { return opened; }, 60));
    // This reference turns false once the manager is destroyed, which is how the wait below
    // notices the reload.
    const Engine::Ref<LevelManager> before = LevelManager::Instance();
    Tap(button);
    // The second tap must not report another failure: the first one has already made the button
    // non-interactable.
    Tap(button);
    EXPECT_EQ(EventCount("missionFailed"), 1);
    EXPECT_EQ(EventCount("missionComplete"), 0);
    EXPECT_FALSE(button.GetComponent<ButtonAddOn>()->Interactable());

    // Waiting for an instance alone would succeed at once with the old manager, so the old one
    // must be gone too.
    ASSERT_TRUE(RunUntil([&before] { return !before && LevelManager::Instance(); }));
    ASSERT_TRUE(WaitForGameScene());
    EXPECT_EQ(Game::Player::Scripts::Data::PlayerDataController::Instance()->GetSelectedLevelToPlay(),
              LevelId::Level002);
    EXPECT_EQ(Ui().CurrentPopup(), nullptr);
    EXPECT_TRUE(RunUntil([&popup] { return !popup.GetObject().ActiveSelf(); }, 60))
        << "closed after its animation";
}

TEST_F(DefeatPopupTest, ACrashIsShownFirstAndThePopupLeavesItInView)
{
    // The first level played as authored and left alone runs into a crash.
    Seed = 7;
    BootWithSelected("Level000");
    auto& popup = *UiObject("MainCanvas/Popups/DefeatPopup").GetComponent<DefeatPopup>();
    bool opened = false;
    popup.Opened.Add([&opened] { opened = true; });
    // Collects the cups anew on each call, skipping empty entries, so it can serve both as a wait
    // condition and for the final checks.
    const auto crashed = []
    {
        std::vector<Game::CoffeeSystem::Scripts::Coffee*> cups;
        for (const auto& cup : Game::CoffeeSystem::Scripts::CoffeeManager::Instance()->Coffees())
        {
            if (cup && cup->HasCrashed())
            {
                cups.push_back(cup.Get());
            }
        }
        return cups;
    };
    // Up to 3600 frames, a minute of play, for the untouched level to reach its crash.
    ASSERT_TRUE(RunUntil([&crashed] { return !crashed().empty(); }, 60 * 60));
    const double crashTime = Engine::Time::Elapsed();
    // The 120 frames only bound the wait; the accepted delay is the narrower 0.5 to 1.2 s below.
    ASSERT_TRUE(RunUntil([&opened] { return opened; }, 120));
    EXPECT_GT(Engine::Time::Elapsed() - crashTime, 0.5) << "a beat to see the crash";
    EXPECT_LT(Engine::Time::Elapsed() - crashTime, 1.2);

    const Engine::UI::UiRect window =
        Engine::UI::RectTransform::Of(UiObject("MainCanvas/Popups/DefeatPopup/Window")).WorldRect();
    // A crash involves a pair of cups, and both have to stay visible.
    ASSERT_EQ(crashed().size(), 2u);
    for (auto* cup : crashed())
    {
        // The cup's world position is projected to the screen so that it can be compared with the
        // window's rectangle.
        const glm::vec3 at = Engine::Camera::Main()->WorldToScreenPoint(cup->GetTransform().Position());
        EXPECT_FALSE(window.Contains(glm::vec2(at))) << "the crashed cup is in view beside the popup";
    }
}

} // namespace
