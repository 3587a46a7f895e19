/*
 * Displays the player's coin balance and follows changes in the purse. Awake subscribes to the
 * purse's update event; OnEnable and arriving coins go through UpdateView, which reads the full
 * balance and passes it to ChangeAmountTo to set the text and pulse the icon. OnCoinEarnedAt only
 * stages a burst of particles that fly to the icon: it adds nothing to the purse, so the balance
 * has to be changed elsewhere. The subscription lasts until OnDestroy, not just while the object
 * is enabled.
 */
#include "Game/UISystem/Scripts/Elements/MoneyIndicator.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Engine/Particles/UIParticleEmitter.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Game/GameId/ResourceType.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/ResourcesSystem/ResourceContainer.h"
#include "Game/SoundSystem/Scripts/SoundController.h"
#include "Orvik/OrvikUtils/Runtime/Extensions/ComponentLogExtensions.h"
#include "Orvik/OrvikUtils/Runtime/Extensions/IntegerExtensions.h"

#include <string>

namespace Game::UISystem::Scripts::Elements
{

namespace
{
using Orvik::OrvikUtils::Runtime::Extensions::IntegerExtensions;
using Orvik::OrvikUtils::Runtime::Extensions::OrvikLogError;

// The authored fields of the root's component of that type, or nullptr without one.
const Engine::Json* TemplateRootComponent(const Engine::Template& source, std::string_view componentType)
{
    const Engine::Json& root = source.Root();
    const auto components = root.find("components");
    // A missing or malformed list counts as having no component, which Validate turns into an
    // error naming the template.
    if (components == root.end() || !components->is_array())
    {
        return nullptr;
    }
    for (const Engine::Json& component : *components)
    {
        const auto type = component.find("type");
        // Entries without a string type are skipped and the first match wins. The result points
        // into the template's own data, so it must not outlive the template.
        if (type != component.end() && type->is_string() && type->get<std::string>() == componentType)
        {
            return &component;
        }
    }
    return nullptr;
}
} // namespace

void MoneyIndicator::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_collectibleAmountText", _collectibleAmountText)
        .Field("Icon", _icon)
        .Field("ParticlesPrefab", _particlesPrefab)
        .Field("_showWithAbbrevation", _showWithAbbrevation);
}

void MoneyIndicator::Validate() const
{
    const std::string where = "MoneyIndicator on '" + GetObject().HierarchyPath() + "'";
    if (!_collectibleAmountText || !_icon)
    {
        throw Engine::InvalidOperationException(where + " needs both '_collectibleAmountText' and 'Icon'.");
    }
    // The burst is optional: without it OnCoinEarnedAt still refreshes the balance.
    if (!_particlesPrefab)
    {
        return;
    }
    // A burst that never flies never reports its last coin, and so would never go away.
    const Engine::Json* emitter = TemplateRootComponent(*_particlesPrefab, "UIParticleEmitter");
    if (emitter == nullptr)
    {
        throw Engine::InvalidOperationException(where + ": 'ParticlesPrefab' (" +
                                                _particlesPrefab.Get()->Path() +
                                                ") has no UIParticleEmitter on its root.");
    }
    const auto playOnAwake = emitter->find("playOnAwake");
    // Only an explicit false is refused; a template that leaves the field out passes.
    if (playOnAwake != emitter->end() && *playOnAwake == false)
    {
        throw Engine::InvalidOperationException(where + ": the emitter of 'ParticlesPrefab' (" +
                                                _particlesPrefab.Get()->Path() +
                                                ") must play by itself (playOnAwake true).");
    }
}

void MoneyIndicator::Awake()
{
    // Has to happen before the first UpdateView, which does nothing without a purse.
    Subscribe();
}

void MoneyIndicator::OnEnable()
{
    UpdateView(true);
}

void MoneyIndicator::OnDestroy()
{
    // The pulse loops without end and, unlike the count, is not linked to this component, so it
    // has to be killed by hand.
    _scaleTween.Kill();
    _moneyChangeTween.Kill();
    // Empty when no controller was found in Awake; there is then no handler to remove.
    if (_currencies)
    {
        _currencies->Updated.Remove(_currenciesUpdated);
        _currencies.reset();
    }
}

void MoneyIndicator::Subscribe()
{
    const auto controller = Player::Scripts::Data::PlayerDataController::Instance();
    if (!controller)
    {
        // Subscribing is not tried again later, so UpdateView keeps returning early and the label
        // keeps its text.
        OrvikLogError(*this, "no player data controller is running; the balance is not shown.");
        return;
    }
    // Kept, so the handler is removed from the very purse it was added to.
    _currencies = controller->Currencies();
    // The purse can outlive this component, so the handler holds a Ref and checks it before each
    // use.
    const Engine::Ref<MoneyIndicator> self(*this);
    _currenciesUpdated = _currencies->Updated.Add(
        [self]
        {
            if (self)
            {
                self->OnCoinSpent();
            }
        });
}

void MoneyIndicator::UpdateView(bool isInstant)
{
    if (!_currencies)
    {
        return;
    }
    std::int32_t balance = 0;
    // The purse raises Updated inside whatever changed it (a purchase, a reward, the save that
    // follows): a display fault must not escape into that, so it is logged and the view kept.
    if (!_currencies->TryGetAmount(ResourcesSystem::ResourceType::Coin, balance))
    {
        OrvikLogError(*this, "the player's purse has no Coin entry; the balance shown is unchanged.");
        return;
    }
    ChangeAmountTo(balance, isInstant);
}

void MoneyIndicator::ChangeAmountTo(std::int32_t newAmount, bool isInstant)
{
    _amount = newAmount;
    SetAmountText(newAmount);
    // Both old tweens are ended before the new pulse is made. Finishing the old count can call
    // RestIcon, which kills the tweens on the icon and would take a new pulse with it.
    _scaleTween.Kill(true);
    if (_moneyChangeTween.IsActive())
    {
        // Lands the running count on its own target, so the new count starts from there.
        _moneyChangeTween.Complete();
    }

    Engine::Transform& icon = _icon->GetTransform();
    // Starting from a half-finished pulse would make the icon swing between that scale and the
    // target instead of returning to its normal size.
    icon.SetLocalScale(_iconOriginalScale);
    // A loop count of -1 repeats for ever, back and forth; RestIcon stops it when the count
    // completes.
    _scaleTween = Engine::Tween::Scale(icon, _iconOriginalScale * _pulseScale, _pulseDuration)
                      .SetLoops(-1, Engine::Tween::LoopType::Yoyo);

    const Engine::Ref<MoneyIndicator> self(*this);
    // The setter only stores the number; the label is written from it in OnUpdate. A duration of 0
    // is used for an instant change.
    _moneyChangeTween = Engine::Tween::To([self] { return self ? self->_amount : 0; },
                                          [self](int value)
                                          {
                                              if (self)
                                              {
                                                  self->_amount = value;
                                              }
                                          },
                                          newAmount, isInstant ? 0.0f : _countDuration)
                            .SetLink(*this)
                            .OnUpdate(
                                [self]
                                {
                                    if (self)
                                    {
                                        self->SetAmountText(self->_amount);
                                    }
                                })
                            .OnComplete(
                                [self]
                                {
                                    if (self)
                                    {
                                        self->RestIcon();
                                    }
                                });
}

void MoneyIndicator::RestIcon()
{
    if (Engine::UI::Image* icon = _icon.Get())
    {
        // Kills by target instead of through _scaleTween, then restores the scale, because a
        // killed pulse can leave the icon at any size in between.
        Engine::Tween::KillTweensOf(icon->GetTransform());
        icon->GetTransform().SetLocalScale(_iconOriginalScale);
    }
}

void MoneyIndicator::SetAmountText(std::int32_t amount)
{
    // Abbreviation affects the label only; _amount keeps the exact number.
    _collectibleAmountText->SetText(_showWithAbbrevation ? IntegerExtensions::AsAbbreviated(amount)
                                                         : std::to_string(amount));
}

void MoneyIndicator::OnCoinEarnedAt(const glm::vec3& position)
{
    if (!_particlesPrefab)
    {
        // Not fatal: the balance is still refreshed, but the coin sound is skipped because
        // OnCoinArrived never runs.
        OrvikLogError(*this, "has no 'ParticlesPrefab'; the coins land without a burst.");
        UpdateView(false);
        return;
    }
    Engine::Object& burst = Engine::Instantiate(_particlesPrefab, &GetTransform());
    // The burst is a child of the indicator but starts where the coins were earned, then is drawn
    // to the icon.
    burst.GetTransform().SetPosition(position);
    auto* emitter = burst.GetComponent<Engine::Particles::UIParticleEmitter>();
    // Validate has refused a template without one on its root.
    emitter->SetAttractorTarget(_icon->GetTransform());

    const Engine::Ref<MoneyIndicator> self(*this);
    // Every arrival runs OnCoinArrived, so five arriving coins refresh the balance and ask for the
    // sound five times.
    emitter->ParticleArrived.Add(
        [self]
        {
            if (self)
            {
                self->OnCoinArrived();
            }
        });
    const Engine::Ref<Engine::Object> burstRef(burst);
    // Removes the burst once its last coin has landed. The handler holds the burst and not the
    // indicator, and the Ref covers a burst that is already gone.
    emitter->LastParticleArrived.Add(
        [burstRef]
        {
            if (Engine::Object* finished = burstRef.Get())
            {
                Engine::Destroy(*finished);
            }
        });
}

void MoneyIndicator::OnCoinArrived()
{
    // Reads the whole balance again instead of adding one coin, so the display cannot drift from
    // the purse. Arrivals with an unchanged balance show the same number and restart the pulse.
    UpdateView(false);
    // Sound is optional here: without a controller the coin lands silently.
    if (const auto sounds = SoundSystem::Controllers::SoundController::Instance())
    {
        sounds->PlayCoinTakenSound();
    }
}

} // namespace Game::UISystem::Scripts::Elements

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Elements::MoneyIndicator)
