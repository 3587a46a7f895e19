// Where a frame kept in memory must be drawn again. The frame is cut into square tiles, and each
// tile gets a signature of what is drawn over it, in order: the clear, then every triangle whose
// box reaches it, by its corners, colours, texture coordinates, texture and clip. A tile whose
// signature is the last frame's shows what it showed then, pixel for pixel (every fill decides a
// pixel by what covers it alone), so only the tiles whose signatures changed are cleared and drawn
// again, each draw clipped to them. In play most of the counter stands still from frame to frame:
// the cups, the belts' stripes and a few sprites are what move. Private to Engine/Render.
#pragma once

#include <SDL.h>

#include "Engine/Core/Math.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Engine::Render
{

class FrameDamage
{
public:
    static constexpr int TileSize = 32; // pixels a side

    // Starts a frame's signatures for a width x height frame cleared to the colour `clearKey`
    // names. A frame of another size than the last is drawn whole.
    void Begin(int width, int height, std::uint64_t clearKey);
    // Something drawn within the box [low, high] (pixels) and within `clip`, named by `key`: every
    // tile it may reach (see Reach) takes it into its signature.
    void Add(glm::vec2 low, glm::vec2 high, const SDL_Rect& clip, std::uint64_t key);
    // Ends the signatures: the tiles whose signature is not the last frame's must be drawn again.
    // When most are, the frame is drawn whole, which costs less than clipping every draw.
    void Finish();
    // The next frame is drawn whole (what the frame holds is not what the signatures say).
    void Invalidate() { _invalid = true; }

    // After Finish: whether the frame is drawn whole, and whether any of it is drawn at all.
    bool Whole() const { return _whole; }
    bool Any() const { return _whole || _dirtyTiles > 0; }
    // Tiles to draw again, and tiles in all.
    int DirtyTiles() const { return _whole ? TileCount() : _dirtyTiles; }
    int TileCount() const { return _columns * _rows; }

    // The pixels something drawn within the box [low, high] may reach within `clip` and the
    // frame: the box's, with a pixel's margin that keeps a rounding at its edge inside. False when
    // it reaches none (or the box is not made of numbers).
    bool Reach(glm::vec2 low, glm::vec2 high, const SDL_Rect& clip, SDL_Rect& reach) const;
    // Calls draw(rect) for each part of `area` (pixels within the frame) that is drawn again: a
    // run of dirty tiles along a row of tiles, with the same run on the rows below it, clipped to
    // `area`; `area` itself when the frame is drawn whole. The parts do not overlap.
    template <class Draw> void ForEachDirty(const SDL_Rect& area, Draw draw) const;

    // Mixes `value` into the signature `h`; order matters.
    static std::uint64_t Mix(std::uint64_t h, std::uint64_t value)
    {
        h = (h ^ value) * 0xFF51AFD7ED558CCDull;
        return h ^ (h >> 32);
    }

private:
    int _width = 0;
    int _height = 0;
    int _columns = 0;
    int _rows = 0;
    bool _invalid = true;
    bool _whole = true;
    int _dirtyTiles = 0;
    std::vector<std::uint64_t> _signature; // this frame's, per tile, row by row
    std::vector<std::uint64_t> _last;      // the last frame's
    std::vector<std::uint8_t> _dirty;      // per tile, after Finish
};

template <class Draw> void FrameDamage::ForEachDirty(const SDL_Rect& area, Draw draw) const
{
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.w, _width);
    const int bottom = std::min(area.y + area.h, _height);
    if (left >= right || top >= bottom)
    {
        return;
    }
    if (_whole)
    {
        draw(SDL_Rect{left, top, right - left, bottom - top});
        return;
    }
    const int firstColumn = left / TileSize;
    const int endColumn = (right - 1) / TileSize + 1;
    const int firstRow = top / TileSize;
    const int endRow = (bottom - 1) / TileSize + 1;
    const auto dirtyRow = [&](int row)
    { return _dirty.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(_columns); };
    // Whether the columns [from, to) are a whole run of dirty tiles of the tile row, within the
    // area's columns.
    const auto sameRun = [&](int row, int from, int to)
    {
        const std::uint8_t* dirty = dirtyRow(row);
        if ((from > firstColumn && dirty[from - 1] != 0) || (to < endColumn && dirty[to] != 0))
        {
            return false;
        }
        return std::all_of(dirty + from, dirty + to, [](std::uint8_t tile) { return tile != 0; });
    };
    for (int row = firstRow; row < endRow; ++row)
    {
        const std::uint8_t* dirty = dirtyRow(row);
        for (int column = firstColumn; column < endColumn;)
        {
            if (dirty[column] == 0)
            {
                ++column;
                continue;
            }
            const int from = column;
            while (column < endColumn && dirty[column] != 0)
            {
                ++column;
            }
            // The same run on the rows below is drawn with this one, as one rectangle: each draw
            // costs the setting up of its triangle again.
            if (row > firstRow && sameRun(row - 1, from, column))
            {
                continue; // drawn with the run above
            }
            int last = row + 1;
            while (last < endRow && sameRun(last, from, column))
            {
                ++last;
            }
            const int x = std::max(left, from * TileSize);
            const int y = std::max(top, row * TileSize);
            draw(SDL_Rect{x, y, std::min(right, column * TileSize) - x,
                          std::min(bottom, last * TileSize) - y});
        }
    }
}

} // namespace Engine::Render
