/*
 * Puts short-lived texts on the screen from a pool of reusable elements. The public spawn methods
 * choose the wording, colour, size and place, then hand over to
 * SpawnFloatingTextAtPositionAndMove, which takes an element from the front of the queue, fills
 * and places it, and starts its animation. When the fade ends, the callback returns the element to
 * the back of the queue through ReleaseToPool. Queued elements are inactive and keep traces of
 * their last use, so place and view are set afresh each time one is taken.
 */
#include "Game/UISystem/Scripts/Elements/FloatingTextsController.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Engine/Runtime/Application.h"
#include "Engine/UI/RectTransform.h"
#include "Game/UISystem/Scripts/Elements/FloatingTextUiElement.h"

#include <fmt/format.h>

#include <utility>

namespace Game::UISystem::Scripts::Elements
{

namespace
{
constexpr glm::vec4 Green{0.0f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 Red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};

glm::vec2 ScreenSize()
{
    // Read on every call instead of cached, so the next message follows a changed screen size.
    const Engine::Application& application = Engine::Application::Current();
    return {static_cast<float>(application.ScreenWidth()), static_cast<float>(application.ScreenHeight())};
}
} // namespace

void FloatingTextsController::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_floatingTextUiPrefab", _floatingTextUiPrefab).Field("_poolParent", _poolParent);
}

void FloatingTextsController::Validate() const
{
    const std::string where = "FloatingTextsController on '" + GetObject().HierarchyPath() + "'";
    if (!_floatingTextUiPrefab || !_poolParent)
    {
        throw Engine::InvalidOperationException(where + " needs '_floatingTextUiPrefab' and '_poolParent'.");
    }
}

void FloatingTextsController::Awake()
{
    // Filling the queue up front spares the first texts the cost of instantiation. A prefab
    // without the element on its root already throws here, at the first copy.
    for (int i = 0; i < InitialPoolSize; ++i)
    {
        _floatingTextsPool.emplace_back(InstantiateFloatingText());
    }
}

void FloatingTextsController::SpawnEnemyTookDamageText(Engine::Transform* parent,
                                                       const glm::vec3& screenPosition, int damageAmount)
{
    // The minus sign is part of the format, so the amount is expected to be positive: 25 shows as
    // "-25", but -25 would show as "--25".
    SpawnFloatingTextAtPositionAndMove(parent, screenPosition, fmt::format("-{}", damageAmount), Green,
                                       nullptr, DefaultFontSize, TextDuration);
}

void FloatingTextsController::SpawnFriendlyTookDamageText(Engine::Transform* parent,
                                                          const glm::vec3& screenPosition, float damageAmount)
{
    // This amount is a float and is not rounded: 2.5 shows as "-2.5".
    SpawnFloatingTextAtPositionAndMove(parent, screenPosition, fmt::format("-{}", damageAmount), Red, nullptr,
                                       DefaultFontSize, TextDuration);
}

void FloatingTextsController::SpawnResourceUsageText(Engine::Transform* parent,
                                                     const glm::vec3& screenPosition, int resourceAmount)
{
    SpawnFloatingTextAtPositionAndMove(parent, screenPosition, fmt::format("-{}", resourceAmount), White,
                                       nullptr, DefaultFontSize, TextDuration);
}

void FloatingTextsController::SpawnResourceEarnText(Engine::Transform* parent,
                                                    const glm::vec3& screenPosition, int resourceAmount,
                                                    const Engine::UI::Sprite* resourceIcon,
                                                    const glm::vec4& color, float fontSize)
{
    SpawnFloatingTextAtPositionAndMove(parent, screenPosition, fmt::format("+{}", resourceAmount), color,
                                       resourceIcon, fontSize, TextDuration);
}

void FloatingTextsController::SpawnMidScreenMessageText(Engine::Transform* parent, std::string message,
                                                        float positionYMargin, float fontSize)
{
    const glm::vec2 screen = ScreenSize();
    // On a 1080 x 1920 screen with a margin of 100 the text starts at (540, 1060); a negative
    // margin puts it below the centre.
    SpawnFloatingTextAtPositionAndMove(parent, {screen.x * 0.5f, screen.y * 0.5f + positionYMargin, 0.0f},
                                       std::move(message), White, nullptr, fontSize, TextDuration);
}

void FloatingTextsController::SpawnUpperScreenMessageText(Engine::Transform* parent, std::string message)
{
    const glm::vec2 screen = ScreenSize();
    // Dividing by 1.5 gives two thirds of the height: 1280 on a screen 1920 high.
    SpawnFloatingTextAtPositionAndMove(parent, {screen.x * 0.5f, screen.y / 1.5f, 0.0f}, std::move(message),
                                       White, nullptr, UpperMessageFontSize, TextDuration);
}

void FloatingTextsController::SpawnFloatingTextAtPositionAndMove(Engine::Transform* parent,
                                                                 const glm::vec3& screenPosition,
                                                                 std::string text, const glm::vec4& color,
                                                                 const Engine::UI::Sprite* icon,
                                                                 float fontSize, float duration)
{
    FloatingTextUiElement& element = GetFloatingTextFromPool();
    Engine::Transform& shownUnder = parent != nullptr ? *parent : PoolParent();
    element.GetTransform().SetParent(&shownUnder, true);
    element.SetView(std::move(text), fontSize, color, icon);
    // Set after the change of parent, so the text ends up at the requested place whatever the
    // parent's own transform. It must also precede Animate, whose rise is relative to the position
    // at its start.
    element.GetTransform().SetPosition(screenPosition);
    // The controller may be destroyed while texts under other parents are still fading, so the
    // callback holds a Ref and does nothing once it is gone.
    const Engine::Ref<FloatingTextsController> self(*this);
    element.Animate(duration,
                    [self](FloatingTextUiElement& finished)
                    {
                        if (self)
                        {
                            self->ReleaseToPool(finished);
                        }
                    });
}

Engine::Transform& FloatingTextsController::PoolParent() const
{
    // Should the authored parent go first, the texts stay under the controller itself.
    Engine::UI::RectTransform* parent = _poolParent.Get();
    return parent != nullptr ? parent->GetTransform() : GetTransform();
}

FloatingTextUiElement& FloatingTextsController::GetFloatingTextFromPool()
{
    FloatingTextUiElement* element = nullptr;
    // With two dead entries ahead of a live one, the loop removes all three and keeps the third.
    // PooledCount can therefore be higher than the number of usable elements.
    while (element == nullptr && !_floatingTextsPool.empty())
    {
        // A text can die while queued (its parent went first); it is simply forgotten.
        element = _floatingTextsPool.front().Get();
        _floatingTextsPool.pop_front();
    }
    if (element == nullptr)
    {
        // No idle element is left, so one more is made. It joins the queue when it is released, so
        // the pool grows with demand.
        element = &InstantiateFloatingText();
    }
    // Clears the place left by the last use; the caller then sets the real one.
    element->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    element->SelfRectTransform().SetAnchoredPosition({0.0f, 0.0f});
    element->GetObject().SetActive(true);
    return *element;
}

FloatingTextUiElement& FloatingTextsController::InstantiateFloatingText()
{
    Engine::Object& copy = Engine::Instantiate(_floatingTextUiPrefab, &GetTransform());
    auto* element = copy.GetComponent<FloatingTextUiElement>();
    if (element == nullptr)
    {
        // The copy already exists at this point, so it is destroyed before the throw; otherwise it
        // would stay behind under the controller.
        Engine::Destroy(copy);
        throw Engine::InvalidOperationException("FloatingTextsController on '" + GetObject().HierarchyPath() +
                                                "': '" + _floatingTextUiPrefab.Get()->Path() +
                                                "' has no FloatingTextUiElement on its root.");
    }
    copy.GetTransform().SetPosition(glm::vec3(0.0f));
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    copy.GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    element->SelfRectTransform().SetAnchoredPosition({0.0f, 0.0f});
    // Starts inactive like the other idle elements; GetFloatingTextFromPool switches it on, also
    // when the copy was made on demand.
    copy.SetActive(false);
    return *element;
}

void FloatingTextsController::ReleaseToPool(FloatingTextUiElement& uiElement)
{
    // Moved out of the caller's parent, so that destroying that parent later does not take the
    // idle element with it.
    uiElement.GetTransform().SetParent(&PoolParent(), true);
    uiElement.GetObject().SetActive(false);
    // Must happen once per showing: duplicates are not checked, and an element queued twice would
    // be handed to two texts at once.
    _floatingTextsPool.emplace_back(uiElement);
}

} // namespace Game::UISystem::Scripts::Elements

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Elements::FloatingTextsController)
