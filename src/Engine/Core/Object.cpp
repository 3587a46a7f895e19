/*
 * Builds and walks the object tree, in which a parent owns its children and a scene owns its
 * roots. Creation, attachment and destruction all advance one process-wide serial, which lets
 * callers notice that an earlier walk is stale. Waking, sleeping, component attachment and
 * destruction are handed to the current Context's World, so those paths need a running
 * application.
 */
#include "Engine/Core/Object.h"

#include "Engine/Core/Context.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"

#include <atomic>

namespace Engine
{

namespace
{
// Atomic: applications on other threads (tests, tools) build hierarchies of their own.
std::atomic<std::uint64_t> hierarchySerial{0};
} // namespace

std::uint64_t Object::HierarchySerial()
{
    // Relaxed ordering is enough for a change counter, but it does not make other data written by
    // one thread visible to another.
    return hierarchySerial.load(std::memory_order_relaxed);
}

void Object::MarkHierarchyChanged()
{
    hierarchySerial.fetch_add(1, std::memory_order_relaxed);
}

Object::Object(std::string name, Scene& scene) : _name(std::move(name)), _transform(*this), _scene(&scene) {}

Object::~Object()
{
    MarkHierarchyChanged();
}

Object& Object::Create(std::string name, Transform* parent)
{
    auto& application = Context::Current();
    // A parent decides the scene, so the active scene is consulted, and may be missing, only for a
    // new root.
    Scene* scene = parent != nullptr ? &parent->GetObject().GetScene() : application.ActiveScene();
    if (scene == nullptr)
    {
        throw InvalidOperationException("Cannot create '" + name + "': no scene is loaded.");
    }
    return CreateIn(std::move(name), *scene, parent);
}

Object& Object::CreateIn(std::string name, Scene& scene, Transform* parent)
{
    std::unique_ptr<Object> created(new Object(std::move(name), scene));
    Object& object = *created;
    MarkHierarchyChanged();
    if (parent != nullptr)
    {
        // Only roots keep a scene pointer. Descendants find theirs by climbing in GetScene, so
        // they need no update when their root changes scene.
        object._scene = nullptr;
        object._parent = &parent->GetObject();
        parent->GetObject()._children.push_back(std::move(created));
    }
    else
    {
        scene.Adopt(std::move(created));
    }
    return object;
}

bool Object::ActiveInHierarchy() const
{
    // One inactive ancestor makes the whole subtree inactive, although the descendants keep their
    // own flags.
    for (const Object* current = this; current != nullptr; current = current->_parent)
    {
        if (!current->_activeSelf)
        {
            return false;
        }
    }
    return true;
}

void Object::SetActive(bool active)
{
    if (_activeSelf == active)
    {
        return;
    }
    // Under an inactive parent the effective state stays inactive either way, so the flag is
    // stored and the world is not called.
    const bool parentActive = _parent == nullptr || _parent->ActiveInHierarchy();
    _activeSelf = active;
    if (!parentActive)
    {
        return;
    }
    World& world = Context::Current().GetWorld();
    if (active)
    {
        // While the world is constructing, activation just records the flag and wakes nothing from
        // here.
        if (!world.IsConstructing())
        {
            world.WakeHierarchy(*this);
        }
    }
    else
    {
        // Sleep with the flag still reading active, so OnDisable sees the object as it was.
        _activeSelf = true;
        world.SleepHierarchy(*this);
        _activeSelf = false;
    }
}

Scene& Object::GetScene() const
{
    const Object* root = this;
    while (root->_parent != nullptr)
    {
        root = root->_parent;
    }
    return *root->_scene;
}

Component& Object::Attach(std::unique_ptr<Component> component, std::uint8_t callbacks)
{
    if (_destroying)
    {
        throw InvalidOperationException("Cannot add a component to '" + _name + "': it is being destroyed.");
    }
    Component& attached = *component;
    // The owner and callback mask are set and the component is listed before the world hears of
    // it, so OnComponentAttached receives one that is fully linked.
    attached._object = this;
    attached._callbacks = callbacks;
    _components.push_back(std::move(component));
    MarkHierarchyChanged();
    Context::Current().GetWorld().OnComponentAttached(attached);
    return attached;
}

std::string Object::HierarchyPath() const
{
    return _parent != nullptr ? _parent->HierarchyPath() + "/" + _name : _name;
}

void Destroy(Object& object)
{
    Context::Current().GetWorld().QueueDestroy(object);
}

void Destroy(Component& component)
{
    Context::Current().GetWorld().QueueDestroy(component);
}

void DontDestroyOnLoad(Object& object)
{
    // Passing a child therefore moves its entire tree, siblings included, and not the child alone.
    Object* root = &object;
    while (root->ParentObject() != nullptr)
    {
        root = root->ParentObject();
    }
    Context::Current().MoveToPersistent(*root);
}

} // namespace Engine
