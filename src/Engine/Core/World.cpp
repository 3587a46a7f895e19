/*
 * Takes components through their life: waking, enabling, starting, the update passes, disabling
 * and destruction. Wake enters a component in _live, the list RunPass walks; Enable puts it in
 * _startQueue, and the passes reach it only after RunStarts has started it. QueueDestroy just
 * marks and queues, and ProcessDestroyQueue later runs the last hooks and deletes. Forget leaves
 * null slots in _live so that indexes hold during a pass, and CompactLive closes them once the
 * destroy queues are empty.
 */
#include "Engine/Core/World.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/ContentFinding.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Log/Log.h"

#include <algorithm>

namespace Engine
{

namespace
{
// Engine callbacks never let an exception escape into the frame: it is logged and the frame goes on.
template <class Call> void Guarded(Call call)
{
    try
    {
        call();
    }
    catch (...)
    {
        Log::CurrentException();
    }
}
} // namespace

void World::Wake(Component& component)
{
    if (component._awoken)
    {
        return;
    }
    // Set before the hooks run, so a nested call cannot wake the component twice and a failed
    // Awake is not retried.
    component._awoken = true;
    component._liveIndex = static_cast<int>(_live.size());
    _live.push_back(&component);
    Guarded(
        [&]
        {
            // A failing Validate skips Awake: the error leaves through Guarded, which logs it.
            try
            {
                component.Validate();
            }
            catch (const std::exception& error)
            {
                // Logged at the place the component's content was written.
                throw ContentFinding(component, error, "", "");
            }
            component.Awake();
        });
}

void World::Enable(Component& component)
{
    if (component._enabledInHierarchy || !component._enabled || component._destroying)
    {
        return;
    }
    // Set before OnEnable, so a nested Enable returns at once and a Disable from inside the hook
    // takes effect.
    component._enabledInHierarchy = true;
    Guarded([&] { component.OnEnable(); });
    // _startQueued keeps a component from being queued twice when it is switched off and on before
    // RunStarts.
    if (!component._started && !component._startQueued)
    {
        component._startQueued = true;
        _startQueue.emplace_back(component);
    }
}

// Does not look at _destroying, so a component being destroyed still gets the OnDisable that
// matches its OnEnable.
void World::Disable(Component& component)
{
    if (!component._enabledInHierarchy)
    {
        return;
    }
    component._enabledInHierarchy = false;
    Guarded([&] { component.OnDisable(); });
}

void World::WakeHierarchy(Object& root)
{
    if (!root.ActiveInHierarchy() || root._destroying)
    {
        return;
    }
    // Index loops: hooks may add components or children while we walk.
    for (std::size_t i = 0; i < root._components.size(); ++i)
    {
        Component& component = *root._components[i];
        if (component._destroying)
        {
            continue;
        }
        Wake(component);
        // Awake may have deactivated the object; the component then stays awake but not enabled.
        if (root.ActiveInHierarchy())
        {
            Enable(component);
        }
    }
    for (std::size_t i = 0; i < root._children.size(); ++i)
    {
        WakeHierarchy(*root._children[i]);
    }
}

// Leaves _awoken and _started alone, so a later WakeHierarchy enables the components again without
// repeating Awake or Start.
void World::SleepHierarchy(Object& root)
{
    for (std::size_t i = 0; i < root._components.size(); ++i)
    {
        Disable(*root._components[i]);
    }
    for (std::size_t i = 0; i < root._children.size(); ++i)
    {
        SleepHierarchy(*root._children[i]);
    }
}

void World::OnComponentAttached(Component& component)
{
    // _awoken stays false here, so a later WakeHierarchy can still wake the component.
    if (IsConstructing() || !component.GetObject().ActiveInHierarchy())
    {
        return;
    }
    Wake(component);
    if (component.GetObject().ActiveInHierarchy())
    {
        Enable(component);
    }
}

void World::OnComponentEnabledChanged(Component& component)
{
    // Nothing to do yet: Enable reads the _enabled flag when WakeHierarchy gets to this component.
    if (!component._awoken || !component.GetObject().ActiveInHierarchy())
    {
        return;
    }
    if (component._enabled)
    {
        Enable(component);
    }
    else
    {
        Disable(component);
    }
}

template <class Hook> void World::RunPass(std::uint8_t callback, Hook hook)
{
    // Components woken during the pass join from the next pass.
    const std::size_t count = _live.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Component* component = _live[i];
        // Checked at each slot, since an earlier hook in the same pass may have disabled this
        // component or queued it for destruction.
        if (component == nullptr || (component->_callbacks & callback) == 0 || !component->_started ||
            component->_destroying || !component->_enabledInHierarchy)
        {
            continue;
        }
        Guarded([&] { hook(*component); });
    }
}

void World::FixedUpdate()
{
    RunPass(CallbackFixedUpdate, [](Component& component) { component.FixedUpdate(); });
}

void World::Update()
{
    RunPass(CallbackUpdate, [](Component& component) { component.Update(); });
}

void World::LateUpdate()
{
    RunPass(CallbackLateUpdate, [](Component& component) { component.LateUpdate(); });
}

void World::RunStarts()
{
    // Start may enable further components; those start in this same call.
    for (std::size_t i = 0; i < _startQueue.size(); ++i)
    {
        Component* component = _startQueue[i].Get();
        if (component == nullptr)
        {
            continue;
        }
        // Cleared before the skip test: a component disabled while it waited is dropped here, and
        // its next Enable must be able to queue it again.
        component->_startQueued = false;
        if (component->_started || component->_destroying || !component->_enabledInHierarchy)
        {
            continue;
        }
        component->_started = true;
        Guarded([&] { component->Start(); });
    }
    _startQueue.clear();
}

void World::QueueDestroy(Object& object)
{
    if (object._destroying)
    {
        return;
    }
    object._destroying = true;
    Object::MarkHierarchyChanged();
    _objectsToDestroy.emplace_back(object);
}

void World::QueueDestroy(Component& component)
{
    if (component._destroying)
    {
        return;
    }
    component._destroying = true;
    Object::MarkHierarchyChanged();
    _componentsToDestroy.emplace_back(component);
}

void World::Forget(Component& component)
{
    if (component._liveIndex >= 0)
    {
        _live[static_cast<std::size_t>(component._liveIndex)] = nullptr;
        component._liveIndex = -1;
        ++_liveHoles;
    }
}

// Marks all components of the object before the first hook, so no hook can enable one of them
// again. Their OnDisable calls come before the first OnDestroy, and children follow their parent.
void World::RunFinalHooks(Object& object)
{
    object._destroying = true;
    for (const auto& component : object._components)
    {
        component->_destroying = true;
    }
    for (const auto& component : object._components)
    {
        Disable(*component);
    }
    for (const auto& component : object._components)
    {
        if (component->_awoken)
        {
            Guarded([&] { component->OnDestroy(); });
        }
        Forget(*component);
    }
    for (std::size_t i = 0; i < object._children.size(); ++i)
    {
        RunFinalHooks(*object._children[i]);
    }
}

void World::DestroyNow(Object& object)
{
    Object::MarkHierarchyChanged();
    // The hooks run while the object is still in the tree, so they can reach its parent.
    RunFinalHooks(object);
    std::unique_ptr<Object> owned;
    if (Object* parent = object._parent)
    {
        auto& siblings = parent->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](const auto& child) { return child.get() == &object; });
        if (it != siblings.end())
        {
            // Deletion waits for the end of the method, when the sibling list is whole again.
            owned = std::move(*it);
            siblings.erase(it);
        }
    }
    else if (object._scene != nullptr)
    {
        owned = object._scene->Release(object);
    }
    // `owned` goes out of scope here: the tree and its components are deleted, their Refs read null.
}

void World::DestroyComponentNow(Component& component)
{
    Object& object = component.GetObject();
    Object::MarkHierarchyChanged();
    Disable(component);
    if (component._awoken)
    {
        Guarded([&] { component.OnDestroy(); });
    }
    Forget(component);
    auto& components = object._components;
    auto it = std::find_if(components.begin(), components.end(),
                           [&](const auto& owned) { return owned.get() == &component; });
    if (it != components.end())
    {
        // Deletes the component, so the reference must not be used after this.
        components.erase(it);
    }
}

void World::ProcessDestroyQueue()
{
    while (!_objectsToDestroy.empty() || !_componentsToDestroy.empty())
    {
        // Hooks may queue more while a batch runs, so the batch is moved to a local list and the
        // outer loop repeats until both queues are empty.
        auto components = std::move(_componentsToDestroy);
        _componentsToDestroy.clear();
        for (const auto& component : components)
        {
            if (Component* target = component.Get())
            {
                DestroyComponentNow(*target);
            }
        }
        auto objects = std::move(_objectsToDestroy);
        _objectsToDestroy.clear();
        for (const auto& object : objects)
        {
            // Null when an ancestor destroyed earlier took this object along.
            if (Object* target = object.Get())
            {
                DestroyNow(*target);
            }
        }
    }
    CompactLive();
}

void World::CompactLive()
{
    if (_liveHoles == 0)
    {
        return;
    }
    std::size_t next = 0;
    // [A, null, C] becomes [A, C], and C's _liveIndex goes from 2 to 1. next never passes the slot
    // being read, so no unread entry is overwritten.
    for (Component* component : _live)
    {
        if (component != nullptr)
        {
            component->_liveIndex = static_cast<int>(next);
            _live[next++] = component;
        }
    }
    _live.resize(next);
    _liveHoles = 0;
}

} // namespace Engine
