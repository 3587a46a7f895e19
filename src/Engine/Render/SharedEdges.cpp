#include "Engine/Render/SharedEdges.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine::Render
{

void SharedEdges::Mark(std::span<const Vertex> vertices, std::uint32_t first, std::uint32_t end,
                       std::vector<std::uint8_t>& hard)
{
    // Corners are matched on a grid of 1/16 pixel: a cut worked out twice, once for each band
    // of a belt, lands a rounding apart. An edge three triangles share is left smooth.
    const std::uint32_t count = end - first;
    if (count < 2)
    {
        return;
    }
    std::size_t size = 64;
    while (size < static_cast<std::size_t>(count) * 4)
    {
        size *= 2;
    }
    // The edges met are listed in the order met; the table, kept from call to call and never
    // cleared, holds their places in the list. A slot holds an edge of this call only when
    // that edge names the slot back, so what earlier calls left there reads as free.
    if (_table.size() < size)
    {
        _table.resize(size, 0);
    }
    _edges.clear();
    _edges.reserve(static_cast<std::size_t>(count) * 3);
    constexpr int SameColour = 3; // per channel, of 255
    // Truncation is a grid as good as any, and not a library call.
    const auto grid = [](float v) { return static_cast<std::int32_t>(v * 16.0f); };
    constexpr float Reach = 1.0e7f; // pixels; corners beyond it (or not finite) match nothing
    for (std::uint32_t t = first; t < end; ++t)
    {
        const std::uint32_t firstVertex = t * 3;
        const Vertex* corners = &vertices[firstVertex];
        bool usable = true;
        for (int i = 0; i < 3; ++i)
        {
            const glm::vec2 p = corners[i].Position;
            usable = usable && std::fabs(p.x) < Reach && std::fabs(p.y) < Reach;
        }
        if (!usable)
        {
            continue;
        }
        const std::array<std::int32_t, 6> points{grid(corners[0].Position.x), grid(corners[0].Position.y),
                                                 grid(corners[1].Position.x), grid(corners[1].Position.y),
                                                 grid(corners[2].Position.x), grid(corners[2].Position.y)};
        for (std::uint8_t e = 0; e < 3; ++e)
        {
            const std::size_t from = e * 2u;
            const std::size_t to = (e + 1u) % 3u * 2u;
            std::array<std::int32_t, 4> ends{points[from], points[from + 1], points[to], points[to + 1]};
            if (std::pair(ends[2], ends[3]) < std::pair(ends[0], ends[1]))
            {
                std::swap(ends[0], ends[2]);
                std::swap(ends[1], ends[3]);
            }
            std::uint64_t hash = 0x9E3779B97F4A7C15ull;
            for (const std::int32_t v : ends)
            {
                hash = (hash ^ static_cast<std::uint32_t>(v)) * 0xFF51AFD7ED558CCDull;
            }
            auto slot = static_cast<std::uint32_t>((hash >> 20) & (size - 1));
            Edge* edge = nullptr;
            for (;; slot = static_cast<std::uint32_t>((slot + 1) & (size - 1)))
            {
                const std::uint32_t index = _table[slot];
                if (index >= _edges.size() || _edges[index].Slot != slot)
                {
                    _table[slot] = static_cast<std::uint32_t>(_edges.size());
                    edge = &_edges.emplace_back();
                    edge->Ends = ends;
                    edge->Slot = slot;
                    edge->Uses = 0;
                    break;
                }
                if (_edges[index].Ends == ends)
                {
                    edge = &_edges[index];
                    break;
                }
            }
            if (edge->Uses < 2)
            {
                edge->Triangles[edge->Uses] = t;
                edge->Edges[edge->Uses] = e;
            }
            edge->Uses = static_cast<std::uint8_t>(std::min(edge->Uses + 1, 3));
        }
    }
    // Which side of corner `from`'s edge of triangle `t` its third corner lies on.
    const auto side = [&](std::uint32_t t, std::uint8_t from, glm::vec2 p, glm::vec2 q)
    {
        const glm::vec2 r = vertices[t * 3 + (from + 2u) % 3].Position;
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    for (const Edge& edge : _edges)
    {
        if (edge.Uses != 2 || edge.Triangles[0] == edge.Triangles[1])
        {
            continue;
        }
        const glm::vec2 p = vertices[edge.Triangles[0] * 3 + edge.Edges[0]].Position;
        const glm::vec2 q = vertices[edge.Triangles[0] * 3 + (edge.Edges[0] + 1u) % 3].Position;
        // Two colours a step or two apart show no step between them; more would show the stairs.
        const glm::ivec4 apart = glm::abs(glm::ivec4(vertices[edge.Triangles[0] * 3].Color) -
                                          glm::ivec4(vertices[edge.Triangles[1] * 3].Color));
        if (std::max({apart.r, apart.g, apart.b, apart.a}) > SameColour)
        {
            continue;
        }
        // A hard edge's pixels go whole to one side by their centres: along a level edge that
        // steps out by half its run per row, and at a corner on the outline, where nothing lies
        // on its other side, the step would show. So only edges no flatter than one across in two
        // down are drawn hard.
        if (std::fabs(q.x - p.x) > 2.0f * std::fabs(q.y - p.y))
        {
            continue;
        }
        const float one = side(edge.Triangles[0], edge.Edges[0], p, q);
        const float other = side(edge.Triangles[1], edge.Edges[1], p, q);
        if ((one > 0.0f && other < 0.0f) || (one < 0.0f && other > 0.0f))
        {
            hard[edge.Triangles[0]] |= static_cast<std::uint8_t>(1u << edge.Edges[0]);
            hard[edge.Triangles[1]] |= static_cast<std::uint8_t>(1u << edge.Edges[1]);
        }
    }
}

} // namespace Engine::Render
