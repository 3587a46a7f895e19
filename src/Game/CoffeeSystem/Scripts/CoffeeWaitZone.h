// Base of the zones on the conveyor where a cup waits at a waiting point of its path. A cup that
// rolls into the zone's trigger volume is served: after a delay the zone counts the wait up to its
// duration, reporting the progress, and then acts once for that cup (a kind of zone shows buttons).
// One cup is served at a time: a cup rolling in while the served one is still inside waits its
// turn, a served cup that has left the volume frees the zone, and a cup that holds at a waiting
// point inside the zone with nothing on offer for it is served again. Cups are held weakly.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

#include <limits>
#include <vector>

namespace Game::CoffeeSystem::Scripts
{

class Coffee;

class CoffeeWaitZone : public Engine::Component
{
public:
    // The waiting timer's value once the zone has acted for its cup: every later step adds to it
    // without reaching 0 again, so the reported progress stays 0 until a cup is served anew.
    static constexpr float ActedTimer = std::numeric_limits<float>::lowest();

    // The cup the zone serves or served last; nullptr once that cup is gone.
    Coffee* WaitingCoffee() const { return _waitingCoffee.Get(); }
    // Seconds: how long waiting counts before the zone acts, and the delay before it counts.
    float WaitDuration() const { return _waitDuration; }
    float DelayTime() const { return _delayTime; }
    // What has been counted for the served cup; WaitingTimer() is ActedTimer once it acted.
    float WaitingTimer() const { return _waitingTimer; }
    float DelayTimer() const { return _delayTimer; }
    // A cup is being served and was inside the volume in the last physics step.
    bool IsServing() const { return _serving; }
    // Cups inside the volume waiting for their turn, in the order they rolled in.
    int QueuedCoffeeCount() const { return static_cast<int>(_queue.size()); }

    // Authored: _waitDuration, _delayTime (seconds, at least 0).
    void Reflect(Engine::FieldReader& reader) override;
    // In the physics step in which a collider enters, and in every later one while it stays.
    void OnTriggerEnter(Engine::Physics::Collider& other) override;
    void OnTriggerStay(Engine::Physics::Collider& other) override;
    // Runs at the start of each physics step, before that step's trigger callbacks: a served cup
    // that was not heard in the previous step has left, and the next cup in line is served.
    void FixedUpdate() override;

protected:
    // Right after a cup has been taken for serving and its timers reset.
    virtual void DoOnTriggerEnter() {}
    // The waiting progress from 0 to 1: 0 when a cup is taken, then once per counted step, and 0
    // on every step after the zone has acted (or when the cup leaves before it did).
    virtual void OnWaitingProgressChanged(float newValue) { (void)newValue; }
    // Once per served cup, when it has waited `_waitDuration` after the delay.
    virtual void OnCoffeeWaitedEnough(Coffee& coffee) = 0;
    // The served cup has left the volume or is gone: take back whatever was offered for it.
    virtual void OnWaitingCoffeeLeft() {}
    // Whether buttons for the served cup are up, waiting for the player's tap.
    virtual bool IsOffering() const = 0;

private:
    struct QueuedCoffee
    {
        Engine::Ref<Coffee> Cup;
        bool Heard = true;
    };

    void Serve(Coffee& coffee);
    void CountStep();
    void Queue(Coffee& coffee);
    void ServeNextInLine();
    // The served cup has been acted for, nothing is on offer, and it sits at one of its
    // waiting points: released from one stop it met another, or its switch found no path.
    bool IsStrandedAfterActing() const;

    float _waitDuration = 1.0f;
    float _delayTime = 0.5f;
    Engine::Ref<Coffee> _waitingCoffee;
    float _waitingTimer = 0.0f;
    float _delayTimer = 0.0f;
    bool _serving = false;
    bool _heardServed = false;
    int _strandedSteps = 0;
    std::vector<QueuedCoffee> _queue;
};

} // namespace Game::CoffeeSystem::Scripts
