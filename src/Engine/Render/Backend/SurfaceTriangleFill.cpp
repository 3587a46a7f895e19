#include "Engine/Render/Backend/SurfaceTriangleFill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// An edge's line, from its top corner down: where each sample row meets it.
struct Line
{
    glm::vec2 Top;
    float Slope;
    bool Hard;
    bool Level;
};
Line MakeLine(glm::vec2 top, glm::vec2 bottom, bool isHard)
{
    const float rise = bottom.y - top.y;
    const bool level = rise < 1.0e-4f;
    return Line{top, level ? 0.0f : (bottom.x - top.x) / rise, isHard, level};
}
// Four ints, one for each sample row of a pixel row: in an SSE register where there is one.
#if defined(__SSE2__)
using Four = __m128i;
inline Four Splat(int v)
{
    return _mm_set1_epi32(v);
}
// mask's lanes (all ones or none) from a, the others from b.
inline Four Select(Four mask, Four a, Four b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
inline Four Less(Four a, Four b)
{
    return _mm_cmplt_epi32(a, b);
}
inline Four Min(Four a, Four b)
{
    return Select(Less(a, b), a, b);
}
inline Four Max(Four a, Four b)
{
    return Select(Less(a, b), b, a);
}
// A mask's lanes as bits, lane k as bit k.
inline unsigned Bits(Four mask)
{
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(mask)));
}
inline int MinOf(Four v)
{
    v = Min(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_cvtsi128_si32(Min(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1))));
}
inline int MaxOf(Four v)
{
    v = Max(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_cvtsi128_si32(Max(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1))));
}
#else
struct Four
{
    std::array<int, 4> Lane;
};
inline Four Splat(int v)
{
    return {{v, v, v, v}};
}
template <class Op> inline Four EachLane(Four a, Four b, Op op)
{
    return {{op(a.Lane[0], b.Lane[0]), op(a.Lane[1], b.Lane[1]), op(a.Lane[2], b.Lane[2]),
             op(a.Lane[3], b.Lane[3])}};
}
inline Four Select(Four mask, Four a, Four b)
{
    Four out;
    for (std::size_t k = 0; k < 4; ++k)
    {
        out.Lane[k] = mask.Lane[k] != 0 ? a.Lane[k] : b.Lane[k];
    }
    return out;
}
inline Four Less(Four a, Four b)
{
    return EachLane(a, b, [](int x, int y) { return x < y ? -1 : 0; });
}
inline Four Min(Four a, Four b)
{
    return EachLane(a, b, [](int x, int y) { return std::min(x, y); });
}
inline Four Max(Four a, Four b)
{
    return EachLane(a, b, [](int x, int y) { return std::max(x, y); });
}
inline unsigned Bits(Four mask)
{
    unsigned bits = 0;
    for (std::size_t k = 0; k < 4; ++k)
    {
        bits |= static_cast<unsigned>(mask.Lane[k] != 0) << k;
    }
    return bits;
}
inline int MinOf(Four v)
{
    return std::min(std::min(v.Lane[0], v.Lane[1]), std::min(v.Lane[2], v.Lane[3]));
}
inline int MaxOf(Four v)
{
    return std::max(std::max(v.Lane[0], v.Lane[1]), std::max(v.Lane[2], v.Lane[3]));
}
#endif

// The first column whose sample k lies on or right of line l, for the pixel row whose top is
// at `top`; a hard line is met at the pixel's centre for all four samples.
inline Four Bounds(const Line& l, float top, float centreY, float firstY, float lastY)
{
    const float fromTop = top - l.Top.y;
    if (l.Hard)
    {
        // In the row of a top or bottom corner where a smooth edge meets it, a hard line is
        // met no farther out than the corner: met at a centre beyond it, a level line would
        // reach far past the triangle.
        const float down = centreY < firstY || centreY > lastY ? std::clamp(centreY, firstY, lastY) - l.Top.y
                                                               : fromTop + 0.5f;
        return Splat(CeilToInt(l.Top.x + down * l.Slope - 0.5f));
    }
#if defined(__SSE2__)
    // The four at once, by the same steps as CeilToInt's, so both give the same columns.
    const __m128 x = _mm_sub_ps(
        _mm_add_ps(_mm_set1_ps(l.Top.x),
                   _mm_mul_ps(_mm_add_ps(_mm_set1_ps(fromTop), _mm_loadu_ps(SampleBuffer::SampleY)),
                              _mm_set1_ps(l.Slope))),
        _mm_loadu_ps(SampleBuffer::SampleX));
    const __m128 clamped = _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-1.0e8f)), _mm_set1_ps(1.0e8f));
    const __m128i truncated = _mm_cvttps_epi32(clamped);
    // A lane below its value rounds up: the comparison's all-ones is -1, taken away.
    const __m128i below = _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(truncated), clamped));
    return _mm_sub_epi32(truncated, below);
#else
    Four out;
    for (std::size_t k = 0; k < 4; ++k)
    {
        out.Lane[k] =
            CeilToInt(l.Top.x + (fromTop + SampleBuffer::SampleY[k]) * l.Slope - SampleBuffer::SampleX[k]);
    }
    return out;
#endif
}

// The sample rows of the pixel row whose top is at `top` that lie outside the triangle's rows
// [topY, bottomY), as a mask: each sample row by its own y, or all by the centre's at a corner
// whose edges are all hard.
inline Four OutsideRows(float top, float centreY, float topY, float bottomY, bool topHard, bool bottomHard)
{
#if defined(__SSE2__)
    const __m128 y = _mm_add_ps(_mm_set1_ps(top), _mm_loadu_ps(SampleBuffer::SampleY));
    const __m128 centre = _mm_set1_ps(centreY);
    const __m128 above = _mm_cmplt_ps(topHard ? centre : y, _mm_set1_ps(topY));
    const __m128 below = _mm_cmpge_ps(bottomHard ? centre : y, _mm_set1_ps(bottomY));
    return _mm_castps_si128(_mm_or_ps(above, below));
#else
    Four out;
    for (std::size_t k = 0; k < 4; ++k)
    {
        const float y = top + SampleBuffer::SampleY[k];
        out.Lane[k] = (topHard ? centreY : y) < topY || (bottomHard ? centreY : y) >= bottomY ? -1 : 0;
    }
    return out;
#endif
}

// `clip` within the surface, as columns and rows from first to end.
struct PixelArea
{
    int Left;
    int Top;
    int Right;
    int Bottom;
};
PixelArea Within(const SDL_Surface& surface, const SDL_Rect& clip)
{
    return {std::max(clip.x, 0), std::max(clip.y, 0), std::min(clip.x + clip.w, surface.w),
            std::min(clip.y + clip.h, surface.h)};
}

// Calls span(row, first, end, y) for each row of the triangle of sorted corners a, b, c within
// `area`: the columns [first, end) whose centres it covers and the row's centre y. A centre is in
// when it lies in [left, right) and [a.y, c.y), so two triangles sharing an edge never both
// cover a pixel nor leave a gap.
template <class Span>
void ForEachSpan(const PixelArea& area, glm::vec2 a, glm::vec2 b, glm::vec2 c, bool middleOnLeft, Span span)
{
    const int firstRow = std::max(area.Top, CeilToInt(a.y - 0.5f));
    const int endRow = std::min(area.Bottom, CeilToInt(c.y - 0.5f));
    for (int row = firstRow; row < endRow; ++row)
    {
        const float y = static_cast<float>(row) + 0.5f;
        const float longX = CrossingAt(a, c, y);
        const float shortX = y < b.y ? CrossingAt(a, b, y) : CrossingAt(b, c, y);
        const float left = middleOnLeft ? shortX : longX;
        const float right = middleOnLeft ? longX : shortX;
        const int first = std::max(area.Left, CeilToInt(left - 0.5f));
        const int end = std::min(area.Right, CeilToInt(right - 0.5f));
        if (first < end)
        {
            span(row, first, end, y);
        }
    }
}
} // namespace

void SampleBuffer::Begin(SDL_Surface& surface, const SDL_Rect& clip)
{
    if (_surface != nullptr)
    {
        Resolve();
    }
    _surface = &surface;
    const PixelArea area = Within(surface, clip);
    _clipLeft = area.Left;
    _clipTop = area.Top;
    _clipRight = area.Right;
    _clipBottom = area.Bottom;
    const auto pixels = static_cast<std::size_t>(surface.w) * static_cast<std::size_t>(surface.h);
    if (_width != surface.w || _state.size() != pixels)
    {
        _width = surface.w;
        _state.assign(pixels, Uniform);
        // A pixel is listed at most once a run. Samples go to slots in the order pixels split,
        // so a run of edges writes one stretch of memory rather than rows a frame's width apart.
        _pool.resize(pixels);
        _split.resize(pixels);
        _slotOf.resize(pixels);
        _splitCount = 0;
        _rowFirst.assign(static_cast<std::size_t>(surface.h), 0);
        _rowEnd.assign(static_cast<std::size_t>(surface.h), 0);
    }
}

void SampleBuffer::SetClip(const SDL_Rect& clip)
{
    if (_surface == nullptr)
    {
        return;
    }
    const PixelArea area = Within(*_surface, clip);
    _clipLeft = area.Left;
    _clipTop = area.Top;
    _clipRight = area.Right;
    _clipBottom = area.Bottom;
}

inline std::uint32_t* SampleBuffer::SamplesOf(std::size_t index, std::size_t at, Uint32 colour)
{
    const std::uint8_t state = _state[index];
    if (state == Split)
    {
        return _pool[_slotOf[index]].data();
    }
    std::uint32_t slot = 0;
    if (state == Uniform)
    {
        slot = static_cast<std::uint32_t>(_splitCount++);
        _split[slot] = {static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(at)};
        _slotOf[index] = slot;
    }
    else
    {
        slot = _slotOf[index]; // whole again since it was split: still listed, in its slot
    }
    _state[index] = Split;
    // Its four samples start as its colour.
    std::array<std::uint32_t, 4>& samples = _pool[slot];
    samples.fill(colour);
    return samples.data();
}

// The sample buffer's fill of one pixel row of a convex shape of colour `pixel`, whose sample rows
// lie in [topY, bottomY): met at the pixels' centres where every edge at that corner is hard.
struct SampleBuffer::Rows
{
    SampleBuffer& buffer;
    float topY;
    float bottomY;
    bool topHard;
    bool bottomHard;
    Uint32 pixel;

    // One pixel row, given the bounds of its sample rows: the first column on or right of every
    // line on the left, and the first on or right of a line on the right.
    void Fill(int row, float top, float centreY, Four leftBound, Four rightBound) const
    {
        const Four clipLeft = Splat(buffer._clipLeft);
        const Four clipRight = Splat(buffer._clipRight);
        // Each sample row's span: columns whose sample lies within every line's bound.
        const Four first = Max(leftBound, clipLeft);
        Four end = Min(rightBound, clipRight);
        // Only the rows of the top and bottom corners may lose sample rows: where the first and
        // last lie between the corners, all do.
        if (topHard || bottomHard || top + SampleY[0] < topY || top + SampleY[3] >= bottomY)
        {
            end = Select(OutsideRows(top, centreY, topY, bottomY, topHard, bottomHard), first, end);
        }
        const Four reaches = Less(first, end); // the sample rows that reach a column here
        if (Bits(reaches) == 0)
        {
            return;
        }
        const int any = MinOf(Select(reaches, first, clipRight)); // the first column any reaches
        const int anyEnd = MaxOf(Select(reaches, end, clipLeft)); // and the end
        // The columns every sample row covers: none when one reaches none, its end being at or
        // before its first.
        int all = MaxOf(first);
        int allEnd = MinOf(end);
        if (all >= allEnd)
        {
            all = allEnd = anyEnd; // no column wholly covered: every one is an edge
        }
        auto* line = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(buffer._surface->pixels) +
                                               static_cast<std::ptrdiff_t>(row) * buffer._surface->pitch);
        const auto width = static_cast<std::size_t>(buffer._width);
        const std::size_t rowStart = static_cast<std::size_t>(row) * width;
        const std::size_t lineStart =
            static_cast<std::size_t>(row) * static_cast<std::size_t>(buffer._surface->pitch);
        int& rowFirst = buffer._rowFirst[static_cast<std::size_t>(row)];
        int& rowEnd = buffer._rowEnd[static_cast<std::size_t>(row)];
        // Wholly covered pixels take the colour itself; any of them split before are whole again.
        if (all < allEnd)
        {
            std::fill(line + all, line + allEnd, pixel);
            const int to = std::min(allEnd, rowEnd);
            std::uint8_t* state = buffer._state.data() + rowStart;
            for (int x = std::max(all, rowFirst); x < to; ++x)
            {
                state[x] = state[x] == Split ? std::uint8_t{Listed} : state[x];
            }
        }
        // The edges: no pixel there is wholly covered (some sample row ends short of it). Each
        // one the triangle reaches at all is split, and takes its colour in the samples it covers.
        // A sample row that reaches no column has its end at or before its first, so covers none.
        const auto edge = [&](int from, int to)
        {
            if (from >= to)
            {
                return;
            }
#if defined(__SSE2__)
            // A sample row covers x when its first column is not past x and its end is.
            const __m128i colour = _mm_set1_epi32(static_cast<int>(pixel));
            for (int x = from; x < to; ++x)
            {
                const __m128i column = _mm_set1_epi32(x);
                const __m128i covered =
                    _mm_andnot_si128(_mm_cmpgt_epi32(first, column), _mm_cmpgt_epi32(end, column));
                if (_mm_movemask_epi8(covered) == 0)
                {
                    continue;
                }
                auto* samples = reinterpret_cast<__m128i*>(
                    buffer.SamplesOf(rowStart + static_cast<std::size_t>(x),
                                     lineStart + static_cast<std::size_t>(x) * 4, line[x]));
                const __m128i kept = _mm_andnot_si128(covered, _mm_loadu_si128(samples));
                _mm_storeu_si128(samples, _mm_or_si128(kept, _mm_and_si128(covered, colour)));
            }
#else
            for (int x = from; x < to; ++x)
            {
                unsigned covered = 0;
                for (std::size_t k = 0; k < 4; ++k)
                {
                    covered |= static_cast<unsigned>(first.Lane[k] <= x && x < end.Lane[k]) << k;
                }
                if (covered == 0)
                {
                    continue;
                }
                std::uint32_t* samples =
                    buffer.SamplesOf(rowStart + static_cast<std::size_t>(x),
                                     lineStart + static_cast<std::size_t>(x) * 4, line[x]);
                for (std::size_t k = 0; k < 4; ++k)
                {
                    samples[k] = (covered >> k & 1u) != 0 ? pixel : samples[k];
                }
            }
#endif
            if (rowFirst >= rowEnd)
            {
                rowFirst = from;
                buffer._rowsTop = std::min(buffer._rowsTop, row);
                buffer._rowsBottom = std::max(buffer._rowsBottom, row + 1);
            }
            rowFirst = std::min(rowFirst, from);
            rowEnd = std::max(rowEnd, to);
        };
        edge(any, all);
        edge(allEnd, anyEnd);
    }
};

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
    const Line longLine = MakeLine(a, c, hard(0, 2));
    const Line upper = MakeLine(a, b, hard(0, 1));
    const Line lower = MakeLine(b, c, hard(1, 2));
    if (longLine.Level)
    {
        return; // too thin to hold a sample row
    }
    // The rows' bounds at the top and bottom corners are met at the centre where every edge
    // meeting there is hard: around a corner inside a shape the triangles then share out its
    // pixel's samples exactly, as they do along their edges.
    const bool topHard = upper.Level ? upper.Hard : longLine.Hard && upper.Hard;
    const bool bottomHard = lower.Level ? lower.Hard : longLine.Hard && lower.Hard;
    const int firstRow = std::max(_clipTop, FloorToInt(a.y));
    const int endRow = std::min(_clipBottom, CeilToInt(c.y));
    const Four clipLeft = Splat(_clipLeft);
    const Four clipRight = Splat(_clipRight);
    const Rows rows{*this, a.y, c.y, topHard, bottomHard, pixel};
    // One pixel row, given each line's bound for its sample rows: the long edge's, and that of
    // the short ones on the middle corner's side.
    const auto fillRow = [&](int row, float top, float centreY, Four longBound, Four shortBound)
    {
        rows.Fill(row, top, centreY, middleOnLeft ? shortBound : longBound,
                  middleOnLeft ? longBound : shortBound);
    };
    // The long edge bounds one side, the two short ones the other (the middle corner's). Of
    // those, rows wholly above the middle corner need only the upper and rows wholly below only
    // the lower: the other bounds nothing there. Each line's own loop lets its constants stay put.
    int row = firstRow;
    const auto rowsAlong = [&](const Line& shortLine, auto more)
    {
        for (; row < endRow && more(static_cast<float>(row)); ++row)
        {
            const float top = static_cast<float>(row);
            const float centreY = top + 0.5f;
            fillRow(row, top, centreY, Bounds(longLine, top, centreY, a.y, c.y),
                    Bounds(shortLine, top, centreY, a.y, c.y));
        }
    };
    rowsAlong(upper, [&](float top) { return top + 1.0f <= b.y; });
    for (; row < endRow && static_cast<float>(row) < b.y; ++row)
    {
        // The middle corner's row: the tighter of both short edges' bounds.
        const float top = static_cast<float>(row);
        const float centreY = top + 0.5f;
        Four shortBound = middleOnLeft ? clipLeft : clipRight;
        for (const Line* l : {&upper, &lower})
        {
            if (!l->Level)
            {
                const Four bound = Bounds(*l, top, centreY, a.y, c.y);
                shortBound = middleOnLeft ? Max(shortBound, bound) : Min(shortBound, bound);
            }
        }
        fillRow(row, top, centreY, Bounds(longLine, top, centreY, a.y, c.y), shortBound);
    }
    rowsAlong(lower, [](float) { return true; });
}

void SampleBuffer::FillPolygon(const glm::vec2* corners, int count, Uint32 pixel, unsigned hardEdges)
{
    if (_surface == nullptr || count < 3 || count > MaxCorners)
    {
        return;
    }
    float twiceArea = 0.0f;
    float topY = std::numeric_limits<float>::max();
    float bottomY = std::numeric_limits<float>::lowest();
    for (int i = 0; i < count; ++i)
    {
        const glm::vec2 p = corners[i];
        const glm::vec2 q = corners[(i + 1) % count];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
        {
            return;
        }
        twiceArea += p.x * q.y - q.x * p.y;
        topY = std::min(topY, p.y);
        bottomY = std::max(bottomY, p.y);
    }
    if (!(twiceArea != 0.0f) || bottomY - topY < 1.0e-4f)
    {
        return; // no area, or too thin to hold a sample row
    }
    // With y growing downwards, corners that turn this way have their downward edges on the
    // right, and their upward ones on the left. Each side's lines go top to bottom.
    struct SideLine
    {
        Line Of;
        float BottomY;
    };
    std::array<SideLine, MaxCorners> left; // only the first lefts and rights are written and read
    std::array<SideLine, MaxCorners> right;
    int lefts = 0;
    int rights = 0;
    // The rows' bounds at the top and bottom are met at the centres when every edge there is
    // hard; a level edge there stands for the corners it joins.
    bool levelTop = false;
    bool levelBottom = false;
    bool topHard = true;
    bool bottomHard = true;
    bool levelTopHard = true;
    bool levelBottomHard = true;
    for (int i = 0; i < count; ++i)
    {
        glm::vec2 p = corners[i];
        glm::vec2 q = corners[(i + 1) % count];
        const bool hard = (hardEdges >> i & 1u) != 0;
        const bool down = q.y > p.y;
        if (!down)
        {
            std::swap(p, q);
        }
        const Line line = MakeLine(p, q, hard);
        const bool atTop = p.y == topY;
        const bool atBottom = q.y == bottomY;
        if (line.Level)
        {
            const bool top = q.y - topY < 1.0e-4f;
            const bool bottom = bottomY - p.y < 1.0e-4f;
            levelTop = levelTop || top;
            levelTopHard = levelTopHard && (!top || hard);
            levelBottom = levelBottom || bottom;
            levelBottomHard = levelBottomHard && (!bottom || hard);
            continue;
        }
        topHard = topHard && (!atTop || hard);
        bottomHard = bottomHard && (!atBottom || hard);
        SideLine& side = down == (twiceArea > 0.0f) ? right[static_cast<std::size_t>(rights++)]
                                                    : left[static_cast<std::size_t>(lefts++)];
        side = {line, q.y};
    }
    if (lefts == 0 || rights == 0)
    {
        return; // a side of level edges alone: too thin to hold a sample row
    }
    topHard = levelTop ? levelTopHard : topHard;
    bottomHard = levelBottom ? levelBottomHard : bottomHard;
    // Each side's few lines in order, top first.
    const auto sortByTop = [](std::array<SideLine, MaxCorners>& lines, int size)
    {
        for (int i = 1; i < size; ++i)
        {
            for (int j = i; j > 0 && lines[static_cast<std::size_t>(j)].Of.Top.y <
                                         lines[static_cast<std::size_t>(j - 1)].Of.Top.y;
                 --j)
            {
                std::swap(lines[static_cast<std::size_t>(j)], lines[static_cast<std::size_t>(j - 1)]);
            }
        }
    };
    sortByTop(left, lefts);
    sortByTop(right, rights);
    const Rows rows{*this, topY, bottomY, topHard, bottomHard, pixel};
    const Four clipLeft = Splat(_clipLeft);
    const Four clipRight = Splat(_clipRight);
    const int firstRow = std::max(_clipTop, FloorToInt(topY));
    const int endRow = std::min(_clipBottom, CeilToInt(bottomY));
    // Each row is bounded on either side by the tightest of that side's lines that reach into it:
    // the polygon is convex, so that is where its edge lies at each sample row. A side's lines
    // ended above a row are passed for good; the last one stays, for the rows that end below it.
    const auto bound = [&](const std::array<SideLine, MaxCorners>& lines, int& first, int end, float top,
                           float centreY, Four tightest, bool isLeft)
    {
        while (first + 1 < end && lines[static_cast<std::size_t>(first)].BottomY <= top)
        {
            ++first;
        }
        for (int i = first; i < end && lines[static_cast<std::size_t>(i)].Of.Top.y < top + 1.0f; ++i)
        {
            const Four b = Bounds(lines[static_cast<std::size_t>(i)].Of, top, centreY, topY, bottomY);
            tightest = isLeft ? Max(tightest, b) : Min(tightest, b);
        }
        return tightest;
    };
    int firstLeft = 0;
    int firstRight = 0;
    for (int row = firstRow; row < endRow; ++row)
    {
        const float top = static_cast<float>(row);
        const float centreY = top + 0.5f;
        rows.Fill(row, top, centreY, bound(left, firstLeft, lefts, top, centreY, clipLeft, true),
                  bound(right, firstRight, rights, top, centreY, clipRight, false));
    }
}

void SampleBuffer::Resolve()
{
    if (_surface == nullptr)
    {
        return;
    }
    auto* pixels = static_cast<std::uint8_t*>(_surface->pixels);
    for (std::size_t slot = 0; slot < _splitCount; ++slot)
    {
        const SplitPixel split = _split[slot];
        std::uint8_t& state = _state[split.Index];
        if (state == Split)
        {
            // Every byte is a channel, whatever the format: each the mean of its four, rounded.
#if defined(__SSE2__)
            const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_pool[slot].data()));
            const __m128i zero = _mm_setzero_si128();
            __m128i sum = _mm_add_epi16(_mm_unpacklo_epi8(samples, zero), _mm_unpackhi_epi8(samples, zero));
            sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
            sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(2)), 2);
            const auto mean = static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
            const std::uint32_t* samples = _pool[slot].data();
            constexpr std::uint32_t Low = 0x00FF00FFu; // two channels a word
            const std::uint32_t even = (samples[0] & Low) + (samples[1] & Low) + (samples[2] & Low) +
                                       (samples[3] & Low) + 0x00020002u;
            const std::uint32_t odd = ((samples[0] >> 8) & Low) + ((samples[1] >> 8) & Low) +
                                      ((samples[2] >> 8) & Low) + ((samples[3] >> 8) & Low) + 0x00020002u;
            const Uint32 mean = ((even >> 2) & Low) | (((odd >> 2) & Low) << 8);
#endif
            std::memcpy(pixels + split.At, &mean, sizeof mean);
        }
        state = Uniform;
    }
    // The rows that split a pixel in this run start the next with none split.
    if (_rowsTop < _rowsBottom)
    {
        std::fill(_rowFirst.begin() + _rowsTop, _rowFirst.begin() + _rowsBottom, 0);
        std::fill(_rowEnd.begin() + _rowsTop, _rowEnd.begin() + _rowsBottom, 0);
    }
    _rowsTop = std::numeric_limits<int>::max();
    _rowsBottom = 0;
    _splitCount = 0;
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

    auto* pixels = static_cast<std::uint8_t*>(surface.pixels);
    ForEachSpan(Within(surface, clip), a, b, c, middleOnLeft,
                [&](int row, int first, int end, float)
                {
                    auto* line =
                        reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(row) * surface.pitch);
                    std::fill(line + first, line + end, pixel);
                });
}

void BlendTexturedTriangle(SDL_Surface& surface, const SDL_Rect& clip, const Vertex& a, const Vertex& b,
                           const Vertex& c, glm::u8vec4 tint, const Texels& texels)
{
    if (texels.Pixels == nullptr || texels.Width < 1 || texels.Height < 1 || tint.a == 0)
    {
        return;
    }
    glm::vec2 top = a.Position;
    glm::vec2 middle = b.Position;
    glm::vec2 bottom = c.Position;
    bool middleOnLeft = false;
    if (!SortCorners(top, middle, bottom, middleOnLeft))
    {
        return;
    }
    // The texture coordinates as a plane over the screen, in texels: t(p) = t(a) + du * (p - a).
    const glm::vec2 ab = b.Position - a.Position;
    const glm::vec2 ac = c.Position - a.Position;
    const float area = ab.x * ac.y - ab.y * ac.x;
    const glm::vec2 size(static_cast<float>(texels.Width), static_cast<float>(texels.Height));
    const glm::vec2 ta = a.Uv * size;
    const glm::vec2 tab = b.Uv * size - ta;
    const glm::vec2 tac = c.Uv * size - ta;
    const glm::vec2 perX = (tab * ac.y - tac * ab.y) / area; // change per pixel across
    const glm::vec2 perY = (tac * ab.x - tab * ac.x) / area; // and down
    if (!std::isfinite(perX.x) || !std::isfinite(perX.y) || !std::isfinite(perY.x) || !std::isfinite(perY.y))
    {
        return;
    }
    const SDL_PixelFormat& format = *surface.format;
    const Uint32 alphaMask = format.Amask;
    auto* pixels = static_cast<std::uint8_t*>(surface.pixels);
    const int maxX = texels.Width - 1;
    const int maxY = texels.Height - 1;
    const bool white = tint == glm::u8vec4(255); // the texels as they are
#if defined(__SSE2__)
    // Four pixels at once where a pixel keeps red, green and blue a byte each in its low three
    // bytes (either way round) and its alpha, or nothing, in the top one: the surfaces we draw
    // into. Every pixel takes the same steps as one at a time below, so gives the same bytes.
    const bool redHigh = format.Rshift == 16 && format.Bshift == 0;
    const bool byFours = format.BytesPerPixel == 4 && format.Gshift == 8 &&
                         (redHigh || (format.Rshift == 0 && format.Bshift == 16)) &&
                         (alphaMask == 0 || alphaMask == 0xFF000000u);
    const __m128i tintLanes = _mm_setr_epi16(tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b, tint.a);
    // A tinted texel's top byte in the surface's order: 255 where it is the alpha, as `tinted`
    // below has it one pixel at a time.
    const __m128i topByte =
        _mm_setr_epi16(0, 0, 0, alphaMask != 0 ? 255 : 0, 0, 0, 0, alphaMask != 0 ? 255 : 0);
    const __m128i colourLanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
#endif
    const auto blendRow = [&](int row, int first, int end, float y)
    {
        auto* line = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(row) * surface.pitch);
        const glm::vec2 texel =
            ta + perX * (static_cast<float>(first) + 0.5f - a.Position.x) + perY * (y - a.Position.y);
        // Stepped across the row in 16.16 fixed point; the clamps keep it within an int.
        const auto fixed = [](float v)
        { return static_cast<std::int32_t>(std::clamp(v, -16384.0f, 16384.0f) * 65536.0f); };
        std::int32_t u = fixed(texel.x);
        std::int32_t v = fixed(texel.y);
        const std::int32_t stepU = fixed(perX.x);
        const std::int32_t stepV = fixed(perX.y);
        int x = first;
#if defined(__SSE2__)
        if (byFours)
        {
            const __m128i zero = _mm_setzero_si128();
            // (s + 1 + s / 256) / 256: s / 255 for the sums below, all under 65,536.
            const auto byteDivide = [](__m128i sum) {
                return _mm_srli_epi16(
                    _mm_add_epi16(_mm_add_epi16(sum, _mm_set1_epi16(1)), _mm_srli_epi16(sum, 8)), 8);
            };
            // Two pixels in 16-bit lanes: their texels tinted, in the surface's order, over what lies there.
            const auto blendTwo = [&](__m128i source, __m128i there)
            {
                const __m128i tinted =
                    byteDivide(_mm_add_epi16(_mm_mullo_epi16(source, tintLanes), _mm_set1_epi16(127)));
                const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(tinted, 0xFF), 0xFF);
                __m128i in = redHigh
                                 ? _mm_shufflehi_epi16(_mm_shufflelo_epi16(tinted, _MM_SHUFFLE(3, 0, 1, 2)),
                                                       _MM_SHUFFLE(3, 0, 1, 2))
                                 : tinted;
                in = _mm_or_si128(_mm_and_si128(in, colourLanes), topByte);
                const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
                const __m128i sum =
                    _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(in, alpha), _mm_mullo_epi16(there, keep)),
                                  _mm_set1_epi16(127));
                return byteDivide(sum);
            };
            for (; x + 4 <= end; x += 4)
            {
                alignas(16) glm::u8vec4 fetched[4];
                for (glm::u8vec4& each : fetched)
                {
                    const int column = std::clamp(u >> 16, 0, maxX);
                    const int texelRow = std::clamp(v >> 16, 0, maxY);
                    each = texels.Pixels[static_cast<std::size_t>(texelRow) *
                                             static_cast<std::size_t>(texels.Width) +
                                         static_cast<std::size_t>(column)];
                    u += stepU;
                    v += stepV;
                }
                const __m128i source = _mm_load_si128(reinterpret_cast<const __m128i*>(fetched));
                // Four clear texels leave the pixels as they are.
                if ((_mm_movemask_epi8(_mm_cmpeq_epi8(source, zero)) & 0x8888) == 0x8888)
                {
                    continue;
                }
                auto* at = reinterpret_cast<__m128i*>(line + x);
                const __m128i there = _mm_loadu_si128(at);
                const __m128i low = blendTwo(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(there, zero));
                const __m128i high =
                    blendTwo(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(there, zero));
                _mm_storeu_si128(at, _mm_packus_epi16(low, high));
            }
        }
#endif
        for (; x < end; ++x, u += stepU, v += stepV)
        {
            const int column = std::clamp(u >> 16, 0, maxX);
            const int texelRow = std::clamp(v >> 16, 0, maxY);
            const glm::u8vec4 source =
                texels.Pixels[static_cast<std::size_t>(texelRow) * static_cast<std::size_t>(texels.Width) +
                              static_cast<std::size_t>(column)];
            if (source.a == 0)
            {
                continue;
            }
            // Tinted, then over what lies there: out = in * alpha + there * (1 - alpha).
            const unsigned alpha = white ? source.a : (source.a * tint.a + 127u) / 255u;
            if (alpha == 0)
            {
                continue;
            }
            const unsigned r = white ? source.r : (source.r * tint.r + 127u) / 255u;
            const unsigned g = white ? source.g : (source.g * tint.g + 127u) / 255u;
            const unsigned bl = white ? source.b : (source.b * tint.b + 127u) / 255u;
            const Uint32 tinted =
                (r << format.Rshift) | (g << format.Gshift) | (bl << format.Bshift) | alphaMask;
            Uint32& there = line[x];
            if (alpha == 255)
            {
                there = tinted;
                continue;
            }
            // Every byte a channel, two a word: out = (in * alpha + there * (255 - alpha) + 127) / 255,
            // the division by 255 as (s + 1 + s / 256) / 256, exact for these sums. The tinted colour's
            // alpha byte is 255, so the frame's alpha becomes alpha + there's * (255 - alpha) / 255.
            constexpr Uint32 Low = 0x00FF00FFu;
            const Uint32 keep = 255u - alpha;
            const auto lanes = [&](Uint32 in, Uint32 under)
            {
                const Uint32 sum = in * alpha + under * keep + 0x007F007Fu;
                return ((sum + 0x00010001u + ((sum >> 8) & Low)) >> 8) & Low;
            };
            there = lanes(tinted & Low, there & Low) | (lanes((tinted >> 8) & Low, (there >> 8) & Low) << 8);
        }
    };
    ForEachSpan(Within(surface, clip), top, middle, bottom, middleOnLeft, blendRow);
}

} // namespace Engine::Render
