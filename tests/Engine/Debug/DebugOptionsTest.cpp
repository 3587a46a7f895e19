// The debug panel's command registry, and the panel drawing itself as an overlay when F1 shows it.
#include "Engine/Debug/DebugOptions.h"
#include "Engine/Debug/DebugPanel.h"
#include "Engine/Input/Input.h"
#include "Support/RenderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Engine::Debug::DebugOptions;

class DebugOptionsTest : public ::testing::Test
{
protected:
    // The registry is static and outlives each test, and the commands registered here capture
    // locals of the test body by reference. Clearing it keeps a later test from listing them or
    // running one whose captures are gone.
    void TearDown() override { DebugOptions::Clear(); }
};

TEST_F(DebugOptionsTest, RunsCommandsByCategoryAndNameAndListsCategoriesOnce)
{
    std::vector<std::string> ran;
    DebugOptions::AddCommand("GameCycle", "Reset", [&] { ran.push_back("GameCycle/Reset"); });
    DebugOptions::AddCommand("Cheats", "Coins", [&] { ran.push_back("Cheats/Coins"); });
    DebugOptions::AddCommand("GameCycle", "Win", [&] { ran.push_back("GameCycle/Win"); });
    EXPECT_TRUE(DebugOptions::Run("GameCycle", "Win"));
    EXPECT_TRUE(DebugOptions::Run("Cheats", "Coins"));
    // Both words are registered, but not as a pair: Win belongs to GameCycle, so the lookup must
    // match category and name together.
    EXPECT_FALSE(DebugOptions::Run("Cheats", "Win"));
    EXPECT_EQ(ran, (std::vector<std::string>{"GameCycle/Win", "Cheats/Coins"}));
    // Categories come back in the order of their first command, so GameCycle, added twice, appears
    // once and ahead of Cheats.
    EXPECT_EQ(DebugOptions::Categories(), (std::vector<std::string>{"GameCycle", "Cheats"}));
}

TEST_F(DebugOptionsTest, AddingTheSameCommandAgainReplacesItsActionAndACommandMayRemoveItself)
{
    int first = 0;
    int second = 0;
    DebugOptions::AddCommand("GameCycle", "Reset", [&] { ++first; });
    DebugOptions::AddCommand("GameCycle", "Reset",
                             [&]
                             {
                                 ++second;
                                 // The action removes its own entry while Run is still executing
                                 // it, so running a command must not depend on the entry staying
                                 // registered. The second Run then finds nothing and returns
                                 // false.
                                 DebugOptions::RemoveCommand("GameCycle", "Reset");
                             });
    EXPECT_EQ(DebugOptions::Commands().size(), 1u);
    EXPECT_TRUE(DebugOptions::Run("GameCycle", "Reset"));
    EXPECT_FALSE(DebugOptions::Run("GameCycle", "Reset"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

class DebugPanelTest : public Testing::RenderFixture
{
};

TEST_F(DebugPanelTest, F1ShowsThePanelOverTheFrameAndF1AgainHidesIt)
{
    // Gives the panel a command to list once it is shown.
    DebugOptions::AddCommand("GameCycle", "ResetPreferencesAndQuit", [] {});
    Engine::Debug::DebugPanel panel;
    Renderer->AddOverlay(&panel);
    Run(1);
    EXPECT_EQ(NonBackgroundPixels(), 0);

    App->GetInput().KeyPressed(Engine::Key::F1);
    Run(1);
    App->GetInput().KeyReleased(Engine::Key::F1);
    Run(1); // ImGui sizes a new window on its first frame and shows it from the next
    EXPECT_TRUE(panel.Visible());
    EXPECT_GT(NonBackgroundPixels(), 500);

    App->GetInput().KeyPressed(Engine::Key::F1);
    Run(1);
    App->GetInput().KeyReleased(Engine::Key::F1);
    EXPECT_FALSE(panel.Visible());
    EXPECT_EQ(NonBackgroundPixels(), 0);
    // The renderer was handed the address of a local, so the overlay has to be taken out before
    // the panel goes out of scope.
    Renderer->RemoveOverlay(&panel);
    // This fixture does not share the TearDown above, so the registry is emptied by hand.
    DebugOptions::Clear();
}

} // namespace
