#include "Engine/Render/Backend/SurfaceTriangleFill.h"

#include <algorithm>
#include <array>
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
int FloorToInt(float v)
{
    return -CeilToInt(-v);
}
// The corners sorted top to bottom, and which side of the long edge the middle one lies on;
// false when the triangle covers no area or is not finite.
bool SortCorners(glm::vec2& a, glm::vec2& b, glm::vec2& c, bool& middleOnLeft)
{
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
        !std::isfinite(c.x) || !std::isfinite(c.y))
    {
        return false;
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
    const float side = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    middleOnLeft = side < 0.0f; // y grows downwards
    return side != 0.0f && c.y > a.y;
}
} // namespace

void SampleBuffer::Begin(SDL_Surface& surface, const SDL_Rect& clip)
{
    if (_surface != nullptr)
    {
        Resolve();
    }
    _surface = &surface;
    _clipLeft = std::max(clip.x, 0);
    _clipTop = std::max(clip.y, 0);
    _clipRight = std::min(clip.x + clip.w, surface.w);
    _clipBottom = std::min(clip.y + clip.h, surface.h);
    const auto samples = static_cast<std::size_t>(surface.w) * static_cast<std::size_t>(surface.h) * 4;
    if (_width != surface.w || _samples.size() != samples)
    {
        _width = surface.w;
        _samples.assign(samples, 0);
        _reachedFirst.assign(static_cast<std::size_t>(surface.h), 0);
        _reachedEnd.assign(static_cast<std::size_t>(surface.h), 0);
    }
    _firstRow = 0;
    _endRow = 0;
}

void SampleBuffer::Reach(int row, int first, int end)
{
    const auto* line = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(_surface->pixels) +
                                                       static_cast<std::ptrdiff_t>(row) * _surface->pitch);
    std::uint32_t* samples =
        _samples.data() + static_cast<std::size_t>(row) * 4 * static_cast<std::size_t>(_width);
    const auto width = static_cast<std::size_t>(_width);
    const auto seed = [&](int from, int to)
    {
        for (int x = from; x < to; ++x)
        {
            const Uint32 pixel = line[x];
            const auto column = static_cast<std::size_t>(x);
            samples[column] = pixel;
            samples[width + column] = pixel;
            samples[2 * width + column] = pixel;
            samples[3 * width + column] = pixel;
        }
    };
    int& reachedFirst = _reachedFirst[static_cast<std::size_t>(row)];
    int& reachedEnd = _reachedEnd[static_cast<std::size_t>(row)];
    if (reachedFirst >= reachedEnd)
    {
        seed(first, end);
        reachedFirst = first;
        reachedEnd = end;
    }
    else
    {
        if (first < reachedFirst)
        {
            seed(first, reachedFirst);
            reachedFirst = first;
        }
        if (end > reachedEnd)
        {
            seed(reachedEnd, end);
            reachedEnd = end;
        }
    }
    if (_endRow <= _firstRow)
    {
        _firstRow = row;
        _endRow = row + 1;
    }
    else
    {
        _firstRow = std::min(_firstRow, row);
        _endRow = std::max(_endRow, row + 1);
    }
}

void SampleBuffer::Fill(glm::vec2 a, glm::vec2 b, glm::vec2 c, Uint32 pixel)
{
    bool middleOnLeft = false;
    if (_surface == nullptr || !SortCorners(a, b, c, middleOnLeft))
    {
        return;
    }
    const auto width = static_cast<std::size_t>(_width);
    const int firstRow = std::max(_clipTop, FloorToInt(a.y));
    const int endRow = std::min(_clipBottom, CeilToInt(c.y));
    for (int row = firstRow; row < endRow; ++row)
    {
        std::array<int, 4> first{};
        std::array<int, 4> end{};
        int reachFirst = _clipRight;
        int reachEnd = _clipLeft;
        for (std::size_t k = 0; k < 4; ++k)
        {
            // Sample rows whose y lies in [a.y, c.y), columns whose x lies in [left, right).
            const float y = static_cast<float>(row) + SampleY[k];
            first[k] = end[k] = 0;
            if (y < a.y || y >= c.y)
            {
                continue;
            }
            const float longX = CrossingAt(a, c, y);
            const float shortX = y < b.y ? CrossingAt(a, b, y) : CrossingAt(b, c, y);
            const float left = middleOnLeft ? shortX : longX;
            const float right = middleOnLeft ? longX : shortX;
            first[k] = std::max(_clipLeft, CeilToInt(left - SampleX[k]));
            end[k] = std::min(_clipRight, CeilToInt(right - SampleX[k]));
            if (first[k] < end[k])
            {
                reachFirst = std::min(reachFirst, first[k]);
                reachEnd = std::max(reachEnd, end[k]);
            }
        }
        if (reachFirst >= reachEnd)
        {
            continue;
        }
        Reach(row, reachFirst, reachEnd);
        std::uint32_t* samples = _samples.data() + static_cast<std::size_t>(row) * 4 * width;
        for (std::size_t k = 0; k < 4; ++k)
        {
            if (first[k] < end[k])
            {
                std::fill(samples + k * width + static_cast<std::size_t>(first[k]),
                          samples + k * width + static_cast<std::size_t>(end[k]), pixel);
            }
        }
    }
}

void SampleBuffer::Resolve()
{
    if (_surface == nullptr)
    {
        return;
    }
    const auto width = static_cast<std::size_t>(_width);
    for (int row = _firstRow; row < _endRow; ++row)
    {
        int& first = _reachedFirst[static_cast<std::size_t>(row)];
        int& end = _reachedEnd[static_cast<std::size_t>(row)];
        auto* line = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(_surface->pixels) +
                                               static_cast<std::ptrdiff_t>(row) * _surface->pitch);
        const std::uint32_t* samples = _samples.data() + static_cast<std::size_t>(row) * 4 * width;
        for (int x = first; x < end; ++x)
        {
            const auto column = static_cast<std::size_t>(x);
            const std::uint32_t s0 = samples[column];
            const std::uint32_t s1 = samples[width + column];
            const std::uint32_t s2 = samples[2 * width + column];
            const std::uint32_t s3 = samples[3 * width + column];
            // Every byte is a channel, whatever the format: two channels a word, summed and rounded.
            constexpr std::uint32_t Low = 0x00FF00FFu;
            const std::uint32_t even = (s0 & Low) + (s1 & Low) + (s2 & Low) + (s3 & Low) + 0x00020002u;
            const std::uint32_t odd =
                ((s0 >> 8) & Low) + ((s1 >> 8) & Low) + ((s2 >> 8) & Low) + ((s3 >> 8) & Low) + 0x00020002u;
            line[x] = ((even >> 2) & Low) | (((odd >> 2) & Low) << 8);
        }
        first = 0;
        end = 0;
    }
    _firstRow = 0;
    _endRow = 0;
    _surface = nullptr;
}

void FillTriangle(SDL_Surface& surface, const SDL_Rect& clip, glm::vec2 a, glm::vec2 b, glm::vec2 c,
                  Uint32 pixel)
{
    bool middleOnLeft = false;
    if (!SortCorners(a, b, c, middleOnLeft))
    {
        return;
    }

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
