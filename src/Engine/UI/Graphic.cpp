/*
 * Caches the rect transform that drawing and hit tests share, and turns the float colour into
 * 8-bit vertex colour.
 */
#include "Engine/UI/Graphic.h"

#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"

namespace Engine::UI
{

RectTransform& Graphic::GetRectTransform()
{
    if (_rect == nullptr || _rectFoundAt != Object::HierarchySerial())
    {
        _rect = &RectTransform::Of(GetObject());
        _rectFoundAt = Object::HierarchySerial(); // after Of, which may have added one
    }
    return *_rect;
}

bool Graphic::HitTest(const glm::vec2& local)
{
    return GetRectTransform().Rect().Contains(local);
}

void Graphic::Reflect(FieldReader& reader)
{
    reader.Field("color", _color).Field("raycastTarget", _raycastTarget);
}

glm::u8vec4 Graphic::VertexColor(float groupAlpha) const
{
    // Clamping first keeps an over-bright tint within 8 bits; alpha 0.5 under group alpha 0.5
    // gives 0.25 * 255 = 63.75, rounded to 64.
    glm::vec4 color = glm::clamp(_color * _tint, glm::vec4(0.0f), glm::vec4(1.0f));
    color.a *= glm::clamp(groupAlpha, 0.0f, 1.0f);
    return glm::u8vec4(glm::round(color * 255.0f));
}

} // namespace Engine::UI
