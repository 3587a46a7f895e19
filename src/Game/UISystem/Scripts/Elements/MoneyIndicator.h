// The HUD's coin balance: a coin icon and an amount label that follow the player's coin
// purse, pulsing the icon and counting the label toward each new balance, and coin bursts
// that fly from a screen point to the icon. It holds the purse it subscribed to until it is
// destroyed; each burst is a child object that destroys itself after its last coin lands.
#pragma once

#include "Engine/Assets/TemplateRef.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Tween/Tween.h"

#include <cstdint>
#include <memory>

namespace Engine::UI
{
class Image;
class Text;
} // namespace Engine::UI

namespace Game::ResourcesSystem
{
class ResourceContainer;
}

namespace Game::UISystem::Scripts::Elements
{

class MoneyIndicator : public Engine::Component
{
public:
    Engine::UI::Image* Icon() const { return _icon.Get(); }
    const Engine::TemplateRef& ParticlesPrefab() const { return _particlesPrefab; }
    // The amount written to the label last (what the count animates).
    std::int32_t DisplayedAmount() const { return _amount; }

    // Sends a coin burst from `position` (UI world space, as the icon's position) to the icon;
    // every coin that lands refreshes the label from the purse and plays the coin sound.
    void OnCoinEarnedAt(const glm::vec3& position);

    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

protected:
    virtual void SetAmountText(std::int32_t amount);

    Engine::Ref<Engine::UI::Text> _collectibleAmountText;

private:
    static constexpr float _countDuration = 0.3f;
    static constexpr float _pulseDuration = 0.02f;
    static constexpr float _pulseScale = 1.05f;

    void Subscribe();
    void UpdateView(bool isInstant);
    void ChangeAmountTo(std::int32_t newAmount, bool isInstant);
    void OnCoinSpent() { UpdateView(false); }
    void OnCoinArrived();
    void RestIcon();

    Engine::Ref<Engine::UI::Image> _icon;
    Engine::TemplateRef _particlesPrefab;
    bool _showWithAbbrevation = false;
    const glm::vec3 _iconOriginalScale{1.0f};
    Engine::Tween::Tween _scaleTween;
    Engine::Tween::Tween _moneyChangeTween;
    std::int32_t _amount = 0;

    std::shared_ptr<ResourcesSystem::ResourceContainer> _currencies;
    Engine::EventHandle _currenciesUpdated{};
};

} // namespace Game::UISystem::Scripts::Elements
