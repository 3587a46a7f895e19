// Runs the engine's component hooks: wakes and enables components, calls
// Start, Update, FixedUpdate and LateUpdate, and destroys what was marked for
// destruction at the end of the frame. Owned by the Application.
#pragma once

#include "Engine/Core/Ref.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class Component;
class Object;

class World
{
public:
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // While a template is being built its components are attached but not woken;
    // the builder wakes the finished tree at once so references are resolved first.
    void BeginConstruction() { ++_constructionDepth; }
    void EndConstruction() { --_constructionDepth; }
    bool IsConstructing() const { return _constructionDepth > 0; }

    // Awake (once) and OnEnable for every component of the active part of the tree.
    void WakeHierarchy(Object& root);
    // OnDisable for every component of the tree that is enabled in the hierarchy.
    void SleepHierarchy(Object& root);
    void OnComponentAttached(Component& component);
    void OnComponentEnabledChanged(Component& component);

    void FixedUpdate();
    void RunStarts();
    void Update();
    void LateUpdate();

    void QueueDestroy(Object& object);
    void QueueDestroy(Component& component);
    // End of frame: destroys everything queued, including what OnDestroy queues meanwhile.
    void ProcessDestroyQueue();
    // Destroys now, running OnDisable and OnDestroy (scene unloads and teardown use it).
    void DestroyNow(Object& object);

    // Components that have woken and are not yet destroyed.
    std::size_t LiveComponentCount() const { return _live.size() - _liveHoles; }

private:
    void Wake(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void Forget(Component& component);
    void RunFinalHooks(Object& object);
    void DestroyComponentNow(Component& component);
    void CompactLive();
    template <class Hook> void RunPass(std::uint8_t callback, Hook hook);

    int _constructionDepth = 0;
    std::vector<Component*> _live;
    std::size_t _liveHoles = 0;
    std::vector<Ref<Component>> _startQueue;
    std::vector<Ref<Object>> _objectsToDestroy;
    std::vector<Ref<Component>> _componentsToDestroy;
};

} // namespace Engine
