/*
 * Runs a refill on two clocks that both start when the base zone serves a cup. The base's
 * physics-step timers drive the progress bar and, at the end of the wait, the move button; a
 * separate tween sequence switches the steam on and off and changes the cup's art. The button's
 * tap passes the cup's waiting point. A cup that the base serves a second time goes through all of
 * it again, a further art change included.
 */
#include "Game/CoffeeSystem/Scripts/CoffeeRefillZone.h"

#include "Game/SoundSystem/Scripts/SoundController.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"

namespace Game::CoffeeSystem::Scripts
{

void CoffeeRefillZone::Reflect(Engine::FieldReader& reader)
{
    CoffeeWaitZone::Reflect(reader);
    reader.Field("_moveButton", _moveButton)
        .Field("_fillImage", _fillImage)
        .Field("_progressBar", _progressBar)
        .Field("_fssstParticle", _fssstParticle);
}

// Awake and OnCoffeeWaitedEnough use these references without a check of their own. The steam
// effects are optional: an empty list just refills without steam.
void CoffeeRefillZone::Validate() const
{
    const std::string where = "CoffeeRefillZone on '" + GetObject().HierarchyPath() + "'";
    if (!_moveButton)
    {
        throw Engine::AssetException(where + " has no _moveButton: a cup stopping there could never leave");
    }
    if (!_fillImage || !_progressBar)
    {
        throw Engine::AssetException(where + " needs both a _fillImage and the _progressBar that holds it");
    }
}

void CoffeeRefillZone::Awake()
{
    _progressBar->SetActive(false);
    _moveButton->GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void CoffeeRefillZone::DoOnTriggerEnter()
{
    Move();
}

// Builds the steam timeline anew for each serving. It uses SteamStartDelay, not the authored
// DelayTime(): with a wait of 1 s, steam starts at 0.5 s and FinishRefill runs at 1.5 s, even if a
// longer DelayTime() brings the button up later.
void CoffeeRefillZone::Move()
{
    // A timeline cut off midway would leave the steam on through the new cup's delay.
    if (_movementSequence.IsActive())
    {
        ToggleFssstParticles(false);
    }
    _movementSequence.Kill();
    const Engine::Ref<CoffeeRefillZone> zone(this);
    _movementSequence = Engine::Tween::NewSequence();
    _movementSequence.SetLink(*this)
        .SetDelay(SteamStartDelay)
        .AppendCallback(
            [zone]
            {
                if (zone)
                {
                    zone->ToggleFssstParticles(true);
                }
            })
        .AppendInterval(WaitDuration())
        .AppendCallback(
            [zone]
            {
                if (zone)
                {
                    zone->FinishRefill();
                }
            });
}

void CoffeeRefillZone::FinishRefill()
{
    // Whoever the zone serves now gets the art, also a cup that took the zone over meanwhile.
    if (Coffee* coffee = WaitingCoffee())
    {
        // WaitingCoffee() still returns a cup that has rolled out of the volume, so such a cup
        // gets its art too; only a cup that no longer exists is skipped.
        coffee->ChangeArt();
        SoundSystem::Controllers::SoundController::IfRunning([](auto& sound) { sound.PlayRefillSound(); });
    }
    ToggleFssstParticles(false);
}

void CoffeeRefillZone::OnWaitingProgressChanged(float newValue)
{
    if (Engine::Object* bar = _progressBar.Get())
    {
        // A quarter of the wait gives 0.25, so the bar shows a quarter full. Once the zone has
        // acted, the base reports 0 and the bar hides again.
        bar->SetActive(newValue > ShownProgress);
    }
    if (Engine::UI::Image* fill = _fillImage.Get())
    {
        fill->SetFillAmount(newValue);
    }
}

void CoffeeRefillZone::OnCoffeeWaitedEnough(Coffee& coffee)
{
    ToggleButton(true);
    _offered = true;
    Engine::UI::Button& button = *_moveButton;
    button.OnClick.RemoveAllListeners();
    button.OnClick.AddListener(
        [this, zone = Engine::Ref<CoffeeRefillZone>(this), cup = Engine::Ref<Coffee>(coffee)]
        {
            // Checked first because the lambda also holds a plain this, which is valid only while
            // the zone lives.
            if (!zone)
            {
                return;
            }
            ToggleButton(false);
            _offered = false;
            if (Coffee* released = cup.Get())
            {
                released->PassCurrentWaitingPoint();
            }
            if (_moveButton)
            {
                _moveButton->OnClick.RemoveAllListeners();
            }
        });
}

void CoffeeRefillZone::OnWaitingCoffeeLeft()
{
    // After a tap _offered is already false, so a released cup rolling out does nothing here; only
    // a cup that leaves with the button still up gets past this check.
    if (_offered)
    {
        _offered = false;
        ToggleButton(false);
        _moveButton->OnClick.RemoveAllListeners();
    }
}

void CoffeeRefillZone::ToggleButton(bool isEnabled)
{
    _toggleAnimation.Kill();
    Engine::UI::Button* button = _moveButton.Get();
    if (button == nullptr)
    {
        return;
    }
    _toggleAnimation =
        Engine::Tween::Scale(button->GetTransform(), isEnabled ? ShownScale : 0.0f, ToggleSeconds)
            .SetEase(isEnabled ? Engine::Tween::Ease::OutBack : Engine::Tween::Ease::InBack);
}

void CoffeeRefillZone::ToggleFssstParticles(bool isEnabled)
{
    for (const Engine::Ref<Engine::Particles::ParticleSystem>& particleRef : _fssstParticle)
    {
        if (Engine::Particles::ParticleSystem* particle = particleRef.Get())
        {
            if (isEnabled)
            {
                particle->Play();
            }
            else
            {
                particle->Stop();
            }
        }
    }
}

} // namespace Game::CoffeeSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::CoffeeSystem::Scripts::CoffeeRefillZone)
