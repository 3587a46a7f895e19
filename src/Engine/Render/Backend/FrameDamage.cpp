#include "Engine/Render/Backend/FrameDamage.h"

#include <utility>

namespace Engine::Render
{

void FrameDamage::Begin(int width, int height, std::uint64_t clearKey)
{
    if (width != _width || height != _height)
    {
        _width = std::max(width, 0);
        _height = std::max(height, 0);
        _columns = (_width + TileSize - 1) / TileSize;
        _rows = (_height + TileSize - 1) / TileSize;
        const auto tiles = static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows);
        _signature.assign(tiles, 0);
        _last.assign(tiles, 0);
        _dirty.assign(tiles, 1);
        _invalid = true;
    }
    std::fill(_signature.begin(), _signature.end(), Mix(0x6C61747465ull, clearKey));
}

bool FrameDamage::Reach(glm::vec2 low, glm::vec2 high, const SDL_Rect& clip, SDL_Rect& reach) const
{
    if (!(low.x <= high.x && low.y <= high.y)) // also false for corners that are not numbers
    {
        return false;
    }
    const float left = std::max(low.x - 1.0f, static_cast<float>(std::max(clip.x, 0)));
    const float top = std::max(low.y - 1.0f, static_cast<float>(std::max(clip.y, 0)));
    const float right = std::min(high.x + 1.0f, static_cast<float>(std::min(clip.x + clip.w, _width)));
    const float bottom = std::min(high.y + 1.0f, static_cast<float>(std::min(clip.y + clip.h, _height)));
    if (!(left < right && top < bottom))
    {
        return false;
    }
    // Within the frame now, so the conversions are safe. Every triangle drawn comes here, and
    // without SSE4.1 std::ceil is a library call: for a value above 0 it is its truncation, one
    // up when that lies below it.
    const auto ceiling = [](float v)
    {
        const int truncated = static_cast<int>(v);
        return truncated + (static_cast<float>(truncated) < v ? 1 : 0);
    };
    const int x = static_cast<int>(left);
    const int y = static_cast<int>(top);
    reach = SDL_Rect{x, y, ceiling(right) - x, ceiling(bottom) - y};
    return true;
}

void FrameDamage::Add(glm::vec2 low, glm::vec2 high, const SDL_Rect& clip, std::uint64_t key)
{
    SDL_Rect reach;
    if (!Reach(low, high, clip, reach))
    {
        return;
    }
    const int firstColumn = reach.x / TileSize;
    const int endColumn = (reach.x + reach.w - 1) / TileSize + 1;
    const int endRow = (reach.y + reach.h - 1) / TileSize + 1;
    for (int row = reach.y / TileSize; row < endRow; ++row)
    {
        std::uint64_t* signature =
            _signature.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(_columns);
        for (int column = firstColumn; column < endColumn; ++column)
        {
            signature[column] = Mix(signature[column], key);
        }
    }
}

void FrameDamage::Finish()
{
    _dirtyTiles = 0;
    for (std::size_t tile = 0; tile < _signature.size(); ++tile)
    {
        const bool changed = _invalid || _signature[tile] != _last[tile];
        _dirty[tile] = changed ? 1 : 0;
        _dirtyTiles += changed ? 1 : 0;
    }
    std::swap(_signature, _last);
    // Past three tiles in four, clipping each draw to the runs costs more than it saves.
    _whole = _invalid || _dirtyTiles * 4 > TileCount() * 3;
    _invalid = false;
}

} // namespace Engine::Render
