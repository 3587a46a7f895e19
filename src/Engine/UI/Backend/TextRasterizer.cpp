/*
 * Turns a string into a block of white pixels whose alpha is the glyph coverage. RenderText gets a
 * font from a process-wide cache, has the text split into lines that fit the wrap width, sizes the
 * block from the measured lines, then renders each line and merges it in. The cache owns the
 * fonts, so the pointers passed between these functions are borrowed and must not be closed.
 * Nothing here takes a lock, though the cache is shared by all callers.
 */
#include "Engine/UI/Backend/TextRasterizer.h"

#include "Engine/Log/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace Engine::UI::Backend
{

namespace
{

constexpr const char* RegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Starts SDL_ttf on the first request and shuts it down at exit, but only if it did start. Fonts
// are closed before TTF_Quit, because a font must not outlive the library.
class FontCache
{
public:
    ~FontCache()
    {
        for (auto& [key, font] : _fonts)
        {
            if (font != nullptr)
            {
                TTF_CloseFont(font);
            }
        }
        if (_initialised)
        {
            TTF_Quit();
        }
    }

    TTF_Font* Get(FontFace face, int pixelSize)
    {
        if (!_initialised)
        {
            if (TTF_Init() != 0)
            {
                Warn(std::string("SDL_ttf could not start: ") + TTF_GetError());
                return nullptr;
            }
            // Set only after success, so a failed start is tried again on the next request.
            _initialised = true;
        }
        const auto key = std::make_pair(face, pixelSize);
        if (auto it = _fonts.find(key); it != _fonts.end())
        {
            return it->second;
        }
        const char* path = face == FontFace::Bold ? BoldPath : RegularPath;
        TTF_Font* font = TTF_OpenFont(path, pixelSize);
        if (font == nullptr)
        {
            Warn(std::string("Font ") + path + " could not be opened: " + TTF_GetError());
        }
        // A null font is stored too. A missing file is then looked for once per face and size, not
        // on every call, which is why the destructor checks for null.
        _fonts.emplace(key, font);
        return font;
    }

private:
    // One flag covers every kind of failure, so only the first one is logged, however many texts
    // ask for a font.
    void Warn(const std::string& message)
    {
        if (!_warned)
        {
            _warned = true;
            Log::Warning(message + "; text will not be drawn");
        }
    }

    std::map<std::pair<FontFace, int>, TTF_Font*> _fonts;
    bool _initialised = false;
    bool _warned = false;
};

FontCache& Fonts()
{
    static FontCache cache;
    return cache;
}

// Gives 0 for empty text and also when measuring fails, so such a line counts as fitting any
// positive wrap width.
int WidthOf(TTF_Font* font, const std::string& text)
{
    int width = 0;
    int height = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0)
    {
        return 0;
    }
    return width;
}

// Length in bytes of the UTF-8 sequence that starts with `lead`.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
    {
        return 1;
    }
    if ((lead >> 5) == 0x6)
    {
        return 2;
    }
    if ((lead >> 4) == 0xE)
    {
        return 3;
    }
    // Stray continuation bytes and invalid leads count as one byte, so the caller moves forward
    // even through malformed text.
    return (lead >> 3) == 0x1E ? 4 : 1;
}

// Breaks a word too long for a line at characters.
void BreakWord(TTF_Font* font, const std::string& word, int wrapWidth, std::vector<std::string>& lines,
               std::string& line)
{
    for (std::size_t i = 0; i < word.size();)
    {
        // A sequence cut off by the end of the word is shortened to the bytes that are left.
        const std::size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(word[i])), word.size() - i);
        std::string candidate = line + word.substr(i, length);
        // A character wider than the wrap width still goes on an empty line by itself; without the
        // empty check a blank line would be pushed before it.
        if (!line.empty() && WidthOf(font, candidate) > wrapWidth)
        {
            lines.push_back(std::move(line));
            line = word.substr(i, length);
        }
        else
        {
            // The last piece stays in `line` and is not pushed, so the next word can follow it on
            // the same line.
            line = std::move(candidate);
        }
        i += length;
    }
}

// Splits at newlines first, then fills each paragraph greedily word by word.
std::vector<std::string> BreakLines(TTF_Font* font, std::string_view text, int wrapWidth)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The `<=` lets a trailing newline yield a last empty line: for "a\n" the size is 2, the first
    // pass leaves start at 2, and one more pass adds "".
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        start = end + 1;
        if (wrapWidth <= 0)
        {
            lines.emplace_back(paragraph);
            continue;
        }
        std::string line;
        std::size_t wordStart = 0;
        while (wordStart <= paragraph.size())
        {
            const std::size_t wordEnd = std::min(paragraph.find(' ', wordStart), paragraph.size());
            const std::string word(paragraph.substr(wordStart, wordEnd - wordStart));
            wordStart = wordEnd + 1;
            const std::string candidate = line.empty() ? word : line + " " + word;
            if (WidthOf(font, candidate) <= wrapWidth)
            {
                line = candidate;
            }
            else
            {
                if (!line.empty())
                {
                    lines.push_back(std::move(line));
                    // A moved-from string has no specified content, so it is emptied before being
                    // used again.
                    line.clear();
                }
                if (WidthOf(font, word) <= wrapWidth)
                {
                    line = word;
                }
                else
                {
                    BreakWord(font, word, wrapWidth, lines, line);
                }
            }
        }
        // Runs for an empty paragraph as well, which keeps blank lines in the block's height.
        lines.push_back(std::move(line));
    }
    return lines;
}

// Copies a rendered line's coverage into the run at (left, top).
void CopyLine(SDL_Surface* surface, int left, int top, GlyphRun& run)
{
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (converted == nullptr)
    {
        return;
    }
    SDL_LockSurface(converted);
    for (int y = 0; y < converted->h; ++y)
    {
        const int targetY = top + y;
        if (targetY < 0 || targetY >= run.Height)
        {
            continue;
        }
        // Rows are stepped by pitch in bytes, since a surface may pad its rows beyond the pixel
        // width.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(converted->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * converted->pitch);
        for (int x = 0; x < converted->w; ++x)
        {
            const int targetX = left + x;
            if (targetX < 0 || targetX >= run.Width)
            {
                continue;
            }
            // ARGB8888 keeps alpha in the top 8 bits of the 32-bit value, whatever the machine's
            // byte order.
            const auto alpha = static_cast<std::uint8_t>(row[x] >> 24);
            glm::u8vec4& pixel = run.Pixels[static_cast<std::size_t>(targetY) * run.Width + targetX];
            // Where tight line spacing makes two lines overlap, the stronger coverage stays, so a
            // later line's empty pixels don't erase the earlier glyphs.
            pixel.a = std::max(pixel.a, alpha);
        }
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
}

} // namespace

bool RenderText(std::string_view text, const TextLayout& layout, GlyphRun& run)
{
    run = GlyphRun{};
    if (text.empty() || layout.PixelSize <= 0)
    {
        return false;
    }
    TTF_Font* font = Fonts().Get(layout.Face, layout.PixelSize);
    if (font == nullptr)
    {
        return false;
    }
    const std::vector<std::string> lines = BreakLines(font, text, layout.WrapWidth);
    int widest = 0;
    for (const std::string& line : lines)
    {
        widest = std::max(widest, WidthOf(font, line));
    }
    // At least one pixel, so a tiny or negative spacing can't stack lines upwards or give a
    // negative height.
    const int lineStep =
        std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * layout.LineSpacing)));
    const int lineHeight = TTF_FontHeight(font);
    run.Width = std::max(widest, 1);
    // The last line takes its full height instead of a step: 3 lines with a step of 40 and a
    // height of 37 give 40 * 2 + 37 = 117.
    run.Height = std::max(lineStep * (static_cast<int>(lines.size()) - 1) + lineHeight, 1);
    // Colour is white even where nothing is drawn, because CopyLine writes alpha only.
    run.Pixels.assign(static_cast<std::size_t>(run.Width) * run.Height, glm::u8vec4(255, 255, 255, 0));

    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].empty())
        {
            continue;
        }
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
        if (surface == nullptr)
        {
            continue;
        }
        // Shares out the spare width: a 120 pixel line in a 200 pixel block starts at 40 when
        // AlignX is 0.5, and at 80 when it is 1.
        const int left = static_cast<int>(std::lround((run.Width - surface->w) * layout.AlignX));
        CopyLine(surface, left, static_cast<int>(i) * lineStep, run);
        SDL_FreeSurface(surface);
    }
    return true;
}

} // namespace Engine::UI::Backend
