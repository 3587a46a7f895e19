// The cup that rides the conveyor: a PathAgent with a latte-art picture on its top (swapped
// for a random one at a refill station), a cream layer that can fill, a wobble of the picture
// whenever the cup starts or stops, the crash that loses the level when it touches another cup
// after its detection is off, and the jump into the current customer's hand at the counter.
// Created by the coffee manager from the cup template; it belongs to the game scene.
#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Tween/Tween.h"
#include "Game/HapticSystem/Scripts/HapticFeel.h"
#include "Game/PathSystem/Scripts/PathAgent.h"

#include <string>
#include <vector>

namespace Engine::Physics
{
class Collider;
class Rigidbody;
} // namespace Engine::Physics

namespace Engine::UI
{
class Image;
}

namespace Game::CoffeeSystem::Scripts
{

class Coffee : public PathSystem::Scripts::PathAgent
{
public:
    // The key of the popup a crash asks for.
    static constexpr const char* DefeatPopupKey = "DefeatPopup";
    // Seconds of the picture's wobble after a start or stop, and its strength in degrees per axis.
    static constexpr float ShakeImageDuration = 3.0f;
    static constexpr float ShakeImageStrength = 15.0f;
    static constexpr int ShakeImageVibrato = 5;
    static constexpr float ShakeImageRandomness = 90.0f;
    static constexpr float FillCreamDuration = 1.0f;
    // The jump into the customer's hand: height in world units, seconds.
    static constexpr float JumpPower = 1.0f;
    static constexpr float JumpDuration = 0.5f;
    // The crash impulse (kg·m/s) and how far above each cup's origin, along its up axis, it pushes.
    static constexpr float CrashImpulse = 1.0f;
    static constexpr float CrashImpulseHeight = 0.25f;
    // The body colour of a crashed cup.
    static constexpr glm::vec4 CrashedColor{0.9f, 0.22f, 0.18f, 1.0f};

    // Shows one of the template's latte arts, drawn uniformly with Engine::Random; with no arts
    // the picture is left without a sprite.
    void ChangeArt();
    // Grows the cream layer to its full height (local Y scale 1) over a second.
    void FillCream();
    // Hands the cup to the customer at the counter: it stops travelling, loses its body and
    // collider (at the end of the frame), jumps into the customer's hand and is received by
    // whoever is the current customer when it lands. With no customer left to serve the cup is
    // not taken off the line: it is ignored, with one warning.
    void SendToCustomer();

    // A crashed cup stops flying where it is, so the crash stays in sight behind its popup.
    void HoldStill();

    // True once SendToCustomer has taken the cup off the line.
    bool IsHandedOver() const { return _handedOver; }
    // True once the cup has crashed into another one.
    bool HasCrashed() const { return _crashed; }
    // The picture's sprite name ("" when it shows none).
    const std::string& CurrentArt() const;
    Engine::UI::Image* CoffeeImage() const { return _coffeeImage.Get(); }
    Engine::Physics::Rigidbody* Body() const { return _rb.Get(); }
    Engine::Physics::Collider* BodyCollider() const { return _collider.Get(); }
    Engine::Object* Cream() const { return _cream.Get(); }

    // Authored: everything of PathAgent, plus _cream, _latteArts (sprite names), _coffeeImage,
    // _rb and _collider (on the cup's own object, where zones and other cups look it up), and
    // _crashHaptic (what a crash feels like).
    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;
    // A contact in the physics step; a crash needs this cup's detection to be off.
    void OnTriggerEnter(Engine::Physics::Collider& other) override;

protected:
    void PlayShakeInnerTween() override;

private:
    void OnCrashedWithOtherCoffee(Coffee& otherCoffee);
    void BecomeLooseBody();
    void MarkCrashed();
    void LandInHand();
    static void RequestDefeat(const glm::vec3& crashPoint);

    Engine::Ref<Engine::Object> _cream;
    std::vector<std::string> _latteArts;
    Engine::Ref<Engine::UI::Image> _coffeeImage;
    Engine::Ref<Engine::Physics::Rigidbody> _rb;
    Engine::Ref<Engine::Physics::Collider> _collider;
    Engine::Tween::Tween _fillCreamTween;
    Engine::Tween::Tween _shakeImageTween;
    Engine::Tween::Tween _jumpTween;
    // What a crash feels like, as content names it.
    HapticSystem::Controllers::HapticFeel _crashHaptic = HapticSystem::Controllers::HapticFeel::None;
    bool _handedOver = false;
    bool _crashed = false;
    bool _warnedNoCustomer = false;
};

} // namespace Game::CoffeeSystem::Scripts
