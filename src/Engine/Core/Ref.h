// Weak references to engine objects and components. A Ref reads as null once
// its target has been destroyed (at the end of the frame of the Destroy call);
// dereferencing an empty Ref raises NullReferenceException instead of crashing.
#pragma once

#include "Engine/Core/Exceptions.h"

#include <concepts>
#include <cstddef>
#include <memory>

namespace Engine
{

// Base of everything a Ref can point at. Owns the life token the Refs share.
class Trackable
{
public:
    Trackable() : _token(std::make_shared<const Trackable*>(this)) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { *_token = nullptr; }

    const std::shared_ptr<const Trackable*>& LifeToken() const { return _token; }

private:
    std::shared_ptr<const Trackable*> _token;
};

template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _token(target ? target->LifeToken() : nullptr), _target(target) {}
    Ref(T& target) : _token(target.LifeToken()), _target(&target) {}

    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr once it is gone.
    T* Get() const { return _token && *_token ? _target : nullptr; }

    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Two Refs are equal when they point at the same live target, or both read as null.
    template <class U> bool operator==(const Ref<U>& other) const
    {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    void Reset()
    {
        _token.reset();
        _target = nullptr;
    }

    // A Ref of another type to the same target, empty when the target is not a U.
    template <class U> Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

private:
    T& Checked() const
    {
        T* target = Get();
        if (target == nullptr)
        {
            throw NullReferenceException();
        }
        return *target;
    }

    std::shared_ptr<const Trackable*> _token;
    T* _target = nullptr;
};

} // namespace Engine
