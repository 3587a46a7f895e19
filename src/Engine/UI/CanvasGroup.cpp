/*
 * Folds the fade and the two flags of canvas groups into a GroupState, starting from a neutral one
 * (alpha 1, both flags true). Of climbs from an object through its parents, while the Combine
 * overloads take one step down from a parent state already worked out. Either way, outer groups
 * stop counting at an object with an enabled group that ignores its parents.
 */
#include "Engine/UI/CanvasGroup.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"

LATTE_REGISTER_COMPONENT(Engine::UI::CanvasGroup)

namespace Engine::UI
{

void CanvasGroup::Reflect(FieldReader& reader)
{
    reader.Field("alpha", _alpha)
        .Field("interactable", _interactable)
        .Field("blocksRaycasts", _blocksRaycasts)
        .Field("ignoreParentGroups", _ignoreParentGroups);
    // The reader fills the field without going through SetAlpha, so the range is restored here: a
    // loaded 1.5 becomes 1.
    _alpha = std::clamp(_alpha, 0.0f, 1.0f);
}

namespace
{
// Applies the group if it is enabled; returns true when it ignores its parents.
bool ApplyGroup(GroupState& state, const CanvasGroup& group)
{
    if (!group.Enabled() || group.IsDestroying())
    {
        return false;
    }
    state.Alpha *= group.Alpha();
    state.Interactable = state.Interactable && group.Interactable();
    state.BlocksRaycasts = state.BlocksRaycasts && group.BlocksRaycasts();
    return group.IgnoreParentGroups();
}

// Applies the object's own enabled groups; returns true when one of them ignores its parents.
bool ApplyOwnGroups(GroupState& state, const Object& object)
{
    bool stop = false;
    for (const auto& component : object.Components())
    {
        if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get()))
        {
            // ApplyGroup must stay left of the ||; on the right it would be skipped once stop is
            // true, and later groups would lose their effect.
            stop = ApplyGroup(state, *group) || stop;
        }
    }
    return stop;
}
} // namespace

bool GroupState::Apply(std::span<CanvasGroup* const> groups)
{
    bool stop = false;
    for (const CanvasGroup* group : groups)
    {
        stop = ApplyGroup(*this, *group) || stop;
    }
    return stop;
}

GroupState GroupState::Of(const Object& object)
{
    GroupState state;
    for (const Object* current = &object; current != nullptr; current = current->ParentObject())
    {
        // The ignoring object's own groups are already applied when the walk ends. Alpha 0.5 under
        // a parent's 0.5 gives 0.25, or 0.5 if this object ignores its parents.
        if (ApplyOwnGroups(state, *current))
        {
            break;
        }
    }
    return state;
}

GroupState GroupState::Combine(const GroupState& parent, const Object& object)
{
    GroupState own;
    if (ApplyOwnGroups(own, object))
    {
        return own;
    }
    return {parent.Alpha * own.Alpha, parent.Interactable && own.Interactable,
            parent.BlocksRaycasts && own.BlocksRaycasts};
}

GroupState GroupState::Combine(const GroupState& parent, std::span<CanvasGroup* const> groups)
{
    GroupState own;
    if (own.Apply(groups))
    {
        return own;
    }
    return {parent.Alpha * own.Alpha, parent.Interactable && own.Interactable,
            parent.BlocksRaycasts && own.BlocksRaycasts};
}

} // namespace Engine::UI
