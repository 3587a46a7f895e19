// The sound and vibration switches in the running game, tapped through scripted input:
// each tap flips the controller's setting and the icons with it, the choice lands in the
// preference store, and two taps bring everything back.
#include "Engine/Assets/Template.h"
#include "Engine/Input/Input.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/UI/RectTransform.h"
#include "Game/HapticSystem/Scripts/HapticController.h"
#include "Game/SoundSystem/Scripts/SoundController.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

// Runs one test body against two switches, each given by its component type, its preference key
// and a function that reads the controller's setting. The fixture boots the game on an in-memory
// store, builds a toggle from inline JSON under the panels and remembers its centre. The test taps
// that point and compares the setting, both icons and the stored value after each tap. The store
// has to be in place before the game starts and stay until it has been torn down.
struct Switch
{
    const char* Component;
    const char* PreferenceKey;
    std::function<bool()> Setting;
};

class TogglerTest : public Testing::GameFixture, public ::testing::WithParamInterface<Switch>
{
protected:
    void SetUp() override
    {
        // Installed before the game is set up, so that start-up already reads its preferences from
        // this store.
        OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
        App->Boot();
        Run(2);
        Engine::Transform* panels =
            OrvikUi::Runtime::Scripts::OrvikUIController::Instance()->GetTransform().Find(
                "MainCanvas/Panels");
        ASSERT_NE(panels, nullptr);
        // The "On" and "Off" references name the two child objects below. The "?" type only holds
        // the place for the component under test.
        Engine::Json toggle = Engine::Json::parse(R"({
          "name": "Toggle", "layer": 5,
          "components": [
            { "type": "RectTransform", "sizeDelta": [120, 120] },
            { "type": "Image" },
            { "type": "Button" },
            { "type": "?", "_selfButton": { "ref": "" }, "_enabledIcon": { "ref": "On" }, "_disabledIcon": { "ref": "Off" } }
          ],
          "children": [
            { "name": "On", "layer": 5, "components": [{ "type": "RectTransform" }] },
            { "name": "Off", "layer": 5, "components": [{ "type": "RectTransform" }] }
          ]
        })");
        // Index 3 is the last entry of the components array above; reordering that array means
        // changing this index.
        toggle["components"][3]["type"] = GetParam().Component;
        Toggle =
            &Engine::InstantiateInto(toggle, "", "inline toggle", panels->GetObject().GetScene(), panels);
        // The toggle is 120 by 120, so its centre lies well inside the area that takes taps.
        At = Engine::UI::RectTransform::Of(*Toggle).WorldRect().Center();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the game goes first, then the store it was using.
        GameFixture::TearDown();
        OrvikPlayerDataManager::SetStore(nullptr);
    }
    // Press and release fall in separate frames at the same point, so the input is seen as going
    // down and then up.
    void TapToggle()
    {
        App->GetInput().PointerPressed(0, At);
        Run(1);
        App->GetInput().PointerReleased(0, At);
        Run(1);
    }
    bool IconOn() { return Toggle->GetTransform().Find("On")->GetObject().ActiveSelf(); }
    bool IconOff() { return Toggle->GetTransform().Find("Off")->GetObject().ActiveSelf(); }

    // A fresh fixture object is made for each parameter, so the stored choices of one switch do
    // not reach the other.
    Engine::InMemoryPreferenceStore Store;
    Engine::Object* Toggle = nullptr;
    glm::vec2 At{0.0f};
};

TEST_P(TogglerTest, EachTapFlipsSettingIconsAndStoredChoiceAndTwoTapsRestoreThem)
{
    // The starting value is read, not assumed; every later expectation is this value or its
    // opposite.
    const bool first = GetParam().Setting();
    EXPECT_EQ(IconOn(), first) << "icons mirror the setting on becoming active";
    EXPECT_EQ(IconOff(), !first);

    TapToggle();
    EXPECT_EQ(GetParam().Setting(), !first);
    EXPECT_EQ(IconOn(), !first);
    EXPECT_EQ(IconOff(), first);
    // The fallback is the opposite of the expected value, so a key that was never written would
    // fail the check.
    EXPECT_EQ(OrvikPlayerDataManager::GetBooleanPlayerPref(GetParam().PreferenceKey, first), !first);

    TapToggle();
    EXPECT_EQ(GetParam().Setting(), first);
    EXPECT_EQ(IconOn(), first);
    EXPECT_EQ(IconOff(), !first);
    EXPECT_EQ(OrvikPlayerDataManager::GetBooleanPlayerPref(GetParam().PreferenceKey, !first), first)
        << "the choice is in the store";
}

INSTANTIATE_TEST_SUITE_P(
    Switches, TogglerTest,
    ::testing::Values(
        Switch{"ToggleSoundEffectsButton", "orvik_sound_effects_enabled",
               [] {
                   // Looked up at call time: the parameters are built before the game boots and
                   // creates the controller.
                   return Game::SoundSystem::Controllers::SoundController::Instance()->SoundsEffectsEnabled();
               }},
        Switch{"ToggleVibrationEffectsButton", "orvik_haptic_enabled",
               []
               { return Game::HapticSystem::Controllers::HapticController::Instance()->HapticEnabled(); }}),
    [](const ::testing::TestParamInfo<Switch>& switchInfo)
    { return std::string(switchInfo.param.Component); });

} // namespace
