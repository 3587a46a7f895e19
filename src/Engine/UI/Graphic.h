// Base of everything a Canvas draws (Image, Text): a colour, a ray-cast target flag and a
// tint that a Button's transition sets. The canvas that holds the graphic asks it for
// geometry each frame it is drawn and for hit tests when the EventSystem ray-casts.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/UI/CanvasMesh.h"
#include "Engine/UI/RectTransform.h"

#include <cstdint>

namespace Engine::UI
{

// What a canvas knows while it draws one graphic.
struct GraphicContext
{
    glm::mat4 LocalToWorld{1.0f};
    float Alpha = 1.0f;      // the canvas groups above, multiplied
    float PixelScale = 1.0f; // screen pixels per canvas unit, for crisp text
};

class Graphic : public Component
{
public:
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    // Whether the EventSystem's ray casts can hit it.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }
    // Multiplies the colour when drawn; Button's state transition sets it, content does not.
    const glm::vec4& Tint() const { return _tint; }
    void SetTint(const glm::vec4& tint) { _tint = tint; }

    // The object's rect transform (added if it has none), kept until the hierarchy changes.
    RectTransform& GetRectTransform();

    // Adds this graphic's geometry; the object's RectTransform is up to date.
    virtual void Populate(CanvasMesh& mesh, const GraphicContext& context) = 0;
    // Whether a point in the object's own space hits the graphic (the rectangle by default).
    virtual bool HitTest(const glm::vec2& local);

    void Reflect(FieldReader& reader) override;
    void Awake() override { RectTransform::Of(GetObject()); }

protected:
    // The colour with tint and group alpha applied, as vertex colour.
    glm::u8vec4 VertexColor(float groupAlpha) const;

private:
    glm::vec4 _color{1.0f};
    glm::vec4 _tint{1.0f};
    bool _raycastTarget = true;
    RectTransform* _rect = nullptr;
    std::uint64_t _rectFoundAt = 0; // Object::HierarchySerial() when found
};

} // namespace Engine::UI
