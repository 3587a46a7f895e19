/*
 * Plays sounds on press and release and a vibration on click, over two separate paths. The pointer
 * handlers share _pressed, which ties a release to an earlier accepted press, while the vibration
 * hangs on the Button's own click event and does not look at that flag.
 */
#include "Game/UISystem/Scripts/Elements/ButtonFeedback.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/Button.h"
#include "Game/HapticSystem/Scripts/HapticController.h"
#include "Game/SoundSystem/Scripts/SoundController.h"

namespace Game::UISystem::Scripts::Elements
{

using SoundSystem::Controllers::SoundController;

void ButtonFeedback::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_clickHaptic", _clickHaptic);
}

void ButtonFeedback::Awake()
{
    // Without a Button on the same object _button stays empty, Pressable is false and the
    // component remains silent.
    if (auto* button = GetObject().GetComponent<Engine::UI::Button>())
    {
        _button = Engine::Ref<Engine::UI::Button>(*button);
        // An authoring-time listener: the zones' run-time listeners come and go without it.
        button->OnClick.AddPersistentListener([this] { OnClicked(); });
    }
}

bool ButtonFeedback::Pressable() const
{
    const Engine::UI::Button* button = _button.Get();
    return button != nullptr && button->IsInteractable();
}

void ButtonFeedback::OnPointerDown(Engine::UI::PointerEventData& /*eventData*/)
{
    if (!Pressable())
    {
        return;
    }
    _pressed = true;
    // IfRunning skips the sound when the sound system is absent or being destroyed.
    SoundController::IfRunning([](auto& sound) { sound.PlayButtonDownSound(); });
}

void ButtonFeedback::OnPointerUp(Engine::UI::PointerEventData& /*eventData*/)
{
    // Only a press this button saw sounds its release.
    if (!_pressed || !Pressable())
    {
        // The press is forgotten even when the release is refused. After a press, a lock and a
        // release, the flag is false, so a stray release once the button is unlocked makes no
        // sound.
        _pressed = false;
        return;
    }
    _pressed = false;
    SoundController::IfRunning([](auto& sound) { sound.PlayButtonUpSound(); });
}

void ButtonFeedback::OnClicked() const
{
    HapticSystem::Controllers::HapticController::PlayIfRunning(_clickHaptic);
}

} // namespace Game::UISystem::Scripts::Elements

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Elements::ButtonFeedback)
