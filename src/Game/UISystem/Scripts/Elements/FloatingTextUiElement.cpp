/*
 * Shows one text with an optional icon, then moves it up and fades it out on two tweens. SetView
 * must come before Animate, because the fade starts from whatever colour the label holds. The fade
 * outlasts the rise, so its end counts as completion and runs the caller's callback. Both tweens
 * are linked to the element and are killed on destruction or when Animate is called again.
 */
#include "Game/UISystem/Scripts/Elements/FloatingTextUiElement.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/SpriteLibrary.h"
#include "Engine/UI/Text.h"

#include <cmath>
#include <utility>

namespace Game::UISystem::Scripts::Elements
{

void FloatingTextUiElement::Reflect(Engine::FieldReader& reader)
{
    reader.Field("SelfRectTransform", _selfRectTransform).Field("_icon", _icon).Field("_text", _text);
}

void FloatingTextUiElement::Validate() const
{
    // The icon is not required, since SetView copes without one; the other two are dereferenced
    // unguarded.
    if (!_selfRectTransform || !_text)
    {
        throw Engine::InvalidOperationException("FloatingTextUiElement on '" + GetObject().HierarchyPath() +
                                                "' needs 'SelfRectTransform' and '_text'.");
    }
}

Engine::UI::RectTransform& FloatingTextUiElement::SelfRectTransform() const
{
    return *_selfRectTransform;
}

void FloatingTextUiElement::SetView(std::string text, float fontSize, const glm::vec4& color,
                                    const Engine::UI::Sprite* icon)
{
    _text->SetText(std::move(text));
    _text->SetColor(color);
    // Rounds to the nearest whole size, halves away from zero: 24.5 becomes 25.
    _text->SetFontSize(static_cast<int>(std::lround(fontSize)));
    if (Engine::UI::Image* image = _icon.Get())
    {
        // A reused element may still show the icon of its last use, so a null icon hides the
        // image.
        image->GetObject().SetActive(icon != nullptr);
        if (icon != nullptr)
        {
            image->SetSprite(*icon);
        }
    }
}

void FloatingTextUiElement::Animate(float duration, CompletedAction actionOnComplete)
{
    // Stops an earlier run first, so that two tweens never write the same position or colour.
    KillTweens();
    const Engine::Ref<Engine::UI::RectTransform> rect = _selfRectTransform;
    // The target is relative: from y = 200 the text ends at 260. Only y is animated; x is read
    // back at each step.
    _moveTween = Engine::Tween::To([rect] { return rect ? rect->AnchoredPosition().y : 0.0f; },
                                   [rect](float y)
                                   {
                                       if (rect)
                                       {
                                           rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
                                       }
                                   },
                                   RiseDistance, duration)
                     .SetRelative()
                     .SetEase(Engine::Tween::Ease::Linear)
                     .SetSnapping(false)
                     .SetUpdate(true)
                     .SetLink(*this);

    const Engine::Ref<Engine::UI::Text> label = _text;
    const Engine::Ref<FloatingTextUiElement> self(*this);
    // With a duration of 1.5 the fade takes 0.3 + 1.5 = 1.8 seconds, 0.3 longer than the rise. The
    // cubic ease-in keeps the text readable early on: halfway through, only 0.125 of the change is
    // done.
    _colorTween = Engine::Tween::To([label] { return label ? label->Color() : glm::vec4(0.0f); },
                                    [label](glm::vec4 color)
                                    {
                                        if (label)
                                        {
                                            label->SetColor(color);
                                        }
                                    },
                                    glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), duration * 0.2f + duration)
                      .SetEase(Engine::Tween::Ease::InCubic)
                      .SetUpdate(true)
                      .SetLink(*this)
                      .OnComplete(
                          [self, action = std::move(actionOnComplete)]
                          {
                              // The callback may be empty, and the element may be gone when the
                              // fade ends.
                              if (self && action)
                              {
                                  action(*self);
                              }
                          });
}

void FloatingTextUiElement::OnDestroy()
{
    KillTweens();
}

void FloatingTextUiElement::KillTweens()
{
    _moveTween.Kill();
    _colorTween.Kill();
}

} // namespace Game::UISystem::Scripts::Elements

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Elements::FloatingTextUiElement)
