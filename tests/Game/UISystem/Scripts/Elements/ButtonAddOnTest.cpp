// The button add-on in the running game (real sound content, in-memory preferences):
// the inner graphic drops to its pressed height and back with the two button sounds, and
// a button that is not interactable neither moves nor sounds.
#include "Game/UISystem/Scripts/Elements/ButtonAddOn.h"
#include "Engine/Assets/Template.h"
#include "Engine/Audio/AudioPlayRecorder.h"
#include "Engine/Input/Input.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RectTransform.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

// Boots the real game, then builds one small button from inline JSON under the live canvas and
// drives it with pointer events. The outer object takes the input while its child Face is the part
// that moves, so the tests read Face's anchored position and the list of recorded clips. Press and
// Release each run a frame, so their effects can be checked as soon as they return.
class ButtonAddOnTest : public Testing::GameFixture
{
protected:
    void SetUp() override
    {
        // Set before the boot so that the sound toggle comes from an empty store and not from the
        // machine's own preferences.
        OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
        // Built before the boot, so it also catches anything played while starting. The exact clip
        // lists in the tests therefore rely on a boot that plays nothing.
        Recorder.emplace();
        App->Boot();
        Run(2);
        Engine::Transform* panels =
            OrvikUi::Runtime::Scripts::OrvikUIController::Instance()->GetTransform().Find(
                "MainCanvas/Panels");
        // The panels are dereferenced below as the parent of the new button, so a missing one has
        // to stop the setup here.
        ASSERT_NE(panels, nullptr);
        // Face rests at (3, 6) and its pressed height is -8. The x of 3 is there to show that a
        // press changes only y. Face does not take raycasts, so the pointer always meets the outer
        // image.
        const Engine::Json button = Engine::Json::parse(R"({
          "name": "PlayButton", "layer": 5,
          "components": [
            { "type": "RectTransform", "sizeDelta": [200, 100] },
            { "type": "Image" },
            { "type": "Button" },
            { "type": "EventTrigger" },
            { "type": "ButtonAddOn", "_button": { "ref": "" }, "_buttonInnerObject": { "ref": "Face" },
              "_buttonInnerObjectPressedYPosition": -8, "_eventTrigger": { "ref": "" } }
          ],
          "children": [
            { "name": "Face", "layer": 5,
              "components": [{ "type": "RectTransform", "anchoredPosition": [3, 6], "sizeDelta": [180, 80] },
                             { "type": "Image", "raycastTarget": false }] }
          ]
        })");
        // Placed under the existing panels so that the button belongs to a running canvas and
        // receives pointer input like any other.
        Object =
            &Engine::InstantiateInto(button, "", "inline button", panels->GetObject().GetScene(), panels);
        Face = &Engine::UI::RectTransform::Of(Object->GetTransform().Find("Face")->GetObject());
        Target = Object->GetComponent<Engine::UI::Button>();
        // Can be kept for the whole test because a press moves Face and not the outer object.
        At = Engine::UI::RectTransform::Of(*Object).WorldRect().Center();
    }
    void TearDown() override
    {
        // The application goes down while the store is still installed, and only then is the
        // static pointer cleared.
        GameFixture::TearDown();
        OrvikPlayerDataManager::SetStore(nullptr);
    }
    // Clip names in the order they were played, so comparisons check order and count as well as
    // names.
    std::vector<std::string> Clips() const
    {
        std::vector<std::string> clips;
        for (const auto& record : Recorder->Records())
        {
            clips.push_back(record.Clip);
        }
        return clips;
    }
    void Press()
    {
        App->GetInput().PointerPressed(0, At);
        // The pointer event is only queued as input; this frame is what delivers it to the button.
        Run(1);
    }
    void Release()
    {
        App->GetInput().PointerReleased(0, At);
        Run(1);
    }

    Engine::InMemoryPreferenceStore Store;
    std::optional<Engine::Audio::AudioPlayRecorder> Recorder; // the application's
    Engine::Object* Object = nullptr;
    Engine::UI::RectTransform* Face = nullptr;
    Engine::UI::Button* Target = nullptr;
    glm::vec2 At{0.0f};
};

TEST_F(ButtonAddOnTest, APressMovesTheInnerGraphicToThePressedHeightAndBackWithBothSounds)
{
    Press();
    // Y goes from 6 to the configured -8, which is an absolute height and not an offset: an offset
    // would have given -2.
    EXPECT_EQ(Face->AnchoredPosition(), glm::vec2(3.0f, -8.0f));
    EXPECT_EQ(Clips(), std::vector<std::string>{"ButtonDown"});
    Release();
    EXPECT_EQ(Face->AnchoredPosition(), glm::vec2(3.0f, 6.0f));
    EXPECT_EQ(Clips(), (std::vector<std::string>{"ButtonDown", "ButtonUp"}));
}

TEST_F(ButtonAddOnTest, ANonInteractableButtonNeitherMovesNorSounds)
{
    Object->GetComponent<Game::UISystem::Scripts::Elements::ButtonAddOn>()->SetInteractable(false);
    // Locking through the add-on also locks the underlying button.
    EXPECT_FALSE(Target->Interactable());
    Press();
    Release();
    EXPECT_EQ(Face->AnchoredPosition(), glm::vec2(3.0f, 6.0f));
    EXPECT_TRUE(Clips().empty());
}

TEST_F(ButtonAddOnTest, AButtonLockedWhileHeldKeepsItsPressedHeightAfterTheRelease)
{
    Press();
    // Locks the button directly, without going through the add-on, while the pointer is still
    // down. The release then neither raises Face nor plays ButtonUp.
    Target->SetInteractable(false);
    Release();
    EXPECT_EQ(Face->AnchoredPosition(), glm::vec2(3.0f, -8.0f));
    EXPECT_EQ(Clips(), std::vector<std::string>{"ButtonDown"});
}

TEST_F(ButtonAddOnTest, ALockedPressedFaceComesBackUpWhenUnlockedOrShownAgain)
{
    auto& addOn = *Object->GetComponent<Game::UISystem::Scripts::Elements::ButtonAddOn>();
    const struct
    {
        const char* How;
        // A plain function pointer is enough since the lambdas capture nothing; their auto
        // parameters take their types from this signature.
        void (*Restore)(Engine::Object&, Game::UISystem::Scripts::Elements::ButtonAddOn&);
    } cases[] = {
        {"unlocked", [](Engine::Object&, auto& button) { button.SetInteractable(true); }},
        {"hidden and shown",
         [](Engine::Object& object, auto&)
         {
             object.SetActive(false);
             object.SetActive(true);
         }},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.How);
        Press();
        addOn.SetInteractable(false); // the way a popup locks its button in the click
        Release();
        ASSERT_EQ(Face->AnchoredPosition(), glm::vec2(3.0f, -8.0f));
        // In the second case the button is still locked at this point, so hiding and showing must
        // raise Face without an unlock.
        entry.Restore(*Object, addOn);
        EXPECT_EQ(Face->AnchoredPosition(), glm::vec2(3.0f, 6.0f));
        // The hidden and shown case leaves the button locked, and a locked button would ignore the
        // next press. After the unlocked case this changes nothing.
        addOn.SetInteractable(true);
    }
    addOn.SetInteractable(true);
    EXPECT_EQ(Face->AnchoredPosition(), glm::vec2(3.0f, 6.0f))
        << "unlocking an unlocked button moves nothing";
}

} // namespace
