// One customer of the level's queue. The queue (CpiManager) sends it to the queue position
// and then to the counter; a cup that jumps into its hand (ReceiveShape) makes it raise
// DemandFulfilled and walk out with the cup. Walks are tweens at a fixed walking speed,
// owned by the tween manager and linked to this object, so they end with it.
#pragma once

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Tween/Tween.h"

namespace Engine
{
class Object;
class Transform;
} // namespace Engine

namespace Game::CoffeeSystem::Scripts
{

class CustomerBehaviour : public Engine::Component
{
public:
    // Raised when any customer receives a cup, before it starts walking out.
    static inline Engine::Event<> DemandFulfilled;

    // Walking speed in world units per second: a walk lasts its distance / 2.
    static constexpr float MovementSpeed = 2.0f;
    // Where a customer that has arrived at the counter or the queue turns to face.
    static constexpr glm::vec3 FacingPoint{2.0f, 0.0f, 0.0f};
    static constexpr float TurnSeconds = 0.2f;

    // Where a received cup is carried (an object of the customer's template).
    Engine::Ref<Engine::Object> Hand;

    void ApproachCounter();
    void ApproachQueue();
    // Called by the cup when its jump into the hand ends: raises DemandFulfilled, takes the cup
    // (kept where it is in the world, turned straight) and walks out with it.
    void ReceiveShape(Engine::Transform& coffee);

    // True while a walk tween runs (from its start to its end).
    bool IsMoving() const { return _isMoving; }

    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;
    void Awake() override;
    void Update() override;

private:
    enum class Arrival
    {
        FaceCounter,
        Stop,
    };

    static inline const int _isWalking = Engine::Animator::StringToHash("Walk");

    void ExitScene();
    void WalkTo(const Engine::Object& target, Arrival arrival);
    void SetWalking(bool walking);
    void UpdateRotation();

    Engine::Ref<Engine::Animator> _animator;
    glm::vec3 _previousFramePosition{0.0f};
    bool _isMoving = false;
    Engine::Tween::Tween _walkTween;
    Engine::Tween::Tween _turnTween;
};

} // namespace Game::CoffeeSystem::Scripts
