/*
 * Walks a customer between the points held by the CPI manager and hands it the cup. Each walk is
 * one tween made by WalkTo, whose callbacks set _isMoving and the walking animation. While
 * _isMoving is set, Update turns the customer along its path; after arrival at the counter or
 * queue a second tween turns it to FacingPoint. Receiving a cup raises DemandFulfilled and sends
 * the customer to the exit.
 */
#include "Game/CoffeeSystem/Scripts/CustomerBehaviour.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Game/Cpi/CpiManager.h"

namespace Game::CoffeeSystem::Scripts
{

namespace
{
// Below this a frame's movement is noise: the customer keeps its facing.
constexpr float MinTurnMovement = 0.01f;
} // namespace

void CustomerBehaviour::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_animator", _animator).Field("Hand", Hand);
}

// ReceiveShape needs Hand and uses it unchecked. The animator may be absent, as SetWalking skips
// it then.
void CustomerBehaviour::Validate() const
{
    if (!Hand)
    {
        throw Engine::AssetException("CustomerBehaviour on '" + GetObject().HierarchyPath() +
                                     "' has no Hand to carry the cup in");
    }
}

void CustomerBehaviour::Awake()
{
    // Gives the first Update a real starting point; otherwise its movement would be measured from
    // a position the customer never had.
    _previousFramePosition = GetTransform().Position();
}

void CustomerBehaviour::ApproachCounter()
{
    WalkTo(*Cpi::CpiManager::Instance()->CounterWaitPosition, Arrival::FaceCounter);
}

void CustomerBehaviour::ApproachQueue()
{
    WalkTo(*Cpi::CpiManager::Instance()->QueuePosition, Arrival::FaceCounter);
}

void CustomerBehaviour::ExitScene()
{
    WalkTo(*Cpi::CpiManager::Instance()->ExitPosition, Arrival::Stop);
}

void CustomerBehaviour::ReceiveShape(Engine::Transform& coffee)
{
    DemandFulfilled.Invoke();
    coffee.SetParent(&Hand->GetTransform(), true);
    // The identity rotation lines the cup up with the hand. It has to follow SetParent, since a
    // local rotation is relative to the parent.
    coffee.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ExitScene();
}

void CustomerBehaviour::WalkTo(const Engine::Object& target, Arrival arrival)
{
    using namespace Engine::Tween;
    _walkTween.Kill();
    // A turn left over from the last arrival would fight UpdateRotation over the facing during the
    // new walk.
    _turnTween.Kill();
    Engine::Transform& self = GetTransform();
    const glm::vec3 destination = target.GetTransform().Position();
    // The length is measured now, but the tween takes its start where the customer stands
    // when it first runs: a customer moved in between walks from there in the same time.
    const float duration = glm::distance(destination, self.Position()) / MovementSpeed;
    _walkTween = Move(self, destination, duration)
                     .SetEase(Ease::Linear)
                     .OnStart(
                         [this]
                         {
                             _isMoving = true;
                             SetWalking(true);
                         })
                     .OnComplete(
                         [this, arrival]
                         {
                             // Cleared before the turn begins, so UpdateRotation leaves the facing
                             // to the tween.
                             _isMoving = false;
                             SetWalking(false);
                             if (arrival == Arrival::FaceCounter)
                             {
                                 _turnTween = LookAt(GetTransform(), FacingPoint, TurnSeconds,
                                                     AxisConstraint::None, Engine::Math::Up);
                             }
                         });
}

void CustomerBehaviour::SetWalking(bool walking)
{
    if (Engine::Animator* animator = _animator.Get())
    {
        animator->SetBool(_isWalking, walking);
    }
}

void CustomerBehaviour::Update()
{
    // Must run before the position is stored, or the measured movement would be zero every frame.
    UpdateRotation();
    _previousFramePosition = GetTransform().Position();
}

void CustomerBehaviour::UpdateRotation()
{
    if (!_isMoving)
    {
        return;
    }
    const glm::vec3 movement = GetTransform().Position() - _previousFramePosition;
    if (glm::length(movement) <= MinTurnMovement)
    {
        return;
    }
    // Height is dropped to keep the customer upright: a movement of (0.03, 0.2, 0.04) faces (0.6,
    // 0, 0.8). A purely vertical one leaves no heading, and normalising it would divide by zero.
    const glm::vec3 heading(movement.x, 0.0f, movement.z);
    if (glm::length(heading) > 0.0f)
    {
        GetTransform().SetRotation(Engine::Math::LookRotation(glm::normalize(heading), Engine::Math::Up));
    }
}

} // namespace Game::CoffeeSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::CoffeeSystem::Scripts::CustomerBehaviour)
