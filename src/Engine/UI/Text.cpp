/*
 * Turns a string into a cached glyph texture and places it as one quad in the rectangle. Setters
 * only store values and set _dirty; the work waits for Populate, which calls RenderIfChanged with
 * the current scale and width and then aligns the result. Colour never enters the cache key, so
 * fades reuse the glyphs.
 */
#include "Engine/UI/Text.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/UI/Backend/TextRasterizer.h"

#include <algorithm>
#include <cmath>

LATTE_REGISTER_COMPONENT(Engine::UI::Text)

namespace Engine::UI
{

namespace
{
// Column (0 left, 1 centre, 2 right) and row (0 top, 1 middle, 2 bottom) of an anchor.
int ColumnOf(TextAnchor anchor)
{
    // Relies on TextAnchor listing its values row by row: LowerCenter is 7, so its column is 7 % 3
    // = 1 and its row 7 / 3 = 2.
    return static_cast<int>(anchor) % 3;
}
int RowOf(TextAnchor anchor)
{
    return static_cast<int>(anchor) / 3;
}
} // namespace

Text::Text() = default;
Text::~Text() = default;

void Text::SetText(std::string text)
{
    if (text != _text)
    {
        _text = std::move(text);
        _dirty = true;
    }
}

void Text::SetFontSize(int size)
{
    _fontSize = std::max(size, 1);
    _dirty = true;
}

void Text::SetFontStyle(FontStyle style)
{
    _fontStyle = style;
    _dirty = true;
}

void Text::SetAlignment(TextAnchor alignment)
{
    _alignment = alignment;
    _dirty = true;
}

void Text::SetWrap(bool wrap)
{
    _wrap = wrap;
    _dirty = true;
}

void Text::SetLineSpacing(float spacing)
{
    _lineSpacing = std::max(spacing, 0.1f);
    _dirty = true;
}

void Text::RenderIfChanged(float pixelScale, float rectWidth)
{
    const int pixelSize = std::max(1, static_cast<int>(std::lround(_fontSize * pixelScale)));
    // Zero stands for no wrapping, so a real width is kept at 1 or more. The 0.01 stops float
    // error from losing a pixel: 199.995 still gives 200.
    const int wrapWidth =
        _wrap ? std::max(1, static_cast<int>(std::floor(rectWidth * pixelScale + 0.01f))) : 0;
    // Only the horizontal alignment affects the glyph image; a change from top to bottom moves the
    // quad without rendering again.
    const float alignX = ColumnOf(_alignment) * 0.5f;
    // Cheap checks first: an unchanged frame compares a few numbers and no strings.
    if (!_dirty && _hasRendered && _rendered.PixelSize == pixelSize && _rendered.WrapWidth == wrapWidth &&
        _rendered.AlignX == alignX)
    {
        return;
    }
    // _dirty says a setter ran, not that something differs, so the full key decides: SetWrap(true)
    // on wrapped text ends here without rendering.
    RenderedKey key{_text, pixelSize, wrapWidth, _fontStyle, alignX, _lineSpacing};
    _dirty = false;
    if (_hasRendered && key == _rendered)
    {
        return;
    }
    _rendered = std::move(key);
    _hasRendered = true;
    _glyphPixelScale = pixelScale;

    Backend::GlyphRun run;
    const Backend::TextLayout layout{_fontStyle == FontStyle::Bold ? Backend::FontFace::Bold
                                                                   : Backend::FontFace::Regular,
                                     pixelSize, wrapWidth, alignX, _lineSpacing};
    ++_renderCount;
    // On failure the key stays recorded, so the same input isn't tried again on each draw.
    if (!Backend::RenderText(_rendered.Text, layout, run))
    {
        _glyphs.reset();
        return;
    }
    // Same size: overwrite the pixels in place, which keeps the texture's address valid for those
    // holding it.
    if (_glyphs != nullptr && _glyphs->Width() == run.Width && _glyphs->Height() == run.Height)
    {
        std::copy(run.Pixels.begin(), run.Pixels.end(), _glyphs->Pixels().begin());
        _glyphs->MarkChanged();
        return;
    }
    _glyphs = std::make_unique<Render::Texture>(run.Width, run.Height, std::move(run.Pixels));
}

void Text::Populate(CanvasMesh& mesh, const GraphicContext& context)
{
    const UiRect rect = GetRectTransform().Rect();
    RenderIfChanged(context.PixelScale, rect.Size().x);
    const glm::u8vec4 color = VertexColor(context.Alpha);
    if (_glyphs == nullptr || color.a == 0)
    {
        return;
    }
    // Back from pixels to canvas units, using the scale the glyphs were rendered at, which may
    // differ slightly from the current one when rounding gave the same key.
    const glm::vec2 size = glm::vec2(_glyphs->Width(), _glyphs->Height()) / _glyphPixelScale;
    glm::vec2 min{0.0f};
    switch (ColumnOf(_alignment))
    {
    case 0:
        min.x = rect.Min.x;
        break;
    case 1:
        min.x = rect.Center().x - size.x * 0.5f;
        break;
    default:
        min.x = rect.Max.x - size.x;
        break;
    }
    // Canvas y grows upwards, so the top row aligns with Max.y.
    switch (RowOf(_alignment))
    {
    case 0:
        min.y = rect.Max.y - size.y;
        break;
    case 1:
        min.y = rect.Center().y - size.y * 0.5f;
        break;
    default:
        min.y = rect.Min.y;
        break;
    }
    mesh.Begin(context.LocalToWorld, _glyphs.get());
    mesh.AddQuad({min, min + size}, {{0.0f, 0.0f}, {1.0f, 1.0f}}, color);
}

void Text::Reflect(FieldReader& reader)
{
    Graphic::Reflect(reader);
    reader.Field("text", _text)
        .Field("fontSize", _fontSize)
        .Field("fontStyle", _fontStyle)
        .Field("alignment", _alignment)
        .Field("wrap", _wrap)
        .Field("lineSpacing", _lineSpacing);
    // The reader writes the fields directly, past the setters, so the size is clamped and the
    // cache marked here.
    _fontSize = std::max(_fontSize, 1);
    _dirty = true;
}

} // namespace Engine::UI
