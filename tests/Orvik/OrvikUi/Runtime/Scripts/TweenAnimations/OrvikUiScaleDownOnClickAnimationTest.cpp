// The press pulse through scripted pointer input: down toward 0.95, then back up past 1
// and settling at exactly 1, with no jump when the release comes early.
#include "Orvik/OrvikUi/Runtime/Scripts/TweenAnimations/OrvikUiScaleDownOnClickAnimation.h"
#include "Engine/UI/Image.h"
#include "Support/UiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using OrvikUi::Runtime::Scripts::TweenAnimations::OrvikUiScaleDownOnClickAnimation;

class OrvikUiScaleDownOnClickAnimationTest : public Testing::UiFixture
{
};

// Four 10 ms frames leave the dip unfinished, so the release interrupts it and the rise has to
// take over from a partial scale.
TEST_F(OrvikUiScaleDownOnClickAnimationTest, AQuickPressDipsThenOvershootsAndEndsAtExactlyOne)
{
    Engine::Object& element = AddElement("Element", {0.0f, 0.0f}, {200.0f, 100.0f});
    element.AddComponent<Engine::UI::Image>();
    element.AddComponent<OrvikUiScaleDownOnClickAnimation>();
    const glm::vec2 at = ScreenCentre(element);
    auto scale = [&] { return element.GetTransform().LocalScale(); };

    App->GetInput().PointerPressed(0, at);
    Run(4, 0.01f);
    const float lowest = scale().x;
    EXPECT_LT(lowest, 1.0f);
    EXPECT_GT(lowest, 0.95f) << "released before reaching 0.95";
    EXPECT_EQ(scale().x, scale().y) << "uniform";

    App->GetInput().PointerReleased(0, at);
    Run(1, 0.01f);
    // The 0.002 slack tolerates a tiny further dip in this first frame but not a visible snap
    // downwards.
    EXPECT_GE(scale().x, lowest - 0.002f) << "the rise starts from where the dip was";
    // The overshoot lasts only part of the rise, so the scale is sampled after every frame and the
    // maximum kept.
    float highest = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        Run(1, 0.01f);
        highest = std::max(highest, scale().x);
    }
    EXPECT_GT(highest, 1.0f) << "a slight overshoot";
    EXPECT_LT(highest, 1.02f);
    // Exact equality means the rise must land on 1 and not merely approach it; no tween may
    // outlive it.
    EXPECT_EQ(scale(), glm::vec3(1.0f));
    EXPECT_EQ(App->Tweens().ActiveCount(), 0);
}

} // namespace
