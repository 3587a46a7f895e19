// The HUD's delivery count in the running game: every cup a customer takes moves it on toward
// the level's target and sends a "+1" up from the counter, under the HUD it was given.
#include "Game/UISystem/Scripts/Elements/DeliveryProgress.h"

#include "Engine/UI/Text.h"
#include "Game/CoffeeSystem/Scripts/ExitPosition.h"
#include "Game/UISystem/Scripts/Elements/FloatingTextUiElement.h"
#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{

// Adds nothing to the level fixture; it only gives these tests a suite name of their own.
class DeliveryProgressTest : public Testing::LevelScreensFixture
{
};

TEST_F(DeliveryProgressTest, TheDeliveriesCountTowardTheTargetWithARisingPlusOneOverTheCounter)
{
    BootWithSelected("Level000"); // three deliveries win it
    // Bound once and reread after each delivery, which holds because the level is not reloaded
    // during the test.
    auto& count =
        *UiObject("MainCanvas/Panels/LevelPanel/DeliveryBadge/Count").GetComponent<Engine::UI::Text>();
    EXPECT_EQ(count.GetText(), "SERVED 0/3");
    using Game::UISystem::Scripts::Elements::FloatingTextUiElement;
    auto shownPlusOnes = []
    {
        std::vector<FloatingTextUiElement*> shown;
        for (auto* text : Engine::FindObjectsOfType<FloatingTextUiElement>(false))
        {
            // Filtered by label, so floating texts with other wording are not counted.
            if (text->Label().GetText() == "+1")
            {
                shown.push_back(text);
            }
        }
        return shown;
    };
    // Stops at two because the third delivery would win the level and end the play being observed.
    for (int delivered = 1; delivered <= 2; ++delivered)
    {
        SCOPED_TRACE(delivered);
        ASSERT_TRUE(PlayConnectionsUntil([delivered] { return Delivered() >= delivered; }));
        // One more frame lets the counter and the floating text follow the delivery.
        Run(1);
        EXPECT_EQ(count.GetText(), fmt::format("SERVED {}/3", delivered));
        const auto shown = shownPlusOnes();
        ASSERT_FALSE(shown.empty());
        // Takes the last match as the latest, since the first delivery's text may still be rising
        // when the second appears.
        FloatingTextUiElement& newest = *shown.back();
        EXPECT_EQ(newest.GetTransform().Parent(), &UiObject("MainCanvas/Panels/LevelPanel").GetTransform())
            << "shown under the HUD it was given";
        const glm::vec3 counter =
            Game::UISystem::Scripts::Elements::DeliveryProgress::CounterScreenPosition();
        // Allows 30 units and not an exact match, as the text has already begun to rise by the
        // time it is measured. Depth is left out of the distance.
        EXPECT_LT(glm::distance(glm::vec2(newest.GetTransform().Position()), glm::vec2(counter)), 30.0f)
            << "it starts over the counter";
    }
    const auto exits = Engine::FindObjectsOfType<Game::CoffeeSystem::Scripts::ExitPosition>(false);
    // The position below is compared with one exit, so the level must have exactly one.
    ASSERT_EQ(exits.size(), 1u);
    const glm::vec3 exitOnScreen =
        Engine::Camera::Main()->WorldToScreenPoint(exits.front()->GetTransform().Position());
    const glm::vec3 counter = Game::UISystem::Scripts::Elements::DeliveryProgress::CounterScreenPosition();
    // The position lines up horizontally with the exit to within half a pixel and lies higher on
    // the screen, so it follows the exit in the world and not the count label in the HUD.
    EXPECT_NEAR(counter.x, exitOnScreen.x, 0.5f);
    EXPECT_GT(counter.y, exitOnScreen.y) << "above the counter";
}

} // namespace
