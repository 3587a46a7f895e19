// Short texts that rise and fade on the HUD: damage numbers, resource gains and uses, and
// messages across the screen. The controller owns a first-in, first-out queue of idle
// FloatingTextUiElement copies (10 made up front, more only while all are showing); each text
// goes back to the queue when its fade ends. Positions are UI world space, which on an overlay
// canvas is screen pixels with the origin at the bottom-left.
#pragma once

#include "Engine/Assets/TemplateRef.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Game/Utils/Singleton/SingletonComponent.h"

#include <cstddef>
#include <deque>
#include <string>

namespace Engine
{
class Transform;
}
namespace Engine::UI
{
class RectTransform;
struct Sprite;
} // namespace Engine::UI

namespace Game::UISystem::Scripts::Elements
{

class FloatingTextUiElement;

class FloatingTextsController : public Utils::Singleton::SingletonComponent<FloatingTextsController>
{
public:
    static constexpr int InitialPoolSize = 10;
    static constexpr float TextDuration = 1.5f;
    static constexpr float DefaultFontSize = 30.0f;
    static constexpr float UpperMessageFontSize = 25.0f;

    // Every spawn shows its text under `parent` when one is given (it is moved back under the
    // pool parent when its fade ends), else under the pool parent. `parent` is only used
    // during the call and while the text shows; a text whose parent is destroyed goes with it.
    void SpawnEnemyTookDamageText(Engine::Transform* parent, const glm::vec3& screenPosition,
                                  int damageAmount);
    void SpawnFriendlyTookDamageText(Engine::Transform* parent, const glm::vec3& screenPosition,
                                     float damageAmount);
    void SpawnResourceUsageText(Engine::Transform* parent, const glm::vec3& screenPosition,
                                int resourceAmount);
    void SpawnResourceEarnText(Engine::Transform* parent, const glm::vec3& screenPosition, int resourceAmount,
                               const Engine::UI::Sprite* resourceIcon, const glm::vec4& color,
                               float fontSize);
    void SpawnMidScreenMessageText(Engine::Transform* parent, std::string message, float positionYMargin,
                                   float fontSize);
    void SpawnUpperScreenMessageText(Engine::Transform* parent, std::string message);

    // Idle texts waiting in the queue (destroyed ones are dropped when they come up).
    std::size_t PooledCount() const { return _floatingTextsPool.size(); }

    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;
    void Awake() override;

private:
    void SpawnFloatingTextAtPositionAndMove(Engine::Transform* parent, const glm::vec3& screenPosition,
                                            std::string text, const glm::vec4& color,
                                            const Engine::UI::Sprite* icon, float fontSize, float duration);
    FloatingTextUiElement& GetFloatingTextFromPool();
    FloatingTextUiElement& InstantiateFloatingText();
    void ReleaseToPool(FloatingTextUiElement& uiElement);
    Engine::Transform& PoolParent() const;

    Engine::TemplateRef _floatingTextUiPrefab;
    Engine::Ref<Engine::UI::RectTransform> _poolParent;
    std::deque<Engine::Ref<FloatingTextUiElement>> _floatingTextsPool;
};

} // namespace Game::UISystem::Scripts::Elements
