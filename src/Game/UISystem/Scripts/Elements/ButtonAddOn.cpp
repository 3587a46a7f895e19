/*
 * Moves a button's inner graphic between two heights and plays the matching sounds, driven by
 * pointer events from an event trigger. Awake records the resting height before it subscribes, and
 * every move goes through one setter that changes only y. Both pointer handlers ignore a locked
 * button, so a release can be missed; unlocking through SetInteractable and enabling the object
 * each restore the resting height to make up for it.
 */
#include "Game/UISystem/Scripts/Elements/ButtonAddOn.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/EventTrigger.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Game/SoundSystem/Scripts/SoundController.h"

namespace Game::UISystem::Scripts::Elements
{

using SoundSystem::Controllers::SoundController;

void ButtonAddOn::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_button", _button);
    reader.Field("_buttonInnerObject", _buttonInnerObject);
    reader.Field("_buttonInnerObjectPressedYPosition", _buttonInnerObjectPressedYPosition);
    reader.Field("_eventTrigger", _eventTrigger);
}

void ButtonAddOn::Awake()
{
    // Comes first because the handlers registered below move the graphic through the transform
    // cached here.
    GetInnerObjectInitialValues();
    // The callbacks hold a Ref rather than a bare this, so an event that arrives after this
    // component is gone finds it empty and does nothing.
    const Engine::Ref<ButtonAddOn> self(*this);
    _eventTrigger->Add(Engine::UI::EventTriggerType::PointerDown,
                       [self](Engine::UI::PointerEventData&)
                       {
                           if (self)
                           {
                               self->OnPointerDown();
                           }
                       });
    _eventTrigger->Add(Engine::UI::EventTriggerType::PointerUp,
                       [self](Engine::UI::PointerEventData&)
                       {
                           if (self)
                           {
                               self->OnPointerUp();
                           }
                       });
}

bool ButtonAddOn::Interactable() const
{
    return _button->Interactable();
}

void ButtonAddOn::SetInteractable(bool interactable)
{
    // The release that came while it was locked was ignored; nobody still holds a button
    // that is being unlocked, so its face comes back up with it.
    const bool unlocking = interactable && !_button->Interactable();
    _button->SetInteractable(interactable);
    if (unlocking)
    {
        RestInnerObject();
    }
}

void ButtonAddOn::AddListenerOnClick(std::function<void()> action)
{
    _button->OnClick.AddListener(std::move(action));
}

void ButtonAddOn::GetInnerObjectInitialValues()
{
    _buttonInnerObjectRectTransform = &_buttonInnerObject->GetRectTransform();
    // Only the height is kept, as the authored resting place; reading it after a press would
    // record the pressed height instead.
    _buttonInnerObjectOriginalPosition = _buttonInnerObjectRectTransform->AnchoredPosition().y;
}

void ButtonAddOn::OnEnable()
{
    RestInnerObject();
}

void ButtonAddOn::RestInnerObject()
{
    // The transform is null until Awake has run, so a call before that leaves the graphic where it
    // was authored.
    if (_buttonInnerObjectRectTransform != nullptr)
    {
        UpdateButtonInnerObjectYPosition(_buttonInnerObjectOriginalPosition);
    }
}

void ButtonAddOn::OnPointerDown()
{
    if (!_button->Interactable())
    {
        return;
    }
    UpdateButtonInnerObjectYPosition(_buttonInnerObjectPressedYPosition);
    SoundController::Instance()->PlayButtonDownSound();
}

void ButtonAddOn::OnPointerUp()
{
    // A release while locked leaves the face down; RestInnerObject brings it back later, without a
    // sound.
    if (!_button->Interactable())
    {
        return;
    }
    UpdateButtonInnerObjectYPosition(_buttonInnerObjectOriginalPosition);
    SoundController::Instance()->PlayButtonUpSound();
}

void ButtonAddOn::UpdateButtonInnerObjectYPosition(float newYPosition)
{
    // x is read back and kept: from (12, 8), a pressed height of -4 gives (12, -4).
    const glm::vec2 position = _buttonInnerObjectRectTransform->AnchoredPosition();
    _buttonInnerObjectRectTransform->SetAnchoredPosition({position.x, newYPosition});
}

} // namespace Game::UISystem::Scripts::Elements

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Elements::ButtonAddOn)
