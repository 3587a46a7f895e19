// The settings popup in the running game holds game time still: a crash that was half a
// second away waits out the whole time the popup is open and happens half a second after it
// closes; the window losing focus pauses the same way, behind the popup.
#include "Game/UISystem/Scripts/Frames/SettingsPopup.h"

#include "Engine/Core/Time.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"
#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"

#include <gtest/gtest.h>

namespace
{

using Game::CoffeeSystem::Scripts::Coffee;
using Game::CoffeeSystem::Scripts::CoffeeManager;

class SettingsPopupTest : public Testing::LevelScreensFixture
{
protected:
    static constexpr const char* Path = "MainCanvas/Popups/SettingsPopup";

    // The first level played as authored with nobody tapping, from the same random state.
    void BootUntouchedFirstLevel()
    {
        Seed = 7;
        BootWithSelected("Level000");
    }
    static bool Crashed()
    {
        for (const auto& cup : CoffeeManager::Instance()->Coffees())
        {
            if (cup && cup->HasCrashed())
            {
                return true;
            }
        }
        return false;
    }
    static std::vector<glm::vec3> CupPositions()
    {
        std::vector<glm::vec3> positions;
        for (const auto& cup : CoffeeManager::Instance()->Coffees())
        {
            positions.push_back(cup ? cup->GetTransform().Position() : glm::vec3(0.0f));
        }
        return positions;
    }
    bool SettingsOpen() const
    {
        return Ui().CurrentPopup() != nullptr && Ui().CurrentPopup()->ContextKey() == "SettingsPopup";
    }
};

TEST_F(SettingsPopupTest, OpenForHalfAMinuteItHoldsACrashHalfASecondAwayUntilItCloses)
{
    // Where the untouched level first crashes, in frames from boot.
    BootUntouchedFirstLevel();
    int crashFrame = 0;
    while (!Crashed() && crashFrame < 60 * 60)
    {
        Run(1);
        ++crashFrame;
    }
    ASSERT_TRUE(Crashed()) << "the untouched level loses within a minute";
    TearDown();

    BootUntouchedFirstLevel();
    Run(crashFrame - 30);
    ASSERT_FALSE(Crashed());
    Tap(UiObject("MainCanvas/Panels/LevelPanel/SettingsButton"));
    ASSERT_TRUE(SettingsOpen());
    const std::vector<glm::vec3> before = CupPositions();
    const double gameTime = Engine::Time::Elapsed();
    Run(60 * 30);
    EXPECT_FALSE(Crashed()) << "nothing happens behind the popup";
    EXPECT_EQ(CupPositions(), before) << "no cup moved or spawned";
    EXPECT_EQ(Engine::Time::Elapsed(), gameTime);
    EXPECT_EQ(CoffeeManager::Instance()->LevelEndRequest(), "");

    Tap(UiObject(std::string(Path) + "/Window/CloseButton"));
    EXPECT_FALSE(Crashed());
    ASSERT_TRUE(RunUntil(&SettingsPopupTest::Crashed, 60));
    const double afterClosing = Engine::Time::Elapsed() - gameTime;
    EXPECT_NEAR(afterClosing, 0.5, 0.1) << "the game went on exactly where it stood";
}

TEST_F(SettingsPopupTest, LosingFocusPausesTheGameBehindTheSettingsPopup)
{
    BootUntouchedFirstLevel();
    Run(60 * 2);
    App->GetInput().FocusLost();
    Run(2);
    EXPECT_TRUE(SettingsOpen());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    const double gameTime = Engine::Time::Elapsed();
    Run(60 * 5);
    EXPECT_EQ(Engine::Time::Elapsed(), gameTime);
    // The popup's own buttons still feel alive: a press springs back on unscaled time.
    Engine::Object& toggle = UiObject(std::string(Path) + "/Window/Sound/Toggle");
    App->GetInput().PointerPressed(0, Engine::UI::RectTransform::Of(toggle).WorldRect().Center());
    Run(10);
    EXPECT_LT(toggle.GetTransform().LocalScale().x, 0.99f) << "pressed down";
    App->GetInput().PointerReleased(0, Engine::UI::RectTransform::Of(toggle).WorldRect().Center());
    Run(30);
    EXPECT_FLOAT_EQ(toggle.GetTransform().LocalScale().x, 1.0f) << "and back up, with the game paused";
    Tap(toggle); // the sound back on
    EXPECT_EQ(Engine::Time::Elapsed(), gameTime);
    // A second loss of focus while paused opens nothing more.
    App->GetInput().FocusLost();
    Run(2);
    EXPECT_EQ(Ui().QueuedPopupCount(), 0);

    Tap(UiObject(std::string(Path) + "/Window/CloseButton"));
    Run(30);
    EXPECT_FALSE(SettingsOpen());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_GT(Engine::Time::Elapsed(), gameTime);
}

} // namespace
