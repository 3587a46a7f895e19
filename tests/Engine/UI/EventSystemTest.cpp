/*
 * Drives the event system with simulated presses, releases and touches and checks which object
 * receives them. The fixture puts one button on the canvas and counts its clicks, and each test
 * changes what lies over, under or above it in the hierarchy. A press is ray-cast to the top-most
 * target, handed up to the nearest object that handles it, and becomes a click when the release
 * lands on the same object. The ray casts are also queried directly for their order, and disabling
 * the event system is shown to stop both.
 */
#include "Support/UiFixture.h"

#include "Engine/UI/Button.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/EventTrigger.h"
#include "Engine/UI/Image.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace Engine::UI;

class EventSystemTest : public Testing::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // On the 540x960 screen the button spans (170, 540) to (370, 620), the bounds behind the
        // tap positions in the tests.
        ButtonObject = &AddElement("Play", {0.0f, 100.0f}, {200.0f, 80.0f});
        ButtonObject->AddComponent<Image>();
        PlayButton = &ButtonObject->AddComponent<Button>();
        PlayButton->OnClick.AddListener([this] { ++Clicks; });
        Run(1);
    }

    Engine::Object* ButtonObject = nullptr;
    Button* PlayButton = nullptr;
    int Clicks = 0;
};

TEST_F(EventSystemTest, PressAndReleaseOnAButtonClicksItOnce)
{
    const glm::vec2 centre = ScreenCentre(*ButtonObject);
    EXPECT_EQ(centre, glm::vec2(270.0f, 580.0f)); // 100 units above the screen's centre, y up

    Press(centre);
    EXPECT_TRUE(PlayButton->IsPressed());
    EXPECT_EQ(Clicks, 0);
    Release(centre + glm::vec2(20.0f, -10.0f)); // still on the button
    EXPECT_EQ(Clicks, 1);
    EXPECT_FALSE(PlayButton->IsPressed());
    // Further frames without input must not repeat the click.
    Run(3);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(EventSystemTest, ReleaseAwayFromThePressedButtonDoesNotClick)
{
    Press(ScreenCentre(*ButtonObject));
    // Far below the button, whose lower edge is at y 540. The release still ends the pressed
    // state, though it makes no click.
    Release({270.0f, 200.0f});
    EXPECT_EQ(Clicks, 0);
    EXPECT_FALSE(PlayButton->IsPressed());
}

TEST_F(EventSystemTest, PressOutsideAndReleaseOnTheButtonDoesNotClick)
{
    // Nothing lies under the press, so there is no pressed object for the release to match.
    Press({270.0f, 200.0f});
    Release(ScreenCentre(*ButtonObject));
    EXPECT_EQ(Clicks, 0);
}

TEST_F(EventSystemTest, NonInteractableButtonsCallNothing)
{
    PlayButton->SetInteractable(false);
    Tap(ScreenCentre(*ButtonObject));
    EXPECT_EQ(Clicks, 0);

    // A group above can lock it as well, and unlock it again.
    PlayButton->SetInteractable(true);
    // The group sits on the canvas's object, above the button. The button's own flag is true
    // again, so a tap is now refused by the group alone: both must allow it.
    auto& group = Root->GetObject().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    Tap(ScreenCentre(*ButtonObject));
    EXPECT_EQ(Clicks, 0);
    group.SetInteractable(true);
    Tap(ScreenCentre(*ButtonObject));
    // One click in all, so the two refused taps were dropped and not saved up for the unlocking.
    EXPECT_EQ(Clicks, 1);
}

TEST_F(EventSystemTest, DisabledTintGoesOnTheTargetImage)
{
    auto* image = ButtonObject->GetComponent<Image>();
    PlayButton->SetInteractable(false);
    // The disabled state shows as a fainter tint, the pressed state below as a darker one. Both
    // must return to exactly white, or tints would pile up over repeated changes.
    EXPECT_LT(image->Tint().a, 1.0f);
    PlayButton->SetInteractable(true);
    EXPECT_EQ(image->Tint(), glm::vec4(1.0f));
    Press(ScreenCentre(*ButtonObject));
    EXPECT_LT(image->Tint().r, 1.0f);
    Release(ScreenCentre(*ButtonObject));
    EXPECT_EQ(image->Tint(), glm::vec4(1.0f));
}

TEST_F(EventSystemTest, ARaycastTargetImageAboveTheButtonTakesThePress)
{
    // A sibling of the button added after it, so it is drawn on top. It covers (240, 550) to (300,
    // 610), the button's middle but not its sides. As it is no child of the button, a press it
    // takes does not travel on to the button.
    Engine::Object& cover = AddElement("Cover", {0.0f, 100.0f}, {60.0f, 60.0f});
    auto& coverImage = cover.AddComponent<Image>();
    auto& trigger = cover.AddComponent<EventTrigger>();
    int coverDowns = 0;
    trigger.Add(EventTriggerType::PointerDown, [&](PointerEventData&) { ++coverDowns; });

    Tap(ScreenCentre(*ButtonObject));
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(coverDowns, 1);

    // Off the cover the button still works; and a cover that is no target lets presses through.
    Tap(ScreenCentre(*ButtonObject) + glm::vec2(80.0f, 0.0f));
    // The tap was at x 350, beyond the cover's edge at 300 and within the button's at 370.
    EXPECT_EQ(Clicks, 1);
    coverImage.SetRaycastTarget(false);
    Tap(ScreenCentre(*ButtonObject));
    EXPECT_EQ(Clicks, 2);
    // Still the one press from before, so the cover heard nothing once it stopped being a target.
    EXPECT_EQ(coverDowns, 1);
}

TEST_F(EventSystemTest, PressOnAChildGoesToTheNearestHandlerAbove)
{
    Engine::Object& label = AddElement("Label", {0.0f, 0.0f}, {100.0f, 30.0f}, ButtonObject);
    label.AddComponent<Image>(); // no handler of its own
    // The ray cast hits the label's image, which is in front; the press then climbs to the parent,
    // where the button handles it.
    Tap(ScreenCentre(label));
    EXPECT_EQ(Clicks, 1);
}

TEST_F(EventSystemTest, EventTriggerHearsDownUpAndClickInOrder)
{
    auto& trigger = ButtonObject->AddComponent<EventTrigger>();
    std::vector<EventTriggerType> heard;
    for (auto type :
         {EventTriggerType::PointerDown, EventTriggerType::PointerUp, EventTriggerType::PointerClick})
    {
        // The type is captured by value because the loop variable is gone by the time the events
        // arrive, while the list must be shared by reference.
        trigger.Add(type, [&heard, type](PointerEventData&) { heard.push_back(type); });
    }
    Press(ScreenCentre(*ButtonObject));
    Release({10.0f, 10.0f}); // up goes to the pressed object even off it, but no click
    Tap(ScreenCentre(*ButtonObject));
    // The first press and release give down and up, the tap gives down, up and click. The position
    // of the single click shows that it follows its own release.
    EXPECT_EQ(heard, (std::vector{EventTriggerType::PointerDown, EventTriggerType::PointerUp,
                                  EventTriggerType::PointerDown, EventTriggerType::PointerUp,
                                  EventTriggerType::PointerClick}));
}

TEST_F(EventSystemTest, TouchesPressAndClickLikeThePointer)
{
    auto& input = App->GetInput();
    const glm::vec2 centre = ScreenCentre(*ButtonObject);
    // The platform reports a finger as touch and as pointer button; the click must come once.
    input.TouchChanged(3, centre, Engine::TouchPhase::Began);
    // Reported before the frame runs, so the same frame sees the touch and the pointer press
    // together.
    input.PointerPressed(0, centre);
    Run(1);
    input.TouchChanged(3, centre, Engine::TouchPhase::Ended);
    input.PointerReleased(0, centre);
    // The second frame gives a doubled click time to show itself.
    Run(2);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(EventSystemTest, RaycastAllListsEveryHitTopMostFirstWithTheUiLayer)
{
    Engine::Object& cover = AddElement("Cover", {0.0f, 100.0f}, {60.0f, 60.0f});
    cover.AddComponent<Image>();
    Engine::Object& child = AddElement("Icon", {0.0f, 0.0f}, {40.0f, 40.0f}, ButtonObject);
    child.AddComponent<Image>();
    Engine::Object& background = AddElement("Background", {0.0f, 0.0f}, {540.0f, 960.0f});
    background.AddComponent<Image>();
    background.GetTransform().SetParent(&Root->GetObject().GetTransform());
    // Move the background first in the hierarchy so it draws under everything.
    Engine::Object& backdropCanvas = Engine::Object::Create("Backdrop");
    backdropCanvas.SetLayer(UiLayer);
    auto& lowCanvas = backdropCanvas.AddComponent<Canvas>();
    // The other canvas is expected in front of this one, so everything on this canvas must be
    // listed after its hits.
    lowCanvas.SetSortOrder(-1);
    background.GetTransform().SetParent(&backdropCanvas.GetTransform(), false);
    // At position zero the 540x960 image covers the whole screen, which makes it the one hit at
    // (5, 5) later.
    Engine::UI::RectTransform::Of(background).SetAnchoredPosition({0.0f, 0.0f});
    Engine::Object& hidden = AddElement("NotATarget", {0.0f, 100.0f}, {300.0f, 300.0f});
    // Drawn over the button and covering its centre, yet missing from the expected names because
    // it is not a target.
    hidden.AddComponent<Image>().SetRaycastTarget(false);

    std::vector<RaycastResult> hits;
    Events->RaycastAll(ScreenCentre(*ButtonObject), hits);
    std::vector<std::string> names;
    for (const RaycastResult& hit : hits)
    {
        names.push_back(hit.HitObject->Name());
        EXPECT_EQ(hit.Layer, UiLayer);
    }
    // Cover was added after Play and so lies over it and its subtree. Icon is a child of Play and
    // is drawn after it. Background is on the lower canvas and comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"Cover", "Icon", "Play", "Background"}));

    Events->RaycastAll({5.0f, 5.0f}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].HitObject, &background);

    // A group that does not block ray casts hides its subtree from them.
    ButtonObject->AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    Events->RaycastAll(ScreenCentre(*ButtonObject), hits);
    // The group on Play removes Icon as well, since it applies to everything below it.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].HitObject, &cover);
    EXPECT_EQ(hits[1].HitObject, &background);
}

TEST_F(EventSystemTest, CurrentIsTheEnabledSystem)
{
    EXPECT_EQ(EventSystem::Current(), Events);
    // With no enabled system there is no current one, and the tap below reaches nobody even though
    // the button itself is unchanged.
    Events->SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), nullptr);
    Tap(ScreenCentre(*ButtonObject));
    EXPECT_EQ(Clicks, 0);
    Events->SetEnabled(true);
    EXPECT_EQ(EventSystem::Current(), Events);
}

// The same event system object answers through the engine's UiRaycaster interface, with a hit type
// of its own, and appears and disappears there as it is enabled and disabled.
TEST_F(EventSystemTest, TheEnabledEventSystemAnswersInputCodesUiQueries)
{
    ASSERT_EQ(Engine::UiRaycaster::Current(), Events);
    std::vector<Engine::UiRaycastHit> hits;
    Engine::UiRaycaster::Current()->RaycastAll(ScreenCentre(*ButtonObject), hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().HitObject, ButtonObject);
    EXPECT_EQ(hits.front().Layer, UiLayer);
    // Emptied first, so that the check below is about the miss at (1, 1) and not about hits left
    // from the first query.
    hits.clear();
    Engine::UiRaycaster::Current()->RaycastAll({1.0f, 1.0f}, hits);
    EXPECT_TRUE(hits.empty());

    Events->SetEnabled(false);
    EXPECT_EQ(Engine::UiRaycaster::Current(), nullptr);
    Events->SetEnabled(true);
    EXPECT_EQ(Engine::UiRaycaster::Current(), Events);
}

} // namespace
