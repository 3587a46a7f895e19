// SDL_ttf behind the UI's Text: lays out a string in DejaVu Sans (regular or bold) at a
// pixel size, broken into lines that fit a width, and renders it as white glyphs with
// coverage in alpha. Fonts are opened once per face and size and kept until exit.
#pragma once

#include "Engine/Core/Math.h"

#include <string_view>
#include <vector>

namespace Engine::UI::Backend
{

enum class FontFace
{
    Regular,
    Bold,
};

struct GlyphRun
{
    int Width = 0;
    int Height = 0;
    std::vector<glm::u8vec4> Pixels; // row 0 at the top
};

struct TextLayout
{
    FontFace Face = FontFace::Regular;
    int PixelSize = 32;
    int WrapWidth = 0;        // pixels; 0 or less: no wrapping
    float AlignX = 0.0f;      // 0 left, 0.5 centred, 1 right, inside the block
    float LineSpacing = 1.0f; // times the font's line height
};

// Renders `text` into `run`; false (and `run` empty) for empty text or when the font is missing.
bool RenderText(std::string_view text, const TextLayout& layout, GlyphRun& run);

} // namespace Engine::UI::Backend
