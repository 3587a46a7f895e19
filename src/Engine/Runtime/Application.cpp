/*
 * Creates the engine's services, loads the first scene and advances everything one frame at a
 * time. Construction builds the services, publishes them through the Context base and applies the
 * project settings. Boot runs the start-up hooks around the first scene load, and Tick carries the
 * frame's delta through input, fixed steps, scene operations, components, tweens and rendering.
 * Fixed steps draw on an accumulator that carries leftover time between frames, and each step
 * delivers its own trigger events before the next one begins. Teardown destroys objects while the
 * services they may call still exist.
 */
#include "Engine/Runtime/Application.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Log/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Runtime/ProjectSettings.h"
#include "Engine/Runtime/SceneManager.h"
#include "Engine/Tween/TweenManager.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Engine
{

namespace
{
struct NamedHook
{
    StartupPhase Phase;
    std::string Name;
    std::function<void()> Run;
};

// The list is a function-local static, built on the first call, so static initialisers in other
// translation units can register hooks whatever order they run in.
std::vector<NamedHook>& StartupHooks()
{
    static std::vector<NamedHook> hooks;
    return hooks;
}
} // namespace

Application::Application(ApplicationSettings settings) : _settings(std::move(settings))
{
    // Seeding comes before any service or scene exists, so draws made while those are built
    // already come from the seeded stream.
    if (_settings.Seed.has_value())
    {
        Random::InitState(*_settings.Seed);
    }
    _assets = std::make_unique<AssetDatabase>(_settings.AssetsRoot);
    _world = std::make_unique<World>();
    _physics = std::make_unique<Physics::PhysicsWorld>();
    _tweens = std::make_unique<Tween::TweenManager>();
    _input = std::make_unique<Input>();
    _scenes = std::make_unique<SceneManager>(*_assets, *_world);
    SetWorld(*_world);
    Offer(*_assets);
    Offer(*_physics);
    Offer(*_tweens);
    Offer(*_input);
    // Reads through the asset database, so it follows the services; layer names and the fixed step
    // are thus set before Boot runs a hook or loads a scene.
    ProjectSettings::Apply(*_assets);
}

Application::~Application()
{
    // Objects first (their OnDestroy may still talk to physics and tweens), then the services.
    _scenes->UnloadEverything();
    // Objects still queued for deferred destruction go now, while physics and tweens exist.
    _world->ProcessDestroyQueue();
    RunTeardownHooks();
    WithdrawServices();
    // The scene manager holds references to the world and the asset database, so it is released
    // before both.
    _tweens.reset();
    _physics.reset();
    _scenes.reset();
    _world.reset();
    _assets.reset();
}

Application& Application::Current()
{
    // The Application is the only Context there is.
    return static_cast<Application&>(Context::Current());
}

Scene* Application::ActiveScene() const
{
    return _scenes->ActiveScene();
}

std::vector<Scene*> Application::LoadedScenes() const
{
    return _scenes->LoadedScenes();
}

Scene& Application::PersistentScene()
{
    return _scenes->PersistentScene();
}

void Application::MoveToPersistent(Object& root)
{
    _scenes->MoveToPersistent(root);
}

void Application::RegisterStartupHook(StartupPhase phase, std::string name, std::function<void()> hook)
{
    StartupHooks().push_back({phase, std::move(name), std::move(hook)});
}

void Application::RunStartupHooks(StartupPhase phase)
{
    if (!_settings.RunStartupHooks)
    {
        return;
    }
    // Within a phase, hooks run in the order they were registered. An exception from one skips the
    // rest and leaves through Boot.
    for (const auto& hook : StartupHooks())
    {
        if (hook.Phase == phase)
        {
            hook.Run();
        }
    }
}

void Application::Boot()
{
    if (_booted)
    {
        throw InvalidOperationException("The application has already booted.");
    }
    // Set before the work starts, so a Boot that fails part-way, or one called again from a hook,
    // counts as booted and throws on the next call.
    _booted = true;
    RunStartupHooks(StartupPhase::BeforeFirstScene);
    _scenes->LoadScene(_settings.FirstScene, LoadSceneMode::Single);
    RunStartupHooks(StartupPhase::AfterFirstScene);
}

// Stage 1: FixedUpdate, the physics step, then the step's trigger events, per fixed step.
void Application::RunFixedSteps()
{
    // Read once per frame: a component that changes the fixed step inside the loop affects the
    // next frame's steps. With a step of 0.02 and a delta of 0.05, two steps run and about 0.01
    // stays for the next frame.
    const double step = Time::FixedDeltaTime();
    _fixedAccumulator += Time::DeltaTime();
    int steps = 0;
    // A small tolerance keeps 0.02 s frames from drifting into skipped steps.
    while (_fixedAccumulator + 1e-7 >= step && steps < _maxFixedStepsPerFrame)
    {
        Time::BeginFixedStep();
        _world->FixedUpdate();
        _physics->FixedStep(static_cast<float>(step));
        DeliverTriggerEvents();
        Time::EndFixedStep();
        // Because of the tolerance this can go a hair below zero; the next frame's delta absorbs
        // it.
        _fixedAccumulator -= step;
        ++steps;
    }
    // With a limit of 8, a step of 0.02 and a delta of 0.5, eight steps use 0.16 and the remaining
    // 0.34 is dropped. A remainder shorter than one step is kept even when the limit was reached.
    if (steps == _maxFixedStepsPerFrame && _fixedAccumulator >= step)
    {
        // Too far behind: drop the backlog rather than spiral.
        _fixedAccumulator = 0.0;
    }
}

void Application::DeliverTriggerEvents()
{
    const auto& begins = _physics->TriggerBeginEvents();
    const auto& stays = _physics->TriggerStayEvents();
    // Callbacks may switch colliders off (their events then read as gone) or destroy objects
    // (deferred to the end of the frame, but skipped from now on): re-read the event before
    // every call. The lists themselves keep their size until the next step.
    auto deliver = [](const Physics::TriggerEvent& event, bool stay)
    {
        auto notifyObject = [&](Object& object, Physics::Collider& other)
        {
            if (object.IsDestroying() || !object.ActiveInHierarchy())
            {
                return;
            }
            const auto& components = object.Components();
            // A null event.A marks the whole pair as gone, so B needs no test of its own; checking
            // it on each pass stops delivery as soon as a callback removes either collider.
            for (std::size_t i = 0; i < components.size() && event.A != nullptr; ++i)
            {
                Component& component = *components[i];
                if (component.IsDestroying() || !component.IsActiveAndEnabled())
                {
                    continue;
                }
                // Caught per component, so one throwing callback is logged and the others still
                // get the event.
                try
                {
                    if (stay)
                    {
                        component.OnTriggerStay(other);
                    }
                    else
                    {
                        component.OnTriggerEnter(other);
                    }
                }
                catch (...)
                {
                    Log::CurrentException();
                }
            }
        };
        auto notifySide = [&](bool sideA)
        {
            if (event.A == nullptr)
            {
                return;
            }
            Physics::Collider& self = sideA ? *event.A : *event.B;
            Physics::Collider& other = sideA ? *event.B : *event.A;
            Object& own = self.GetObject();
            notifyObject(own, other);
            // The first round of callbacks may have removed the collider, so self must not be
            // touched again until the event has been re-read.
            if (event.A == nullptr)
            {
                return;
            }
            // A collider on a child with its body on the parent notifies both objects; the
            // comparison keeps a body on the collider's own object from being told twice.
            if (Physics::Rigidbody* body = self.AttachedRigidbody();
                body != nullptr && &body->GetObject() != &own)
            {
                notifyObject(body->GetObject(), other);
            }
        };
        notifySide(true);
        notifySide(false);
    };
    std::size_t begin = 0;
    std::size_t stay = 0;
    // Merges the two lists by Order, which relies on each being ascending already. Begins 1 and 4
    // with stays 2 and 3 are delivered as 1, 2, 3, 4; on a tie the stay goes first.
    while (begin < begins.size() || stay < stays.size())
    {
        const bool enter =
            stay >= stays.size() || (begin < begins.size() && begins[begin].Order < stays[stay].Order);
        deliver(enter ? begins[begin++] : stays[stay++], !enter);
    }
}

// The frame order documented in Application.h, stage by stage.
void Application::Tick(float realDelta)
{
    Time::BeginFrame(realDelta);
    _input->BeginFrame();
    RunFixedSteps();
    _scenes->Update();
    // Follows the scene update, so components of a scene that finished loading this frame get
    // Start before their first Update.
    _world->RunStarts();
    _world->Update();
    _tweens->Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    _world->LateUpdate();
    if (_render)
    {
        _render();
    }
    _world->ProcessDestroyQueue();
}

} // namespace Engine
