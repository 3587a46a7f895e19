// What the running application offers the engine modules below it: the world that runs
// the component hooks, the scenes objects are created in, the screen's size, its clocks and
// random stream, the services of the modules above Core (physics, tweens, input, assets),
// looked up by their type so that Core names none of them, and its rosters (the renderer's
// cameras, shapes and canvases; the sinks, recorders and devices a run installs). The
// Application is the only Context, and exactly one is current at a time; code above the
// engine's runtime module asks the Application.
// What the engine keeps process-wide instead (what static initialisers register, what a
// platform library holds once per process) is named with its reason in one list, which a
// scan of the engine's sources checks: tests/Engine/Core/ContextTest.cpp.
#pragma once

#include "Engine/Core/Layers.h"
#include "Engine/Core/Time.h"

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine
{

class Application;
class Object;
class Scene;
class World;

class Context
{
public:
    // The engine's one kind of random stream (see Random.h).
    using RandomStream = std::mt19937;

    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Throws InvalidOperationException when no application exists.
    static Context& Current();
    static bool HasCurrent() { return _current != nullptr; }

    World& GetWorld() { return *_world; }

    // The scene new objects go into when they have no parent; null before the first load.
    virtual Scene* ActiveScene() const = 0;
    // Loaded scenes in load order, the persistent scene not included.
    virtual std::vector<Scene*> LoadedScenes() const = 0;
    virtual Scene& PersistentScene() = 0;
    // Moves a root object into the persistent scene (DontDestroyOnLoad).
    virtual void MoveToPersistent(Object& root) = 0;

    // A service the application offers; throws InvalidOperationException when it offers none.
    template <class T> T& Service() const { return *static_cast<T*>(RequireService(typeid(T))); }
    // The same, or null when the application offers none (while it tears down).
    template <class T> T* FindService() const { return static_cast<T*>(FindService(typeid(T))); }

    // The live objects of type T that a module keeps a list of (enabled cameras, shapes and
    // canvases, event systems, particle systems, audio sources; the analytics sinks, play
    // recorders and haptic devices installed into it): one list per type, belonging to this
    // application, made on first use. The objects add and remove themselves; the lists go
    // with the application.
    template <class T> std::vector<T*>& Roster()
    {
        return static_cast<RosterOf<T>&>(FindRoster(typeid(T), &MakeRoster<T>)).Items;
    }
    // The current application's roster of T, or an empty one when no application runs.
    template <class T> static const std::vector<T*>& CurrentRoster()
    {
        static const std::vector<T*> none;
        return HasCurrent() ? Current().Roster<T>() : none;
    }

    // Size of the screen (or window) in pixels; a phone-shaped portrait default when headless.
    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }
    void SetScreenSize(int width, int height)
    {
        _screenWidth = width;
        _screenHeight = height;
    }

    // Teardown hooks reset static state when an application ends, so the next one starts clean.
    static void RegisterTeardownHook(std::string name, std::function<void()> hook);

protected:
    // Runs the teardown hooks in the order they were registered, logging what one throws.
    static void RunTeardownHooks();

    void SetWorld(World& world) { _world = &world; }
    template <class T> void Offer(T& service) { _services.emplace_back(typeid(T), &service); }
    void WithdrawServices() { _services.clear(); }

private:
    friend class Application;
    friend class LayerMask;
    friend class Random;
    friend class Time;
    // Throws InvalidOperationException when another application is already current.
    Context();
    virtual ~Context();

    struct RosterBase
    {
        virtual ~RosterBase() = default;
    };
    template <class T> struct RosterOf final : RosterBase
    {
        std::vector<T*> Items;
    };
    template <class T> static std::unique_ptr<RosterBase> MakeRoster()
    {
        return std::make_unique<RosterOf<T>>();
    }
    RosterBase& FindRoster(const std::type_info& type, std::unique_ptr<RosterBase> (*make)());

    void* FindService(const std::type_info& type) const;
    void* RequireService(const std::type_info& type) const;

    static inline Context* _current = nullptr;

    World* _world = nullptr;
    std::vector<std::pair<std::type_index, void*>> _services;
    std::vector<std::pair<std::type_index, std::unique_ptr<RosterBase>>> _rosters;
    TimeState _time;
    RandomStream _random{std::random_device{}()};
    std::array<std::string, LayerMask::LayerCount> _layerNames = LayerMask::BuiltInNames();
    int _screenWidth = 720;
    int _screenHeight = 1280;
};

} // namespace Engine
