// The frame driver and owner of the engine's services. Exactly one Application
// is current at a time (the game's, or a test's); Tick(realDelta) runs one frame.
// The modules below this one reach it as their Context.
// Frame order, pinned by tests:
//   0. input: events fed since the last frame become this frame's state;
//   1. fixed steps while the accumulator allows (at most MaxFixedStepsPerFrame() of them):
//      FixedUpdate of components (the loop dispatcher's physics pass among them),
//      then physics sync and simulate, then delivery of the step's trigger events
//      (OnTriggerEnter / OnTriggerStay, in the order DeliverTriggerEvents documents);
//   2. scene-load completions, Start of new components, Update of components
//      (the dispatcher's frame pass among them), then tweens (scaled and unscaled);
//   3. LateUpdate of components (the dispatcher's late pass among them);
//   4. rendering, when a renderer is attached;
//   5. end-of-frame destruction.
#pragma once

#include "Engine/Core/Context.h"
#include "Engine/Core/Event.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine
{

class AssetDatabase;
class Input;
class SceneManager;
class World;
namespace Physics
{
class PhysicsWorld;
}
namespace Tween
{
class TweenManager;
}

enum class StartupPhase
{
    BeforeFirstScene, // before the first scene loads (layer masks, JSON settings)
    AfterFirstScene,  // after the first scene has loaded and woken, before the first frame
};

struct ApplicationSettings
{
    std::filesystem::path AssetsRoot;
    std::string FirstScene = "MainMenuScene";
    // Runs the registered start-up hooks in Boot(); tests of the bare engine turn it off.
    bool RunStartupHooks = true;
    // Seeds the application's random stream, so that a run replays draw for draw; without
    // one the stream starts from the system's entropy.
    std::optional<std::uint32_t> Seed;
};

class Application final : public Context
{
public:
    // Catch-up limit on the fixed steps of one frame, unless a runner sets another.
    static constexpr int DefaultMaxFixedStepsPerFrame = 8;

    explicit Application(ApplicationSettings settings);
    ~Application() override;

    // Throws InvalidOperationException when no application exists.
    static Application& Current();

    // Runs the before-first-scene hooks, loads and wakes the first scene, runs the after-first-scene hooks.
    void Boot();
    // One frame; realDelta in seconds of wall time.
    void Tick(float realDelta);

    AssetDatabase& Assets() { return *_assets; }
    SceneManager& Scenes() { return *_scenes; }
    Physics::PhysicsWorld& Physics() { return *_physics; }
    Tween::TweenManager& Tweens() { return *_tweens; }
    Input& GetInput() { return *_input; }
    const ApplicationSettings& Settings() const { return _settings; }

    // A runner that speeds game time up (several seconds of it per frame) raises the limit, so
    // that physics keeps pace with the clock instead of dropping the backlog.
    int MaxFixedStepsPerFrame() const { return _maxFixedStepsPerFrame; }
    void SetMaxFixedStepsPerFrame(int steps) { _maxFixedStepsPerFrame = steps < 1 ? 1 : steps; }

    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
    // Refresh rate of the display's current mode, in hertz (60 without a display).
    int DisplayRefreshRate() const { return _displayRefreshRate; }
    void SetDisplayRefreshRate(int hertz) { _displayRefreshRate = hertz; }

    // Asks the run loop that drives this application (the window's) to stop after the
    // current frame; a headless runner ignores it.
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // Draws the frame (step 4). Empty when headless.
    void SetRenderer(std::function<void()> render) { _render = std::move(render); }

    // Start-up hooks are registered once per process, by static initialisers of the game.
    static void RegisterStartupHook(StartupPhase phase, std::string name, std::function<void()> hook);

    Scene* ActiveScene() const override;
    std::vector<Scene*> LoadedScenes() const override;
    Scene& PersistentScene() override;
    void MoveToPersistent(Object& root) override;

private:
    void RunStartupHooks(StartupPhase phase);
    void RunFixedSteps();
    // Hands the last physics step's trigger events to components, pair by pair in the step's
    // order: for each pair, collider A's side then B's; for a side, the components of the
    // collider's object, then those of its rigidbody's object when that is another object.
    // A pair whose collider left the world meanwhile is skipped from there on.
    void DeliverTriggerEvents();

    ApplicationSettings _settings;
    std::unique_ptr<AssetDatabase> _assets;
    std::unique_ptr<World> _world;
    std::unique_ptr<Physics::PhysicsWorld> _physics;
    std::unique_ptr<Tween::TweenManager> _tweens;
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<Input> _input;
    std::function<void()> _render;
    double _fixedAccumulator = 0.0;
    int _maxFixedStepsPerFrame = DefaultMaxFixedStepsPerFrame;
    int _targetFrameRate = -1;
    int _displayRefreshRate = 60;
    bool _booted = false;
    bool _quitRequested = false;
};

} // namespace Engine
