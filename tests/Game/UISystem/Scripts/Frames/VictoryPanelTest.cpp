// The victory panel runs the continue action it was opened with, once, after its opening;
// opened by name without ever having been given one, its button only closes it.
#include "Game/UISystem/Scripts/Frames/VictoryPanel.h"

#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"
#include "Game/UISystem/Scripts/Parameters/VictoryPanelParameters.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Game::UISystem::Scripts::Frames::VictoryPanel;
using Game::UISystem::Scripts::Parameters::VictoryPanelParameters;

// Boots the real game in each test and finds the panel and its button by UI path at every call.
// Taps go through the input system, so the tests see how the panel takes a press while opening,
// standing open or closing.
class VictoryPanelTest : public Testing::LevelScreensFixture
{
protected:
    static constexpr const char* Path = "MainCanvas/Popups/VictoryPanel";
    Engine::Object& Button() { return UiObject(std::string(Path) + "/Window/NextButton"); }
    VictoryPanel& Panel() { return *UiObject(Path).GetComponent<VictoryPanel>(); }
    // Both halves must hold: no popup is current, and the panel's own object is switched off.
    bool Closed() { return Ui().CurrentPopup() == nullptr && !Panel().GetObject().ActiveSelf(); }
};

TEST_F(VictoryPanelTest, RunsItsContinueActionOnceAfterItsOpening)
{
    BootWithSelected("Level000");
    int continued = 0;
    Ui().OpenPopupWithParameters(
        std::make_shared<const VictoryPanelParameters>([&continued] { ++continued; }));
    // No name was passed, so the parameters object alone has to lead the controller to this panel.
    ASSERT_EQ(Ui().CurrentPopup(), &Panel());
    Run(2);
    Tap(Button());
    EXPECT_EQ(continued, 0) << "tapped during the opening";
    Run(30);
    Tap(Button());
    Tap(Button());
    EXPECT_EQ(continued, 1);
    ASSERT_TRUE(RunUntil([this] { return Closed(); }, 60));

    // The action given above only counts, so an ended level here would be the panel's own doing.
    EXPECT_FALSE(LevelManager::Instance()->HasLevelEnded());
}

TEST_F(VictoryPanelTest, WithoutItsParametersTheButtonOnlyCloses)
{
    BootWithSelected("Level000");
    Ui().OpenPopupWithName("VictoryPanel");
    Run(30);
    Tap(Button());
    ASSERT_TRUE(RunUntil([this] { return Closed(); }, 60));
    EXPECT_FALSE(LevelManager::Instance()->HasLevelEnded());
    EXPECT_EQ(EventCount("missionComplete"), 0);
}

} // namespace
