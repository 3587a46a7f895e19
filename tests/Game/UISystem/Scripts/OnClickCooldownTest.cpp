// The click cool-down through scripted taps on a 0.25 s clock (exact in binary): pressable
// on the first frame whatever the authored state, unpressable from a click at 10.0 s until
// the first frame at or after 11.0 s, and frozen while the game is paused.
#include "Game/UISystem/Scripts/OnClickCooldown.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Support/UiFixture.h"

#include <gtest/gtest.h>

namespace
{

class OnClickCooldownTest : public Testing::UiFixture
{
protected:
    static constexpr float Step = 0.25f;

    void SetUp() override
    {
        UiFixture::SetUp();
        Engine::Object& object = AddElement("Button", {0.0f, 0.0f}, {200.0f, 100.0f});
        object.AddComponent<Engine::UI::Image>();
        Target = &object.AddComponent<Engine::UI::Button>();
        Target->SetInteractable(false);
        object.AddComponent<Game::UISystem::Scripts::OnClickCooldown>();
        Target->OnClick.AddListener([this] { ++Clicks; });
        At = ScreenCentre(object);
    }
    void TearDown() override
    {
        Engine::Time::SetTimeScale(1.0f);
        UiFixture::TearDown();
    }
    // Press in one frame, release (and click) in the next.
    void TapButton()
    {
        App->GetInput().PointerPressed(0, At);
        Run(1, Step);
        App->GetInput().PointerReleased(0, At);
        Run(1, Step);
    }

    Engine::UI::Button* Target = nullptr;
    glm::vec2 At{0.0f};
    int Clicks = 0;
};

TEST_F(OnClickCooldownTest, AClickAtTenSecondsLocksTheButtonUntilTheFirstFrameAtOrAfterEleven)
{
    Run(1, Step);
    EXPECT_TRUE(Target->Interactable()) << "the first frame frees it, authored state or not";
    Run(37, Step); // 9.5 s
    TapButton();   // released and clicked in the frame at 10.0 s
    ASSERT_DOUBLE_EQ(Engine::Time::Elapsed(), 10.0);
    EXPECT_EQ(Clicks, 1);
    EXPECT_FALSE(Target->Interactable());

    TapButton(); // 10.5 s: ignored
    EXPECT_EQ(Clicks, 1);
    Run(1, Step); // 10.75 s
    EXPECT_FALSE(Target->Interactable());
    Run(1, Step); // 11.0 s
    EXPECT_TRUE(Target->Interactable());
    TapButton();
    EXPECT_EQ(Clicks, 2);
}

TEST_F(OnClickCooldownTest, TheCooldownDoesNotRunWhileTheGameIsPaused)
{
    Run(1, Step);
    TapButton();
    Engine::Time::SetTimeScale(0.0f);
    Run(40, Step);
    EXPECT_FALSE(Target->Interactable());
    Engine::Time::SetTimeScale(1.0f);
    Run(4, Step);
    EXPECT_TRUE(Target->Interactable());
}

} // namespace
