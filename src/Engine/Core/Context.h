// What the running application offers the engine modules below it: the world that runs
// the component hooks, the scenes objects are created in, the screen's size, and the
// services of the modules above Core (physics, tweens, input, assets), looked up by their
// type so that Core names none of them. The Application is the only Context, and exactly
// one is current at a time; code above the engine's runtime module asks the Application.
#pragma once

#include <functional>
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
    // Throws InvalidOperationException when another application is already current.
    Context();
    virtual ~Context();

    void* FindService(const std::type_info& type) const;
    void* RequireService(const std::type_info& type) const;

    static inline Context* _current = nullptr;

    World* _world = nullptr;
    std::vector<std::pair<std::type_index, void*>> _services;
    int _screenWidth = 720;
    int _screenHeight = 1280;
};

} // namespace Engine
