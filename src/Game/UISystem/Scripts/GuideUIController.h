// The tutorial overlay: a pointing hand that can be placed on a screen point (or on the restart
// button) and pulse as if tapping, and one line of tutorial text, in one container shown or
// hidden as a whole. Everything it touches is authored in its own template and lives with it.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Tween/Tween.h"
#include "Game/UISystem/Scripts/HandAnimationType.h"
#include "Game/Utils/Singleton/SingletonComponent.h"

#include <string>

namespace Engine
{
class Object;
}
namespace Engine::UI
{
class RectTransform;
class Text;
} // namespace Engine::UI

namespace Game::UISystem::Scripts
{

class GuideUIController : public Utils::Singleton::SingletonComponent<GuideUIController>
{
public:
    static constexpr float ClickPulseFromScale = 0.8f;
    static constexpr float ClickPulseDuration = 0.6f;

    // Hiding also stops the pulse; showing again does not restart it (the next Click does).
    void ToggleVisibility(bool show);
    // `screenPos` is UI world space: screen pixels on an overlay canvas, origin bottom-left.
    // ArgumentOutOfRangeException for a value that is no HandAnimationType.
    void MoveHandTo(const glm::vec3& screenPos, HandAnimationType animationType);
    void MoveHandToRestartButton(HandAnimationType animationType);
    void SetText(std::string text);

    bool IsHandAnimating() const { return _handAnimActive; }
    Engine::UI::RectTransform& TutorialHand() const { return *_tutorialHand; }

    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;
    void OnDestroy() override;

private:
    void DoHandAnimation(HandAnimationType animationType);
    void StopHandAnimation();

    Engine::Ref<Engine::Object> _visualContainer;
    Engine::Ref<Engine::UI::RectTransform> _tutorialHand;
    Engine::Ref<Engine::UI::Text> _tutorialText;
    Engine::Ref<Engine::UI::RectTransform> _restartButton;
    Engine::Tween::Tween _handScaleTween;
    bool _handAnimActive = false;
};

} // namespace Game::UISystem::Scripts
