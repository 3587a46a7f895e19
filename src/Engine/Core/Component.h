// Base of every behaviour attached to an Object. The engine calls the hooks
// below; each hook's comment says when. Components are owned by their Object
// and deleted at the end of the frame in which they (or their Object) were destroyed.
#pragma once

#include "Engine/Core/Ref.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace Engine
{

class Object;
class Transform;
class FieldReader;
namespace Physics
{
class Collider;
}

enum ComponentCallback : std::uint8_t
{
    CallbackUpdate = 1 << 0,
    CallbackFixedUpdate = 1 << 1,
    CallbackLateUpdate = 1 << 2,
};

class Component : public Trackable
{
public:
    Component() = default;
    ~Component() override = default;

    Object& GetObject() const { return *_object; }
    Transform& GetTransform() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // True from the Destroy call (of the component or its object) until it is gone.
    bool IsDestroying() const { return _destroying; }

    // Full class name, namespace included: "Game::CoffeeSystem::Scripts::Coffee".
    std::string TypeName() const;

    // Where the content that made this component was written: the file and the JSON pointer of
    // its entry (of the last override applied to it, when an instance overrides it), so that a
    // finding of its own check can name the place to edit. Empty for a component made by code.
    const std::string& ContentFile() const { return _contentFile; }
    const std::string& ContentPointer() const { return _contentPointer; }
    void SetContentSource(std::string file, std::string pointer)
    {
        _contentFile = std::move(file);
        _contentPointer = std::move(pointer);
    }

    // Reads the authored fields of this component from a template.
    virtual void Reflect(FieldReader& reader);

    // Checks the component makes of its own content, once its fields and references are
    // read: raise for a set-up that Awake could not work with. Runs right before Awake and
    // in the asset check, which never wakes anything, so it must change nothing.
    virtual void Validate() const {}
    // Once, when the object first becomes active in the hierarchy (right after
    // Instantiate for an active template).
    virtual void Awake() {}
    // Each time the component becomes active and enabled.
    virtual void OnEnable() {}
    // Each time it stops being active and enabled, and before OnDestroy.
    virtual void OnDisable() {}
    // Once, at the start of the first frame in which it is active and enabled, before its first Update.
    virtual void Start() {}
    // Every frame; Time::DeltaTime() in scaled seconds.
    virtual void Update() {}
    // Every fixed physics step; Time::DeltaTime() is the fixed step.
    virtual void FixedUpdate() {}
    // Every frame, after every Update and the tweens.
    virtual void LateUpdate() {}
    // In the fixed step in which this object's collider and `other` start touching, one of them a
    // trigger. Both sides hear it, and so does the object of a rigidbody either collider belongs to.
    virtual void OnTriggerEnter(Physics::Collider& other) { (void)other; }
    // In every later fixed step in which that pair keeps touching (not in the step of its enter).
    virtual void OnTriggerStay(Physics::Collider& other) { (void)other; }
    // At the end of the frame of the Destroy call, if the component ever woke.
    virtual void OnDestroy() {}

private:
    friend class Object;
    friend class World;

    Object* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _enabledInHierarchy = false; // OnEnable has run without a matching OnDisable
    bool _destroying = false;
    std::uint8_t _callbacks = 0;
    int _liveIndex = -1; // slot in the World's live list once woken
    std::string _contentFile;
    std::string _contentPointer;
};

// Which of the engine's per-frame hooks a component type overrides, known at compile time.
template <class T> constexpr std::uint8_t ComponentCallbacksOf()
{
    std::uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>)
    {
        mask |= CallbackUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
    {
        mask |= CallbackFixedUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
    {
        mask |= CallbackLateUpdate;
    }
    return mask;
}

} // namespace Engine
