// Position, rotation and scale of an Object relative to its parent, and the
// hierarchy itself. Every Object has exactly one Transform, owned by the Object.
// World values are computed from the parent chain on demand; the local-to-world matrix is
// kept until this transform or one above it changes.
#pragma once

#include "Engine/Core/Math.h"

#include <string_view>

namespace Engine
{

class Object;

class Transform
{
public:
    explicit Transform(Object& owner) : _object(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return *_object; }

    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& position)
    {
        _localPosition = position;
        MarkWorldDirty();
    }
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& rotation)
    {
        _localRotation = glm::normalize(rotation);
        MarkWorldDirty();
    }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& scale)
    {
        _localScale = scale;
        MarkWorldDirty();
    }
    glm::vec3 LocalEulerAngles() const { return Math::EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const glm::vec3& degrees)
    {
        _localRotation = Math::Euler(degrees);
        MarkWorldDirty();
    }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 EulerAngles() const { return Math::EulerAngles(Rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(Math::Euler(degrees)); }
    // World scale, ignoring any shear that rotated parents with non-uniform scale introduce.
    glm::vec3 LossyScale() const;

    glm::mat4 LocalMatrix() const;
    // Cached: recomputed only after this transform, a parent's, or the parent itself changed.
    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    glm::vec3 TransformDirection(const glm::vec3& direction) const { return Rotation() * direction; }
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const
    {
        return glm::inverse(Rotation()) * direction;
    }

    glm::vec3 Forward() const { return Rotation() * Math::Forward; }
    glm::vec3 Up() const { return Rotation() * Math::Up; }
    glm::vec3 Right() const { return Rotation() * Math::Right; }
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = Math::Up);
    void Translate(const glm::vec3& worldOffset) { SetPosition(Position() + worldOffset); }
    // Rotates by Euler angles in degrees, about the local axes.
    void Rotate(const glm::vec3& degrees) { SetLocalRotation(_localRotation * Math::Euler(degrees)); }

    Transform* Parent() const;
    // Re-parents the object (nullptr moves it to the root of its scene).
    // keepWorld keeps its world position, rotation and scale.
    void SetParent(Transform* parent, bool keepWorld = true);
    int ChildCount() const;
    Transform& GetChild(int index) const;
    // Descendant by a '/'-separated path of names, or nullptr.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

private:
    // Forgets the cached world matrix of this transform and of everything under it. A clean
    // transform's parent is always clean (computing a world matrix computes the parent's), so
    // a transform already dirty has a dirty subtree and the walk stops there.
    void MarkWorldDirty();

    Object* _object;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable glm::mat4 _localToWorld{1.0f};
    mutable bool _worldDirty = true;
};

} // namespace Engine
