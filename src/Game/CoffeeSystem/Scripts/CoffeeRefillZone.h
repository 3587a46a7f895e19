// The refill station, a wait zone: when a cup rolls in the station steams for the waiting time,
// a progress bar fills, the cup gets a new latte art, and a move button pops up whose tap lets the
// cup roll on. The button, bar and steam effects belong to the level; the effect timeline and the
// button's tween are owned by the tween manager and linked to this zone.
#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Tween/Sequence.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Game/CoffeeSystem/Scripts/CoffeeWaitZone.h"

#include <vector>

namespace Game::CoffeeSystem::Scripts
{

class CoffeeRefillZone : public CoffeeWaitZone
{
public:
    // Seconds after a cup rolls in before the steam starts.
    static constexpr float SteamStartDelay = 0.5f;
    // Progress at or below which the bar is hidden.
    static constexpr float ShownProgress = 0.001f;
    static constexpr float ShownScale = 1.25f;
    static constexpr float ToggleSeconds = 0.25f;

    Engine::UI::Button* MoveButton() const { return _moveButton.Get(); }
    Engine::UI::Image* FillImage() const { return _fillImage.Get(); }
    Engine::Object* ProgressBar() const { return _progressBar.Get(); }

    // Authored: the wait zone's fields, _moveButton, _fillImage, _progressBar, _fssstParticle.
    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;
    // Hides the bar and shrinks the button to nothing until a cup needs them.
    void Awake() override;

protected:
    void DoOnTriggerEnter() override;
    void OnWaitingProgressChanged(float newValue) override;
    void OnCoffeeWaitedEnough(Coffee& coffee) override;
    void OnWaitingCoffeeLeft() override;
    bool IsOffering() const override { return _offered; }

private:
    void Move();
    void ToggleButton(bool isEnabled);
    void ToggleFssstParticles(bool isEnabled);
    void FinishRefill();

    Engine::Ref<Engine::UI::Button> _moveButton;
    Engine::Ref<Engine::UI::Image> _fillImage;
    Engine::Ref<Engine::Object> _progressBar;
    std::vector<Engine::Ref<Engine::Particles::ParticleSystem>> _fssstParticle;
    Engine::Tween::Sequence _movementSequence;
    Engine::Tween::Tween _toggleAnimation;
    bool _offered = false;
};

} // namespace Game::CoffeeSystem::Scripts
