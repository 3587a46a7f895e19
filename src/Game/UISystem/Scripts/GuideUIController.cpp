/*
 * Shows a tutorial overlay: a text and a hand that is moved to a point and can pulse there as if
 * clicking. Callers switch the container on, set the text and move the hand, and each move also
 * chooses the animation. One tween and one flag hold the state of the pulse, and they must change
 * together.
 */
#include "Game/UISystem/Scripts/GuideUIController.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

#include <string>
#include <utility>

namespace Game::UISystem::Scripts
{

void GuideUIController::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_visualContainer", _visualContainer)
        .Field("_tutorialHand", _tutorialHand)
        .Field("_tutorialText", _tutorialText)
        .Field("_restartButton", _restartButton);
}

void GuideUIController::Validate() const
{
    // The restart button is left out on purpose of this check: only MoveHandToRestartButton needs
    // it, and that method throws when it is missing.
    if (!_visualContainer || !_tutorialHand || !_tutorialText)
    {
        throw Engine::InvalidOperationException(
            "GuideUIController on '" + GetObject().HierarchyPath() +
            "' needs '_visualContainer', '_tutorialHand' and '_tutorialText'.");
    }
}

void GuideUIController::OnDestroy()
{
    // The pulse repeats and drives the hand's transform, so it must not go on after this component
    // is gone.
    _handScaleTween.Kill();
}

void GuideUIController::ToggleVisibility(bool show)
{
    _visualContainer->SetActive(show);
    // Hiding stops the pulse, but showing does not start it again; that takes a new MoveHandTo
    // with Click.
    if (!show)
    {
        StopHandAnimation();
    }
}

void GuideUIController::MoveHandTo(const glm::vec3& screenPos, HandAnimationType animationType)
{
    _tutorialHand->GetTransform().SetPosition(screenPos);
    DoHandAnimation(animationType);
}

void GuideUIController::MoveHandToRestartButton(HandAnimationType animationType)
{
    Engine::UI::RectTransform* button = _restartButton.Get();
    if (button == nullptr)
    {
        throw Engine::InvalidOperationException("GuideUIController on '" + GetObject().HierarchyPath() +
                                                "' has no '_restartButton' to point at.");
    }
    // Reads the button's position at the time of the call, so the hand does not follow a button
    // that moves later.
    MoveHandTo(button->GetTransform().Position(), animationType);
}

void GuideUIController::SetText(std::string text)
{
    _tutorialText->SetText(std::move(text));
}

void GuideUIController::DoHandAnimation(HandAnimationType animationType)
{
    switch (animationType)
    {
    case HandAnimationType::Click:
    {
        // A pulse under way is kept, so calling MoveHandTo on every frame moves the hand without
        // restarting the animation at its first step.
        if (_handAnimActive)
        {
            return;
        }
        _handAnimActive = true;
        _handScaleTween.Kill();
        Engine::Transform& hand = _tutorialHand->GetTransform();
        // Set before the tween is made, so the yoyo loop swings between this scale and 1 and not
        // from wherever an earlier pulse stopped.
        hand.SetLocalScale(glm::vec3(ClickPulseFromScale));
        _handScaleTween = Engine::Tween::Scale(hand, glm::vec3(1.0f), ClickPulseDuration)
                              .SetLoops(-1, Engine::Tween::LoopType::Yoyo);
        return;
    }
    case HandAnimationType::None:
        StopHandAnimation();
        return;
    }
    // Both enumerators return above, so only a value cast from some other integer gets here.
    throw Engine::ArgumentOutOfRangeException(
        "animationType: " + std::to_string(static_cast<int>(animationType)) + " is not a HandAnimationType.");
}

void GuideUIController::StopHandAnimation()
{
    _handScaleTween.Kill();
    // Without this reset the next Click would return early and the hand would stay still. The
    // scale is left as it is, since a new pulse sets its own start.
    _handAnimActive = false;
}

} // namespace Game::UISystem::Scripts

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::GuideUIController)
