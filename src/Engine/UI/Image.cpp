/*
 * Turns a rectangle, a colour and a sprite into mesh geometry. Populate works out the vertex
 * colour, lets DrawnRect settle the rectangle, begins the mesh with the sprite's texture and hands
 * over to the routine for the image type. Positions are y-up while v runs down the texture, so the
 * Min of a quad's uv rectangle belongs to its top-left corner.
 */
#include "Engine/UI/Image.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

LATTE_REGISTER_COMPONENT(Engine::UI::Image)

namespace Engine::UI
{

namespace
{
const UiRect FullUv{{0.0f, 0.0f}, {1.0f, 1.0f}};

std::string KnownSprites()
{
    std::string known;
    for (const std::string& name : SpriteLibrary::Instance().Names())
    {
        known += (known.empty() ? "" : ", ") + name;
    }
    return known;
}

// The uv of a local point, for fills that cut the rectangle.
glm::vec2 UvOf(const UiRect& rect, const glm::vec2& point)
{
    // The floor on the size avoids dividing by zero for an empty rectangle.
    const glm::vec2 t = (point - rect.Min) / glm::max(rect.Size(), glm::vec2(1e-6f));
    return {t.x, 1.0f - t.y};
}
} // namespace

void Image::SetSprite(const Render::Texture* texture, const glm::vec4& border)
{
    _sprite = Sprite{texture, border};
    _spriteName.clear();
}

void Image::SetSprite(std::string_view name)
{
    const Sprite* sprite = SpriteLibrary::Instance().Find(name);
    if (sprite == nullptr)
    {
        throw ArgumentException("Unknown sprite '" + std::string(name) + "' (known: " + KnownSprites() + ")");
    }
    // This call clears _spriteName, so the name is stored after it. An unknown name has thrown by
    // now, leaving the old sprite in place.
    SetSprite(*sprite);
    _spriteName = name;
}

void Image::SetFillAmount(float amount)
{
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// Shrinks one side to the sprite's aspect around the same centre: a 200x100 sprite in a 100x100
// rectangle is drawn 100x50. Filled images are fitted too, and hit tests still use the full
// rectangle.
UiRect Image::DrawnRect()
{
    UiRect rect = GetRectTransform().Rect();
    if (!_preserveAspect || _sprite.Texture == nullptr || _type == ImageType::Sliced)
    {
        return rect;
    }
    const float spriteAspect = static_cast<float>(_sprite.Texture->Width()) / _sprite.Texture->Height();
    const glm::vec2 size = rect.Size();
    glm::vec2 fitted = size;
    if (size.x / std::max(size.y, 1e-6f) > spriteAspect)
    {
        fitted.x = size.y * spriteAspect;
    }
    else
    {
        fitted.y = size.x / spriteAspect;
    }
    const glm::vec2 centre = rect.Center();
    return {centre - fitted * 0.5f, centre + fitted * 0.5f};
}

void Image::Populate(CanvasMesh& mesh, const GraphicContext& context)
{
    const glm::u8vec4 color = VertexColor(context.Alpha);
    // Alpha that rounds to 0 leaves the mesh untouched.
    if (color.a == 0)
    {
        return;
    }
    const UiRect rect = DrawnRect();
    mesh.Begin(context.LocalToWorld, _sprite.Texture);
    switch (_type)
    {
    case ImageType::Simple:
        mesh.AddQuad(rect, FullUv, color);
        break;
    case ImageType::Sliced:
        PopulateSliced(mesh, rect, color);
        break;
    case ImageType::Filled:
        PopulateFilled(mesh, rect, color);
        break;
    }
}

void Image::PopulateSliced(CanvasMesh& mesh, const UiRect& rect, const glm::u8vec4& color)
{
    if (_sprite.Texture == nullptr || _sprite.Border == glm::vec4(0.0f))
    {
        mesh.AddQuad(rect, FullUv, color);
        return;
    }
    const glm::vec2 textureSize{static_cast<float>(_sprite.Texture->Width()),
                                static_cast<float>(_sprite.Texture->Height())};
    // Borders in canvas units (left, bottom, right, top), shrunk together when the rectangle is too small.
    glm::vec4 border = _sprite.Border * _borderScale;
    const glm::vec2 size = rect.Size();
    // Each axis is fitted on its own: borders of 30 + 30 on a width of 40 scale by 2/3 to 20 + 20,
    // and the collapsed middle column is skipped below.
    const float fitX = border.x + border.z > size.x ? size.x / (border.x + border.z) : 1.0f;
    const float fitY = border.y + border.w > size.y ? size.y / (border.y + border.w) : 1.0f;
    border *= glm::vec4(fitX, fitY, fitX, fitY);

    const std::array<float, 4> xs{rect.Min.x, rect.Min.x + border.x, rect.Max.x - border.z, rect.Max.x};
    const std::array<float, 4> ys{rect.Min.y, rect.Min.y + border.y, rect.Max.y - border.w, rect.Max.y};
    // The uv cuts use the unscaled border pixels, so _borderScale and the fit change only the
    // drawn size: a border of 16 in a 64-pixel texture cuts at 0.25.
    const std::array<float, 4> us{0.0f, _sprite.Border.x / textureSize.x,
                                  1.0f - _sprite.Border.z / textureSize.x, 1.0f};
    // v runs down the texture: the bottom row of the rectangle is the bottom of the texture.
    const std::array<float, 4> vs{1.0f, 1.0f - _sprite.Border.y / textureSize.y,
                                  _sprite.Border.w / textureSize.y, 0.0f};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            if (row == 1 && column == 1 && !_fillCenter)
            {
                continue;
            }
            const UiRect cell{{xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}};
            if (cell.Size().x <= 0.0f || cell.Size().y <= 0.0f)
            {
                continue;
            }
            // Rows climb while vs falls, so the cell's top edge (row + 1) supplies the smaller v.
            const UiRect uv{{us[column], vs[row + 1]}, {us[column + 1], vs[row]}};
            mesh.AddQuad(cell, uv, color);
        }
    }
}

void Image::PopulateFilled(CanvasMesh& mesh, const UiRect& rect, const glm::u8vec4& color)
{
    if (_fillAmount <= 0.0f)
    {
        return;
    }
    if (_fillMethod == FillMethod::Radial360)
    {
        PopulateRadial(mesh, rect, color);
        return;
    }
    UiRect part = rect;
    const glm::vec2 size = rect.Size();
    // Horizontal treats every origin but Right as Left, and Vertical every origin but Top as
    // Bottom, so the default Bottom fills a horizontal bar from the left.
    if (_fillMethod == FillMethod::Horizontal)
    {
        if (_fillOrigin == FillOrigin::Right)
        {
            part.Min.x = rect.Max.x - size.x * _fillAmount;
        }
        else
        {
            part.Max.x = rect.Min.x + size.x * _fillAmount;
        }
    }
    else if (_fillOrigin == FillOrigin::Top)
    {
        part.Min.y = rect.Max.y - size.y * _fillAmount;
    }
    else
    {
        part.Max.y = rect.Min.y + size.y * _fillAmount;
    }
    // The uv is cut along with the rectangle, so the sprite is revealed, not squeezed: Left at
    // 0.25 on a width of 200 draws 50 units with u from 0 to 0.25.
    const glm::vec2 uvTopLeft = UvOf(rect, {part.Min.x, part.Max.y});
    const glm::vec2 uvBottomRight = UvOf(rect, {part.Max.x, part.Min.y});
    mesh.AddQuad(part, {uvTopLeft, uvBottomRight}, color);
}

// Builds the fan in sweep order. On a square with origin Top, clockwise, amount 0.5, the corners
// lie 45 (top right), 135, 225 and 315 degrees along; the sweep of 180 passes the first two, so
// three triangles run from the top edge's middle to the bottom edge's middle.
void Image::PopulateRadial(CanvasMesh& mesh, const UiRect& rect, const glm::u8vec4& color)
{
    // A fan from the centre: the start point on the edge, every corner the sweep passes, the end point.
    constexpr float Pi = std::numbers::pi_v<float>;
    const glm::vec2 centre = rect.Center();
    const glm::vec2 half = rect.Size() * 0.5f;
    float startAngle = 0.0f; // counter-clockwise from +x
    switch (_fillOrigin)
    {
    case FillOrigin::Bottom:
        startAngle = -Pi * 0.5f;
        break;
    case FillOrigin::Right:
        startAngle = 0.0f;
        break;
    case FillOrigin::Top:
        startAngle = Pi * 0.5f;
        break;
    case FillOrigin::Left:
        startAngle = Pi;
        break;
    }
    const float direction = _fillClockwise ? -1.0f : 1.0f;
    const float sweep = _fillAmount * 2.0f * Pi;
    auto edgePoint = [&](float angle)
    {
        const glm::vec2 dir{std::cos(angle), std::sin(angle)};
        // Distances along dir to the vertical and the horizontal side; the nearer one is where the
        // ray leaves the rectangle. The huge fallback rules out a side the ray runs parallel to.
        const float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e30f;
        const float ty = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e30f;
        return centre + dir * std::min(tx, ty);
    };
    const std::uint32_t hub = mesh.AddVertex(centre, UvOf(rect, centre), color);
    glm::vec2 previous = edgePoint(startAngle);
    std::uint32_t previousIndex = mesh.AddVertex(previous, UvOf(rect, previous), color);
    // Corners sorted by how far along the sweep they lie.
    std::array<float, 4> cornerSweeps{};
    const std::array<glm::vec2, 4> corners{rect.Min, glm::vec2(rect.Max.x, rect.Min.y), rect.Max,
                                           glm::vec2(rect.Min.x, rect.Max.y)};
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        const glm::vec2 d = corners[i] - centre;
        float along = (std::atan2(d.y, d.x) - startAngle) * direction;
        // fmod keeps the sign of its input, so a negative result gets a full turn added to land in
        // the range from 0 to 2 Pi.
        along = std::fmod(along, 2.0f * Pi);
        cornerSweeps[i] = along < 0.0f ? along + 2.0f * Pi : along;
    }
    std::array<std::size_t, 4> order{0, 1, 2, 3};
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return cornerSweeps[a] < cornerSweeps[b]; });
    auto addPoint = [&](const glm::vec2& point)
    {
        const std::uint32_t index = mesh.AddVertex(point, UvOf(rect, point), color);
        mesh.AddTriangle(hub, previousIndex, index);
        previousIndex = index;
    };
    for (std::size_t i : order)
    {
        // Both bounds are strict: a corner exactly at the start or the end of the sweep is already
        // covered by that edge point and would add an empty triangle.
        if (cornerSweeps[i] > 0.0f && cornerSweeps[i] < sweep)
        {
            addPoint(corners[i]);
        }
    }
    addPoint(edgePoint(startAngle + direction * sweep));
}

void Image::Reflect(FieldReader& reader)
{
    Graphic::Reflect(reader);
    std::string spriteName = _spriteName;
    reader.Field("_sprite", spriteName)
        .Field("imageType", _type)
        .Field("fillMethod", _fillMethod)
        .Field("fillOrigin", _fillOrigin)
        .Field("fillAmount", _fillAmount)
        .Field("fillClockwise", _fillClockwise)
        .Field("fillCenter", _fillCenter)
        .Field("preserveAspect", _preserveAspect)
        .Field("pixelsPerUnitMultiplier", _borderScale);
    // The reader writes the field directly, bypassing the clamp in SetFillAmount.
    _fillAmount = std::clamp(_fillAmount, 0.0f, 1.0f);
    // An unchanged name skips the lookup, so a sprite set from code survives. The check before
    // SetSprite reports an unknown name through the reader.
    if (spriteName != _spriteName)
    {
        if (SpriteLibrary::Instance().Find(spriteName) == nullptr)
        {
            reader.Fail("unknown sprite '" + spriteName + "' in \"_sprite\" (known: " + KnownSprites() + ")");
        }
        SetSprite(spriteName);
    }
}

} // namespace Engine::UI
