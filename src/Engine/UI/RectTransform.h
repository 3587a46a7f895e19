// The layout rectangle of a UI object, kept beside its Transform: anchors in the parent's
// rectangle, a pivot, an anchored position and a size delta. Like the rest of the UI it is
// y-up (anchor (0, 0) is the parent's bottom-left corner), so on an overlay canvas the UI's
// world space is screen pixels with the origin at the bottom-left, as Input reports them.
// The Transform's local x/y stays the truth; the RectTransform keeps the anchored position
// steady when the parent's rectangle changes size. Everything returned is a copy.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Engine::UI
{

// An axis-aligned rectangle in some local space (y up).
struct UiRect
{
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};

    glm::vec2 Size() const { return Max - Min; }
    glm::vec2 Center() const { return (Min + Max) * 0.5f; }
    bool Contains(const glm::vec2& point) const
    {
        return point.x >= Min.x && point.x <= Max.x && point.y >= Min.y && point.y <= Max.y;
    }
    bool operator==(const UiRect&) const = default;
};

class RectTransform : public Component
{
public:
    // The object's RectTransform, added when it has none.
    static RectTransform& Of(Object& object);

    const glm::vec2& AnchorMin() const { return _anchorMin; }
    const glm::vec2& AnchorMax() const { return _anchorMax; }
    const glm::vec2& Pivot() const { return _pivot; }
    const glm::vec2& SizeDelta() const { return _sizeDelta; }
    // Changing anchors or pivot keeps the anchored position (the rectangle moves).
    void SetAnchorMin(const glm::vec2& anchor);
    void SetAnchorMax(const glm::vec2& anchor);
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    void SetPivot(const glm::vec2& pivot);
    void SetSizeDelta(const glm::vec2& size) { _sizeDelta = size; }

    // The pivot's offset from the anchors' reference point, in the parent's units.
    glm::vec2 AnchoredPosition();
    void SetAnchoredPosition(const glm::vec2& position);
    // Edges relative to the anchors: lower-left and upper-right corner offsets.
    glm::vec2 OffsetMin() { return AnchoredPosition() - _sizeDelta * _pivot; }
    glm::vec2 OffsetMax() { return AnchoredPosition() + _sizeDelta * (glm::vec2(1.0f) - _pivot); }
    void SetOffsets(const glm::vec2& offsetMin, const glm::vec2& offsetMax);

    // The rectangle in the object's own space (the pivot at the origin).
    UiRect Rect() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> WorldCorners();
    // The bounds of the world corners in x/y.
    UiRect WorldRect();

    // Brings the Transform's local x/y in line with the parent's current rectangle.
    // Cheap; everything that reads a position calls it.
    void Refresh();

    void Reflect(FieldReader& reader) override;
    void Awake() override { Refresh(); }

private:
    UiRect ParentRect() const;
    // The parent's rect transform, or null; found again when the hierarchy changes.
    const RectTransform* ParentRectTransform() const;
    glm::vec2 AnchorReference(const UiRect& parentRect) const;

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _sizeDelta{100.0f};
    // The parent rectangle the local position was last placed against.
    std::optional<UiRect> _laidOutIn;
    // An authored anchored position not yet applied (templates set it before the tree exists).
    std::optional<glm::vec2> _pendingAnchoredPosition;
    mutable const RectTransform* _parentRectTransform = nullptr;
    mutable std::uint64_t _parentFoundAt = 0; // Object::HierarchySerial() when found; 0: never
};

} // namespace Engine::UI
