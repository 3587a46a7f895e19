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
    const float clamped = std::min(std::max(v, -1.0e8f), 1.0e8f);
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
    const auto pixels = static_cast<std::size_t>(surface.w) * static_cast<std::size_t>(surface.h);
    if (_width != surface.w || _state.size() != pixels)
    {
        _width = surface.w;
        _samples.assign(pixels * 4, 0);
        _state.assign(pixels, Uniform);
        _split.clear();
        _split.reserve(pixels); // a pixel is listed at most once a run
        _rowFirst.assign(static_cast<std::size_t>(surface.h), 0);
        _rowEnd.assign(static_cast<std::size_t>(surface.h), 0);
    }
}

void SampleBuffer::Fill(glm::vec2 a, glm::vec2 b, glm::vec2 c, Uint32 pixel, unsigned hardEdges)
{
    // Which corner each sorted one was, to find its edges' flags after the sort.
    glm::vec2 corners[3] = {a, b, c};
    int order[3] = {0, 1, 2};
    bool middleOnLeft = false;
    if (_surface == nullptr || !SortCorners(a, b, c, middleOnLeft))
    {
        return;
    }
    {
        // SortCorners swaps stably by y; the same swaps on the indices give the corners' order.
        const auto above = [&](int x, int y) { return corners[x].y > corners[y].y; };
        if (above(order[0], order[1]))
        {
            std::swap(order[0], order[1]);
        }
        if (above(order[1], order[2]))
        {
            std::swap(order[1], order[2]);
        }
        if (above(order[0], order[1]))
        {
            std::swap(order[0], order[1]);
        }
    }
    // Edge i to j of the corners given: bit 0 for a-b, 1 for b-c, 2 for c-a.
    const auto hard = [&](int i, int j)
    {
        const int sum = order[i] + order[j];
        return (hardEdges >> (sum == 1 ? 0 : sum == 3 ? 1 : 2) & 1u) != 0;
    };
    // Each edge bounds the triangle by its line: columns from it on for an edge on the left,
    // up to it for one on the right. A smooth edge's line is met at each sample; a hard one's at
    // the pixel's centre for all four samples, as FillTriangle meets it, so the triangle on its
    // other side (which meets it there too) takes exactly the samples this one leaves. A nearly
    // level edge bounds only the rows, by its corners' y.
    struct Line
    {
        glm::vec2 Top;
        float Slope;
        bool Hard;
        bool Left;
        bool Level;
    };
    const auto makeLine = [](glm::vec2 top, glm::vec2 bottom, bool isHard, bool left)
    {
        const float rise = bottom.y - top.y;
        const bool level = rise < 1.0e-4f;
        return Line{top, level ? 0.0f : (bottom.x - top.x) / rise, isHard, left, level};
    };
    const std::array<Line, 3> lines{makeLine(a, c, hard(0, 2), !middleOnLeft),
                                    makeLine(a, b, hard(0, 1), middleOnLeft),
                                    makeLine(b, c, hard(1, 2), middleOnLeft)};
    if (lines[0].Level)
    {
        return; // too thin to hold a sample row
    }
    // The rows' bounds at the top and bottom corners are met at the centre where every edge
    // meeting there is hard: around a corner inside a shape the triangles then share out its
    // pixel's samples exactly, as they do along their edges.
    const bool topHard = lines[1].Level ? lines[1].Hard : lines[0].Hard && lines[1].Hard;
    const bool bottomHard = lines[2].Level ? lines[2].Hard : lines[0].Hard && lines[2].Hard;
    const int firstRow = std::max(_clipTop, FloorToInt(a.y));
    const int endRow = std::min(_clipBottom, CeilToInt(c.y));
    auto* pixels = static_cast<std::uint8_t*>(_surface->pixels);
    // The lines bounding the columns, on the left and on the right; at most two a side.
    std::array<const Line*, 2> lefts{};
    std::array<const Line*, 2> rights{};
    std::size_t leftCount = 0;
    std::size_t rightCount = 0;
    for (const Line& l : lines)
    {
        if (!l.Level)
        {
            (l.Left ? lefts[leftCount++] : rights[rightCount++]) = &l;
        }
    }
    // Where sample k meets each line, from the line's top corner: a hard line is met at the
    // pixel's centre.
    const auto bounds = [&](const Line& l, int row, float centreY, std::array<int, 4>& out)
    {
        const float fromTop = static_cast<float>(row) - l.Top.y;
        if (l.Hard)
        {
            // In the row of a top or bottom corner where a smooth edge meets it, a hard line is
            // met no farther out than the corner: met at a centre beyond it, a level line would
            // reach far past the triangle.
            const float down =
                centreY < a.y || centreY > c.y ? std::clamp(centreY, a.y, c.y) - l.Top.y : fromTop + 0.5f;
            out.fill(CeilToInt(l.Top.x + down * l.Slope - 0.5f));
            return;
        }
        for (std::size_t k = 0; k < 4; ++k)
        {
            out[k] = CeilToInt(l.Top.x + (fromTop + SampleY[k]) * l.Slope - SampleX[k]);
        }
    };
    for (int row = firstRow; row < endRow; ++row)
    {
        const float centreY = static_cast<float>(row) + 0.5f;
        // Each sample row's span: columns whose sample lies within every line's bound, for
        // sample rows within the corners' rows.
        std::array<int, 4> first{};
        std::array<int, 4> end{};
        first.fill(_clipLeft);
        end.fill(_clipRight);
        std::array<int, 4> bound{};
        // Of the two lines on the middle corner's side, rows wholly above it need only the upper
        // and rows wholly below only the lower: the other bounds nothing there.
        const bool aboveMiddle = static_cast<float>(row + 1) <= b.y;
        const bool belowMiddle = static_cast<float>(row) >= b.y;
        const auto needed = [&](const Line* l)
        { return !((aboveMiddle && l == &lines[2]) || (belowMiddle && l == &lines[1])); };
        for (std::size_t i = 0; i < leftCount; ++i)
        {
            if (!needed(lefts[i]))
            {
                continue;
            }
            bounds(*lefts[i], row, centreY, bound);
            for (std::size_t k = 0; k < 4; ++k)
            {
                first[k] = std::max(first[k], bound[k]);
            }
        }
        for (std::size_t i = 0; i < rightCount; ++i)
        {
            if (!needed(rights[i]))
            {
                continue;
            }
            bounds(*rights[i], row, centreY, bound);
            for (std::size_t k = 0; k < 4; ++k)
            {
                end[k] = std::min(end[k], bound[k]);
            }
        }
        int any = _clipRight;   // the first column any sample row reaches
        int anyEnd = _clipLeft; // and the end
        int all = _clipLeft;    // the first column every sample row reaches
        int allEnd = _clipRight;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const float y = static_cast<float>(row) + SampleY[k];
            if ((topHard ? centreY : y) < a.y || (bottomHard ? centreY : y) >= c.y || first[k] >= end[k])
            {
                first[k] = end[k] = 0;
                all = _clipRight;
                continue;
            }
            any = std::min(any, first[k]);
            anyEnd = std::max(anyEnd, end[k]);
            all = std::max(all, first[k]);
            allEnd = std::min(allEnd, end[k]);
        }
        if (any >= anyEnd)
        {
            continue;
        }
        if (all >= allEnd)
        {
            all = allEnd = anyEnd; // no column wholly covered: every one is an edge
        }
        auto* line = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(row) * _surface->pitch);
        const std::size_t rowStart = static_cast<std::size_t>(row) * static_cast<std::size_t>(_width);
        // Wholly covered pixels take the colour itself; any of them split before are whole again.
        if (all < allEnd)
        {
            std::fill(line + all, line + allEnd, pixel);
            const int from = std::max(all, _rowFirst[static_cast<std::size_t>(row)]);
            const int to = std::min(allEnd, _rowEnd[static_cast<std::size_t>(row)]);
            for (int x = from; x < to; ++x)
            {
                std::uint8_t& state = _state[rowStart + static_cast<std::size_t>(x)];
                if (state == Split)
                {
                    state = Listed;
                }
            }
        }
        // The edges: no pixel there is wholly covered (some sample row ends short of it). Each
        // one the triangle reaches at all is split, and takes its colour in the samples it covers.
        std::uint32_t* const rowSamples = _samples.data() + rowStart * 4;
        const auto edge = [&](int from, int to)
        {
            if (from >= to)
            {
                return;
            }
            for (int x = from; x < to; ++x)
            {
                std::array<bool, 4> covered{};
                for (std::size_t k = 0; k < 4; ++k)
                {
                    covered[k] = first[k] <= x && x < end[k];
                }
                if (!(covered[0] || covered[1] || covered[2] || covered[3]))
                {
                    continue;
                }
                const std::size_t index = rowStart + static_cast<std::size_t>(x);
                std::uint32_t* samples = rowSamples + static_cast<std::size_t>(x) * 4;
                const std::uint8_t state = _state[index];
                if (state != Split)
                {
                    // Its four samples start as its colour.
                    const Uint32 colour = line[x];
                    samples[0] = samples[1] = samples[2] = samples[3] = colour;
                    if (state == Uniform)
                    {
                        _split.push_back(static_cast<std::uint32_t>(index));
                    }
                    _state[index] = Split;
                }
                for (std::size_t k = 0; k < 4; ++k)
                {
                    samples[k] = covered[k] ? pixel : samples[k];
                }
            }
            int& rowFirst = _rowFirst[static_cast<std::size_t>(row)];
            int& rowEnd = _rowEnd[static_cast<std::size_t>(row)];
            rowFirst = rowFirst >= rowEnd ? from : std::min(rowFirst, from);
            rowEnd = std::max(rowEnd, to);
        };
        edge(any, all);
        edge(allEnd, anyEnd);
    }
}

void SampleBuffer::Resolve()
{
    if (_surface == nullptr)
    {
        return;
    }
    auto* pixels = static_cast<std::uint8_t*>(_surface->pixels);
    const auto width = static_cast<std::size_t>(_width);
    for (const std::uint32_t index : _split)
    {
        std::uint8_t& state = _state[index];
        if (state == Split)
        {
            const std::uint32_t* samples = _samples.data() + static_cast<std::size_t>(index) * 4;
            // Every byte is a channel, whatever the format: two channels a word, summed and rounded.
            constexpr std::uint32_t Low = 0x00FF00FFu;
            const std::uint32_t even = (samples[0] & Low) + (samples[1] & Low) + (samples[2] & Low) +
                                       (samples[3] & Low) + 0x00020002u;
            const std::uint32_t odd = ((samples[0] >> 8) & Low) + ((samples[1] >> 8) & Low) +
                                      ((samples[2] >> 8) & Low) + ((samples[3] >> 8) & Low) + 0x00020002u;
            const std::size_t row = index / width;
            auto* line =
                reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(row) * _surface->pitch);
            line[index - row * width] = ((even >> 2) & Low) | (((odd >> 2) & Low) << 8);
            _rowFirst[row] = 0;
            _rowEnd[row] = 0;
        }
        state = Uniform;
    }
    _split.clear();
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
