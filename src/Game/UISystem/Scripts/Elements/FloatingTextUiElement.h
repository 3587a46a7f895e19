// One floating text: an optional icon beside a label that rises and fades, then hands itself
// back through the callback given to Animate. FloatingTextsController owns the pool these
// live in; the element only owns its two tweens, which die with it.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Tween/Tween.h"

#include <functional>
#include <string>

namespace Engine::Render
{
class Texture;
}
namespace Engine::UI
{
class Image;
class RectTransform;
class Text;
struct Sprite;
} // namespace Engine::UI

namespace Game::UISystem::Scripts::Elements
{

class FloatingTextUiElement : public Engine::Component
{
public:
    using CompletedAction = std::function<void(FloatingTextUiElement&)>;

    static constexpr float RiseDistance = 60.0f;

    Engine::UI::RectTransform& SelfRectTransform() const;
    Engine::UI::Text& Label() const { return *_text; }
    Engine::UI::Image* IconImage() const { return _icon.Get(); }

    // The label's text, colour and size; the icon shows exactly when `icon` is given.
    void SetView(std::string text, float fontSize, const glm::vec4& color, const Engine::UI::Sprite* icon);
    // Rises RiseDistance over `duration` and fades the label to clear white over duration x 1.2,
    // on unscaled time; `actionOnComplete` runs with this element when the fade ends.
    void Animate(float duration, CompletedAction actionOnComplete);
    bool IsAnimating() const { return _colorTween.IsActive(); }

    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;
    void OnDestroy() override;

private:
    void KillTweens();

    Engine::Ref<Engine::UI::RectTransform> _selfRectTransform;
    Engine::Ref<Engine::UI::Image> _icon;
    Engine::Ref<Engine::UI::Text> _text;
    Engine::Tween::Tween _moveTween;
    Engine::Tween::Tween _colorTween;
};

} // namespace Game::UISystem::Scripts::Elements
