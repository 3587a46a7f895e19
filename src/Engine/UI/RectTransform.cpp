/*
 * Computes a rectangle's size from its parent's and keeps the Transform's local x/y in step with
 * it. Sizes are derived on demand up the parent chain, while positions are stored and corrected by
 * Refresh. Refresh compares the parent rectangle with the one in _laidOutIn, so code that reads or
 * writes an anchored position calls it first.
 */
#include "Engine/UI/RectTransform.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"

#include <algorithm>

LATTE_REGISTER_COMPONENT(Engine::UI::RectTransform)

namespace Engine::UI
{

RectTransform& RectTransform::Of(Object& object)
{
    if (auto* existing = object.GetComponent<RectTransform>())
    {
        return *existing;
    }
    return object.AddComponent<RectTransform>();
}

UiRect RectTransform::ParentRect() const
{
    // A parent without a rectangle (or none) counts as an empty one at its origin,
    // so a root's size is its size delta and its anchored position its local position.
    const RectTransform* parentRect = ParentRectTransform();
    return parentRect != nullptr ? parentRect->Rect() : UiRect{};
}

const RectTransform* RectTransform::ParentRectTransform() const
{
    const std::uint64_t serial = Object::HierarchySerial();
    // A null parent result is cached as well, so the serial, not the pointer, tells whether the
    // search has run.
    if (_parentFoundAt != serial || _parentFoundAt == 0)
    {
        const Object* parent = GetObject().ParentObject();
        _parentRectTransform = parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
        _parentFoundAt = serial;
    }
    return _parentRectTransform;
}

UiRect RectTransform::Rect() const
{
    const glm::vec2 parentSize = ParentRect().Size();
    // With anchors 0 and 1 in a parent 800 wide, a size delta of -20 gives 780; pivot 0.5 then
    // puts the edges at -390 and 390.
    const glm::vec2 size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
    const glm::vec2 min = -_pivot * size;
    return {min, min + size};
}

// The pivot picks the point between the two anchors, per axis; when the anchors coincide it has no
// effect.
glm::vec2 RectTransform::AnchorReference(const UiRect& parentRect) const
{
    const glm::vec2 anchorMin = parentRect.Min + parentRect.Size() * _anchorMin;
    const glm::vec2 anchorMax = parentRect.Min + parentRect.Size() * _anchorMax;
    return glm::mix(anchorMin, anchorMax, _pivot);
}

void RectTransform::Refresh()
{
    const UiRect parentRect = ParentRect();
    Transform& transform = GetTransform();
    glm::vec3 local = transform.LocalPosition();
    // A pending position is absolute, so it replaces the local x/y and no shift is applied.
    if (_pendingAnchoredPosition)
    {
        const glm::vec2 placed = AnchorReference(parentRect) + *_pendingAnchoredPosition;
        local.x = placed.x;
        local.y = placed.y;
        _pendingAnchoredPosition.reset();
        transform.SetLocalPosition(local);
    }
    else if (_laidOutIn && *_laidOutIn != parentRect)
    {
        // Moves by the change in the reference point, which preserves the anchored position: if a
        // centred parent grows from 800 to 1000 wide, anchor 1 goes from 400 to 500 and x gains
        // 100.
        const glm::vec2 shift = AnchorReference(parentRect) - AnchorReference(*_laidOutIn);
        local.x += shift.x;
        local.y += shift.y;
        transform.SetLocalPosition(local);
    }
    // Set on every path, so callers may dereference _laidOutIn right after Refresh.
    _laidOutIn = parentRect;
}

glm::vec2 RectTransform::AnchoredPosition()
{
    Refresh();
    return glm::vec2(GetTransform().LocalPosition()) - AnchorReference(*_laidOutIn);
}

void RectTransform::SetAnchoredPosition(const glm::vec2& position)
{
    Refresh();
    const glm::vec2 placed = AnchorReference(*_laidOutIn) + position;
    Transform& transform = GetTransform();
    transform.SetLocalPosition({placed.x, placed.y, transform.LocalPosition().z});
}

void RectTransform::SetAnchorMin(const glm::vec2& anchor)
{
    SetAnchors(anchor, _anchorMax);
}

void RectTransform::SetAnchorMax(const glm::vec2& anchor)
{
    SetAnchors(_anchorMin, anchor);
}

void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max)
{
    // Read before the anchors change, because the result is measured from the old reference point.
    // SetPivot needs the same order.
    const glm::vec2 anchored = AnchoredPosition();
    _anchorMin = min;
    _anchorMax = max;
    SetAnchoredPosition(anchored);
}

void RectTransform::SetPivot(const glm::vec2& pivot)
{
    const glm::vec2 anchored = AnchoredPosition();
    _pivot = pivot;
    SetAnchoredPosition(anchored);
}

void RectTransform::SetOffsets(const glm::vec2& offsetMin, const glm::vec2& offsetMax)
{
    _sizeDelta = offsetMax - offsetMin;
    // Inverse of OffsetMin: offsets 10 and 110 with pivot 0.5 give size 100 and anchored position
    // 60, and 60 - 50 is 10 again.
    SetAnchoredPosition(offsetMin + _sizeDelta * _pivot);
}

std::array<glm::vec3, 4> RectTransform::WorldCorners()
{
    // Refresh the whole chain: an ancestor's local position may be stale too.
    for (Object* current = &GetObject(); current != nullptr; current = current->ParentObject())
    {
        // Going from child to root is fine, since Refresh depends on the ancestors' sizes and not
        // on their positions. The matrix must be read after the loop.
        if (auto* rect = current->GetComponent<RectTransform>())
        {
            rect->Refresh();
        }
    }
    const UiRect rect = Rect();
    const glm::mat4 toWorld = GetTransform().LocalToWorldMatrix();
    auto corner = [&](float x, float y) { return glm::vec3(toWorld * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {corner(rect.Min.x, rect.Min.y), corner(rect.Min.x, rect.Max.y), corner(rect.Max.x, rect.Max.y),
            corner(rect.Max.x, rect.Min.y)};
}

UiRect RectTransform::WorldRect()
{
    const auto corners = WorldCorners();
    // Starts from a real corner, as a zero rectangle would pull the origin into the bounds.
    UiRect bounds{glm::vec2(corners[0]), glm::vec2(corners[0])};
    for (const glm::vec3& corner : corners)
    {
        bounds.Min = glm::min(bounds.Min, glm::vec2(corner));
        bounds.Max = glm::max(bounds.Max, glm::vec2(corner));
    }
    return bounds;
}

void RectTransform::Reflect(FieldReader& reader)
{
    // An override of a nested template keeps what it does not name.
    glm::vec2 anchored = _pendingAnchoredPosition.value_or(_laidOutIn ? AnchoredPosition() : glm::vec2(0.0f));
    reader.Field("anchorMin", _anchorMin)
        .Field("anchorMax", _anchorMax)
        .Field("pivot", _pivot)
        .Field("sizeDelta", _sizeDelta)
        .Field("anchoredPosition", anchored);
    // Left for the next Refresh to place against the parent's rectangle. The position was read
    // before the anchors, so new anchors alone keep it.
    _pendingAnchoredPosition = anchored;
}

} // namespace Engine::UI
