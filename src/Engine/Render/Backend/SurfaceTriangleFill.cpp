#include "Engine/Render/Backend/SurfaceTriangleFill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Engine::Render
{

namespace
{
// x where the edge from `top` to `bottom` crosses the row centre y (top.y < bottom.y).
float CrossingAt(glm::vec2 top, glm::vec2 bottom, float y)
{
    return top.x + (bottom.x - top.x) * ((y - top.y) / (bottom.y - top.y));
}
// std::ceil of v as an int, for v clamped to where ints reach (the clip rectangle clamps the
// result anyway). Without SSE4.1 std::ceil is a library call, and this runs twice a row.
int CeilToInt(float v)
{
    const float clamped = std::clamp(v, -1.0e8f, 1.0e8f);
    const int truncated = static_cast<int>(clamped);
    return truncated + (static_cast<float>(truncated) < clamped ? 1 : 0);
}
} // namespace

void FillTriangle(SDL_Surface& surface, const SDL_Rect& clip, glm::vec2 a, glm::vec2 b, glm::vec2 c,
                  Uint32 pixel)
{
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
        !std::isfinite(c.x) || !std::isfinite(c.y))
    {
        return;
    }
    if (a.y > b.y)
    {
        std::swap(a, b);
    }
    if (b.y > c.y)
    {
        std::swap(b, c);
    }
    if (a.y > b.y)
    {
        std::swap(a, b);
    }
    // Which side of the long edge a-c the middle corner lies on; zero is no area at all.
    const float side = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (side == 0.0f || !(c.y > a.y))
    {
        return;
    }
    const bool middleOnLeft = side < 0.0f; // y grows downwards

    const int clipLeft = std::max(clip.x, 0);
    const int clipTop = std::max(clip.y, 0);
    const int clipRight = std::min(clip.x + clip.w, surface.w);
    const int clipBottom = std::min(clip.y + clip.h, surface.h);
    // Rows whose centre y + 0.5 lies in [a.y, c.y): the top row in, the bottom one out.
    const int firstRow = std::max(clipTop, CeilToInt(a.y - 0.5f));
    const int endRow = std::min(clipBottom, CeilToInt(c.y - 0.5f));
    auto* pixels = static_cast<std::uint8_t*>(surface.pixels);
    for (int row = firstRow; row < endRow; ++row)
    {
        const float y = static_cast<float>(row) + 0.5f;
        const float longX = CrossingAt(a, c, y);
        const float shortX = y < b.y ? CrossingAt(a, b, y) : CrossingAt(b, c, y);
        const float left = middleOnLeft ? shortX : longX;
        const float right = middleOnLeft ? longX : shortX;
        // Columns whose centre x + 0.5 lies in [left, right).
        const int first = std::max(clipLeft, CeilToInt(left - 0.5f));
        const int end = std::min(clipRight, CeilToInt(right - 0.5f));
        if (first < end)
        {
            auto* line = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(row) * surface.pitch);
            std::fill(line + first, line + end, pixel);
        }
    }
}

} // namespace Engine::Render
