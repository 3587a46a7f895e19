// Fades and locks a whole UI subtree at once: every Image and Text under it multiplies its
// colour's alpha by the group's alpha (nested groups multiply), buttons under a
// non-interactable group ignore the pointer, and graphics under a group that does not block
// ray casts are invisible to the EventSystem. A disabled group has no effect.
#pragma once

#include "Engine/Core/Component.h"

#include <algorithm>
#include <span>

namespace Engine::UI
{

class CanvasGroup : public Component
{
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
    // Stops the walk up: groups above this one do not apply to its subtree.
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

    void Reflect(FieldReader& reader) override;

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

// What the groups above an object (the object's own included) add up to.
struct GroupState
{
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;

    // Walks from `object` up to the root.
    static GroupState Of(const Object& object);
    // The state of a child, given its parent's state and the child's own groups.
    static GroupState Combine(const GroupState& parent, const Object& object);
    // The same with the child's groups (enabled or not) already found.
    static GroupState Combine(const GroupState& parent, std::span<CanvasGroup* const> groups);
    // Applies these enabled groups of one object to the state of the objects below it; true when
    // one of them ignores the groups above.
    bool Apply(std::span<CanvasGroup* const> groups);
};

} // namespace Engine::UI
