/*
 * Computes world position, rotation and scale through the parent chain, and edits the object tree
 * that forms this chain. The links live in Object (_parent and _children), so a Transform reaches
 * its relatives through its owner. World setters convert to local values through the parent, then
 * call MarkWorldDirty; LocalToWorldMatrix rebuilds the cached matrix at the next read. A change of
 * local values or parent must be followed by MarkWorldDirty, or this transform and its descendants
 * keep stale matrices.
 */
#include "Engine/Core/Transform.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <string>

namespace Engine
{

Transform* Transform::Parent() const
{
    Object* parent = _object->_parent;
    return parent != nullptr ? &parent->_transform : nullptr;
}

// Scale applies first, then rotation, then translation. With scale 2, no rotation and position (5,
// 0, 0), the point (1, 0, 0) becomes (7, 0, 0).
glm::mat4 Transform::LocalMatrix() const
{
    glm::mat4 matrix = glm::translate(glm::mat4(1.0f), _localPosition);
    matrix *= glm::mat4_cast(_localRotation);
    return glm::scale(matrix, _localScale);
}

const glm::mat4& Transform::LocalToWorldMatrix() const
{
    if (_worldDirty)
    {
        const Transform* parent = Parent();
        // The recursive call cleans the parent before this flag is cleared, which keeps the rule
        // that the early return in MarkWorldDirty rests on.
        _localToWorld = parent != nullptr ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
        _worldDirty = false;
    }
    return _localToWorld;
}

void Transform::MarkWorldDirty()
{
    if (_worldDirty)
    {
        return;
    }
    _worldDirty = true;
    for (const auto& child : _object->_children)
    {
        child->_transform.MarkWorldDirty();
    }
}

glm::vec3 Transform::Position() const
{
    const Transform* parent = Parent();
    return parent != nullptr ? parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& position)
{
    const Transform* parent = Parent();
    _localPosition = parent != nullptr ? parent->InverseTransformPoint(position) : position;
    MarkWorldDirty();
}

glm::quat Transform::Rotation() const
{
    const Transform* parent = Parent();
    return parent != nullptr ? parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const glm::quat& rotation)
{
    const Transform* parent = Parent();
    // Takes the parent's rotation out from the left: under a parent turned 90 degrees about Y, a
    // world turn of 120 degrees about Y is stored as 30.
    _localRotation =
        glm::normalize(parent != nullptr ? glm::inverse(parent->Rotation()) * rotation : rotation);
    MarkWorldDirty();
}

glm::vec3 Transform::LossyScale() const
{
    const Transform* parent = Parent();
    return parent != nullptr ? parent->LossyScale() * _localScale : _localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const
{
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const
{
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(point, 1.0f));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp)
{
    const glm::vec3 direction = worldTarget - Position();
    // A target at this position gives no direction, so the rotation stays as it is.
    if (glm::length(direction) > 1e-6f)
    {
        SetRotation(Math::LookRotation(direction, worldUp));
    }
}

void Transform::SetParent(Transform* parent, bool keepWorld)
{
    Object& self = *_object;
    if (parent == Parent())
    {
        return;
    }
    // A cycle would make the walks up the parent chain endless, so it is refused before anything
    // has changed.
    if (parent != nullptr && (parent == this || parent->IsChildOf(*this)))
    {
        throw InvalidOperationException("Cannot parent '" + self.Name() +
                                        "' under itself or its own descendant.");
    }
    // World values and the scene are read before detaching, while the old parent chain still leads
    // to them.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();
    Scene& scene = self.GetScene();
    Object::MarkHierarchyChanged();

    // Take ownership away from the current owner.
    std::unique_ptr<Object> owned;
    if (Object* oldParent = self._parent)
    {
        auto& siblings = oldParent->_children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
        {
            if (it->get() == &self)
            {
                // Moved out before the erase, which would otherwise delete the object.
                owned = std::move(*it);
                siblings.erase(it);
                break;
            }
        }
    }
    else
    {
        owned = self._scene->Release(self);
    }
    if (parent != nullptr)
    {
        self._parent = &parent->GetObject();
        self._scene = nullptr;
        parent->GetObject()._children.push_back(std::move(owned));
    }
    else
    {
        self._parent = nullptr;
        self._scene = &scene;
        scene.Adopt(std::move(owned));
    }

    MarkWorldDirty();
    if (keepWorld)
    {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent != nullptr ? parent->LossyScale() : glm::vec3(1.0f);
        // Divides the parent's scale out per axis: world 6 under parent 2 gives local 3. A parent
        // axis of 0 gives 0 instead of a division by zero.
        _localScale = glm::vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : 0.0f,
                                parentScale.y != 0.0f ? worldScale.y / parentScale.y : 0.0f,
                                parentScale.z != 0.0f ? worldScale.z / parentScale.z : 0.0f);
        MarkWorldDirty();
    }
}

int Transform::ChildCount() const
{
    return static_cast<int>(_object->_children.size());
}

Transform& Transform::GetChild(int index) const
{
    if (index < 0 || index >= ChildCount())
    {
        throw IndexOutOfRangeException("Transform child out of bounds: " + std::to_string(index) + " of " +
                                       std::to_string(ChildCount()) + " on '" + _object->Name() + "'.");
    }
    return _object->_children[static_cast<std::size_t>(index)]->_transform;
}

// Walks down one segment at a time, skipping empty and "." segments: "Arm//./Hand" looks for Arm
// here, then for Hand under it. An empty path returns this transform. Among children of the same
// name the first one wins, and a dead end below it does not lead back to the next.
Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    while (!path.empty())
    {
        const auto slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (segment.empty() || segment == ".")
        {
            continue;
        }
        const Transform* next = nullptr;
        for (const auto& child : current->_object->_children)
        {
            if (child->Name() == segment)
            {
                next = &child->_transform;
                break;
            }
        }
        if (next == nullptr)
        {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

// Also true for the transform itself.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* current = this; current != nullptr; current = current->Parent())
    {
        if (current == &ancestor)
        {
            return true;
        }
    }
    return false;
}

Transform& Transform::Root()
{
    Transform* current = this;
    while (Transform* parent = current->Parent())
    {
        current = parent;
    }
    return *current;
}

} // namespace Engine
