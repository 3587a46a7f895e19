// A line or paragraph of text in DejaVu Sans, drawn inside its RectTransform: aligned
// left/centre/right and top/middle/bottom, wrapped at the rectangle's width (text taller
// than the rectangle overflows it vertically). The glyphs are rendered into a Texture the
// Text owns, once, and again only when the text, size, face, wrap width, alignment or the
// canvas's pixel scale changes; colour and fades are vertex colours and cost nothing.
#pragma once

#include "Engine/Assets/EnumNames.h"
#include "Engine/UI/Graphic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace Engine::UI
{

enum class TextAnchor : std::uint8_t
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle : std::uint8_t
{
    Normal,
    Bold,
};

class Text : public Graphic
{
public:
    Text();
    ~Text() override;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    FontStyle GetFontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle style);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment);
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);

    // The rendered glyph run (nullptr before the first draw or for empty text); valid
    // until the Text re-renders with a different size or is destroyed.
    const Render::Texture* GlyphTexture() const { return _glyphs.get(); }
    // How many times the glyphs were rendered, for the cache's tests and benchmarks.
    int RenderCount() const { return _renderCount; }

    void Populate(CanvasMesh& mesh, const GraphicContext& context) override;
    void Reflect(FieldReader& reader) override;

private:
    struct RenderedKey
    {
        std::string Text;
        int PixelSize = 0;
        int WrapWidth = 0;
        FontStyle Style = FontStyle::Normal;
        float AlignX = 0.0f;
        float LineSpacing = 1.0f;
        bool operator==(const RenderedKey&) const = default;
    };
    void RenderIfChanged(float pixelScale, float rectWidth);

    std::string _text;
    int _fontSize = 32;
    FontStyle _fontStyle = FontStyle::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = true;
    float _lineSpacing = 1.0f;

    std::unique_ptr<Render::Texture> _glyphs;
    RenderedKey _rendered;
    bool _hasRendered = false;
    bool _dirty = true;
    int _renderCount = 0;
    float _glyphPixelScale = 1.0f;
};

} // namespace Engine::UI

template <> struct Engine::EnumNames<Engine::UI::TextAnchor>
{
    static constexpr std::array<std::pair<Engine::UI::TextAnchor, std::string_view>, 9> Values{{
        {Engine::UI::TextAnchor::UpperLeft, "UpperLeft"},
        {Engine::UI::TextAnchor::UpperCenter, "UpperCenter"},
        {Engine::UI::TextAnchor::UpperRight, "UpperRight"},
        {Engine::UI::TextAnchor::MiddleLeft, "MiddleLeft"},
        {Engine::UI::TextAnchor::MiddleCenter, "MiddleCenter"},
        {Engine::UI::TextAnchor::MiddleRight, "MiddleRight"},
        {Engine::UI::TextAnchor::LowerLeft, "LowerLeft"},
        {Engine::UI::TextAnchor::LowerCenter, "LowerCenter"},
        {Engine::UI::TextAnchor::LowerRight, "LowerRight"},
    }};
};

template <> struct Engine::EnumNames<Engine::UI::FontStyle>
{
    static constexpr std::array<std::pair<Engine::UI::FontStyle, std::string_view>, 2> Values{{
        {Engine::UI::FontStyle::Normal, "Normal"},
        {Engine::UI::FontStyle::Bold, "Bold"},
    }};
};
