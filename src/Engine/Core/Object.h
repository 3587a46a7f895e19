// A named node of the scene: a Transform, a layer, an active flag and a list of
// components. Root objects are owned by their Scene, children by their parent.
// Destroy() removes an object at the end of the frame; Refs to it then read null.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine
{

class Scene;
class World;

class Object final : public Trackable
{
public:
    // A new active object at the root of the active scene, or under `parent`.
    static Object& Create(std::string name, Transform* parent = nullptr);
    // A new active object at the root of `scene`, or under `parent` (which must belong to it).
    static Object& CreateIn(std::string name, Scene& scene, Transform* parent);
    ~Object() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // The scene the object's root belongs to.
    Scene& GetScene() const;
    // True from the Destroy call until the object is gone.
    bool IsDestroying() const { return _destroying; }

    template <class T, class... Args> T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component), ComponentCallbacksOf<T>());
        return added;
    }
    // Attaches an already constructed component; `callbacks` is ComponentCallbacksOf<T>().
    Component& Attach(std::unique_ptr<Component> component, std::uint8_t callbacks);

    template <class T> T* GetComponent() const
    {
        for (const auto& component : _components)
        {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !component->_destroying)
            {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& component : _components)
        {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !component->_destroying)
            {
                found.push_back(typed);
            }
        }
        return found;
    }
    // Searches this object, then its descendants depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !ActiveInHierarchy())
        {
            return nullptr;
        }
        if (T* own = GetComponent<T>())
        {
            return own;
        }
        for (const auto& child : _children)
        {
            if (T* found = child->GetComponentInChildren<T>(includeInactive))
            {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    template <class T> T* GetComponentInParent() const
    {
        for (const Object* current = this; current != nullptr; current = current->_parent)
        {
            if (T* found = current->GetComponent<T>())
            {
                return found;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // Changes whenever some object gains or loses a child or a component, or an object or a
    // component starts being destroyed: what a walk found of the hierarchy holds while it stays.
    static std::uint64_t HierarchySerial();
    static void MarkHierarchyChanged();
    const std::vector<std::unique_ptr<Object>>& Children() const { return _children; }
    Object* ParentObject() const { return _parent; }
    // "Root/Child/Grandchild", for messages.
    std::string HierarchyPath() const;

private:
    friend class Transform;
    friend class Scene;
    friend class World;
    friend class SceneManager;

    Object(std::string name, Scene& scene);

    template <class T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const
    {
        if (!includeInactive && !ActiveInHierarchy())
        {
            return;
        }
        for (T* own : GetComponents<T>())
        {
            found.push_back(own);
        }
        for (const auto& child : _children)
        {
            child->CollectInChildren(found, includeInactive);
        }
    }

    std::string _name;
    Transform _transform;
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroying = false;
    Scene* _scene; // set on roots; children ask their root
    Object* _parent = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<Object>> _children;
};

// Destroys the object (with its children and components) at the end of the frame.
void Destroy(Object& object);
void Destroy(Component& component);
// Moves a root object (the root of `object`) into the persistent scene so that scene loads leave it alive.
void DontDestroyOnLoad(Object& object);

} // namespace Engine
