/*
 * Checks that clearing an event drops the listeners code added while running and keeps the
 * persistent ones, first on a bare UiEvent and then through taps on a Button. The event tests log
 * or sum what Invoke calls. The button tests build objects on the fixture's canvas, add both kinds
 * of listener, call RemoveAllListeners and then tap, so a surviving persistent call shows as a
 * deactivated object and a removed one as a counter still at zero.
 */
#include "Support/UiFixture.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/Template.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/UiEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Engine::UI;

TEST(UiEventTest, RemoveAllListenersDropsOnlyRunTimeOnes)
{
    UiEvent<> event;
    std::vector<std::string> calls;
    event.AddPersistentListener([&] { calls.push_back("authored"); });
    event.AddListener([&] { calls.push_back("runtime 1"); });
    const auto handle = event.AddListener([&] { calls.push_back("runtime 2"); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"authored", "runtime 1", "runtime 2"}));

    EXPECT_TRUE(event.RemoveListener(handle));
    // A handle works for one removal; using it again reports false and leaves the other listeners
    // alone.
    EXPECT_FALSE(event.RemoveListener(handle));
    event.RemoveAllListeners();
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"authored"}));
    EXPECT_EQ(event.PersistentListenerCount(), 1);
    EXPECT_EQ(event.RuntimeListenerCount(), 0);
}

TEST(UiEventTest, ListenersAddedDuringInvokeRunNextTime)
{
    UiEvent<int> event;
    int sum = 0;
    event.AddListener(
        [&](int value)
        {
            sum += value;
            // Each run of the outer listener adds one more inner listener while the event is still
            // calling its list. The new one must wait for the next Invoke.
            event.AddListener([&](int more) { sum += more * 10; });
        });
    event.Invoke(1);
    EXPECT_EQ(sum, 1);
    event.Invoke(2);
    // The outer listener adds 2 and the inner one from the first Invoke adds 2 * 10. The inner one
    // added during this call stays silent, or the sum would be 43.
    EXPECT_EQ(sum, 1 + 2 + 20);
}

class ButtonTest : public Testing::UiFixture
{
};

TEST_F(ButtonTest, AuthoredClickCallsSurviveRemovingRunTimeListeners)
{
    Engine::Object& popup = AddElement("Popup", {0.0f, -200.0f}, {100.0f, 100.0f});
    Engine::Object& close = AddElement("Close", {0.0f, 0.0f}, {100.0f, 100.0f});
    close.AddComponent<Image>();
    auto& button = close.AddComponent<Button>();
    button.OnClick.AddPersistentListener([&] { popup.SetActive(false); });
    int runtimeClicks = 0;
    button.OnClick.AddListener([&] { ++runtimeClicks; });
    button.OnClick.RemoveAllListeners();
    Run(1);

    Tap(ScreenCentre(close));
    EXPECT_FALSE(popup.ActiveSelf());
    EXPECT_EQ(runtimeClicks, 0);
}

TEST_F(ButtonTest, TemplateAuthoredButtonRunsItsClickCallAndKeepsItOverRemoveAll)
{
    Engine::Object& dialog = Engine::Instantiate(App->Assets().GetTemplate("Prefabs/UI/Dialog"),
                                                 &Root->GetObject().GetTransform());
    Run(1);
    Engine::Object& ok = dialog.GetTransform().Find("Ok")->GetObject();
    Engine::Object& body = dialog.GetTransform().Find("Body")->GetObject();
    auto* button = ok.GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->TargetGraphic(), ok.GetComponent<Image>());
    EXPECT_EQ(ok.GetComponent<Image>()->Type(), ImageType::Sliced);
    // Anchored to the dialog's bottom centre: the dialog is the 540x960 screen less 20 on each side.
    EXPECT_EQ(RectTransform::Of(ok).WorldRect().Min, glm::vec2(210.0f, 30.0f));

    int runtimeClicks = 0;
    button->OnClick.AddListener([&] { ++runtimeClicks; });
    button->OnClick.RemoveAllListeners();
    Tap(ScreenCentre(ok));
    EXPECT_FALSE(body.ActiveSelf());
    EXPECT_EQ(runtimeClicks, 0);
}

} // namespace
