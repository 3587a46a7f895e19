#include "Game/CoffeeSystem/Scripts/CoffeeWaitZone.h"

#include "Engine/Assets/ContentLimits.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"

#include <algorithm>
#include <cmath>

namespace Game::CoffeeSystem::Scripts
{

namespace
{
Coffee* CoffeeOf(const Engine::Physics::Collider& collider)
{
    return collider.GetObject().GetComponent<Coffee>();
}
} // namespace

void CoffeeWaitZone::Reflect(Engine::FieldReader& reader)
{
    const Engine::Range seconds = Engine::Range::Between(0.0, Engine::ContentLimits::MaxDurationSeconds);
    reader.Field("_waitDuration", _waitDuration, seconds).Field("_delayTime", _delayTime, seconds);
}

void CoffeeWaitZone::OnTriggerEnter(Engine::Physics::Collider& other)
{
    Coffee* coffee = CoffeeOf(other);
    if (coffee == nullptr)
    {
        return;
    }
    // Taking the zone from a cup that still waits inside would strand that cup at its waiting
    // point with nothing left to release it, and the newcomer would hold behind it for ever.
    Coffee* served = _waitingCoffee.Get();
    if (_serving && served != nullptr && served != coffee)
    {
        Queue(*coffee);
        return;
    }
    Serve(*coffee);
}

void CoffeeWaitZone::OnTriggerStay(Engine::Physics::Collider& other)
{
    Coffee* coffee = CoffeeOf(other);
    if (coffee == nullptr)
    {
        return;
    }
    Coffee* served = _waitingCoffee.Get();
    if (served == nullptr || coffee != served)
    {
        for (QueuedCoffee& queued : _queue)
        {
            if (queued.Cup.Get() == coffee)
            {
                queued.Heard = true;
            }
        }
        return;
    }
    _heardServed = true;
    if (!_serving)
    {
        // The last served cup is back in the volume after it had been given up: it stays
        // the zone's WaitingCoffee, acted or not, and is not served a second time.
        return;
    }
    CountStep();
}

void CoffeeWaitZone::FixedUpdate()
{
    if (_serving && (!_heardServed || _waitingCoffee.Get() == nullptr))
    {
        _serving = false;
        if (_waitingTimer != ActedTimer)
        {
            OnWaitingProgressChanged(0.0f);
        }
        OnWaitingCoffeeLeft();
    }
    _heardServed = false;
    std::erase_if(_queue, [](const QueuedCoffee& queued) { return !queued.Heard || !queued.Cup; });
    for (QueuedCoffee& queued : _queue)
    {
        queued.Heard = false;
    }
    if (!_serving)
    {
        ServeNextInLine();
        return;
    }
    // Two steps in a row: a tap's permission is used in the cup's own physics step, which may
    // run after this one in the step that follows the tap.
    _strandedSteps = IsStrandedAfterActing() ? _strandedSteps + 1 : 0;
    if (_strandedSteps >= 2)
    {
        Serve(*_waitingCoffee);
    }
}

bool CoffeeWaitZone::IsStrandedAfterActing() const
{
    const Coffee* coffee = _waitingCoffee.Get();
    if (coffee == nullptr || _waitingTimer != ActedTimer || IsOffering() || coffee->IsMoving() ||
        coffee->Path() == nullptr)
    {
        return false;
    }
    const glm::vec3 position = coffee->GetTransform().Position();
    for (const glm::vec3& point : coffee->WaitingPoints())
    {
        if (glm::distance(point, position) < PathSystem::Scripts::PathAgent::WaitingPointRadius)
        {
            return true;
        }
    }
    return false;
}

void CoffeeWaitZone::Serve(Coffee& coffee)
{
    std::erase_if(_queue, [&coffee](const QueuedCoffee& queued) { return queued.Cup.Get() == &coffee; });
    _waitingCoffee = Engine::Ref<Coffee>(coffee);
    _serving = true;
    _heardServed = true;
    _strandedSteps = 0;
    _waitingTimer = 0.0f;
    _delayTimer = 0.0f;
    OnWaitingProgressChanged(0.0f);
    DoOnTriggerEnter();
}

void CoffeeWaitZone::CountStep()
{
    const float delta = Engine::Time::DeltaTime();
    if (_delayTimer <= _delayTime)
    {
        _delayTimer += delta;
        return;
    }
    _waitingTimer += delta;
    const float quotient = _waitingTimer / _waitDuration;
    // A zone of no duration is done at its first counted step (0 / 0).
    const float progress = std::isnan(quotient) ? 1.0f : std::clamp(quotient, 0.0f, 1.0f);
    OnWaitingProgressChanged(progress);
    if (_waitingTimer >= _waitDuration)
    {
        if (Coffee* coffee = _waitingCoffee.Get())
        {
            OnCoffeeWaitedEnough(*coffee);
        }
        _waitingTimer = ActedTimer;
    }
}

void CoffeeWaitZone::Queue(Coffee& coffee)
{
    for (QueuedCoffee& queued : _queue)
    {
        if (queued.Cup.Get() == &coffee)
        {
            queued.Heard = true;
            return;
        }
    }
    _queue.push_back({Engine::Ref<Coffee>(coffee), true});
}

void CoffeeWaitZone::ServeNextInLine()
{
    while (!_queue.empty())
    {
        Coffee* next = _queue.front().Cup.Get();
        _queue.erase(_queue.begin());
        if (next != nullptr)
        {
            Serve(*next);
            // Heard in the step before this one; the coming step's callbacks confirm it.
            _heardServed = false;
            return;
        }
    }
}

} // namespace Game::CoffeeSystem::Scripts
