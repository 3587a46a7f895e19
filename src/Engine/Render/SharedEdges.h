// Finds the edges inside a shape that its triangles may draw hard: an edge two of its
// triangles share, with one on each side of it on screen and both of one colour (or all but).
// A quad's diagonal, the edge between two strips of a cylinder's side: smoothing such an edge
// shows nothing (the same colour lies either side) but costs the most, as each of its pixels
// is split by both triangles. Between two colours (a box's faces, a belt's bands) an edge stays
// smooth, as an outline does. Private to Engine/Render.
#pragma once

#include "Engine/Render/DrawList.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Engine::Render
{

class SharedEdges
{
public:
    // Triangle t of [first, end) has its corners at vertices 3t to 3t + 2; the edges found
    // among them are set in hard[t], as DrawList::HardEdges names them (hard must hold end).
    void Mark(std::span<const Vertex> vertices, std::uint32_t first, std::uint32_t end,
              std::vector<std::uint8_t>& hard);

private:
    struct Edge
    {
        std::array<std::int32_t, 4> Ends; // its corners on a fine grid, the lesser first
        std::uint32_t Triangles[2];
        std::uint8_t Edges[2]; // which of their edges
        std::uint8_t Uses;
        std::uint32_t Slot; // its place in _table
    };
    std::vector<Edge> _edges;          // this call's, kept frame to frame
    std::vector<std::uint32_t> _table; // open addressing into _edges, kept frame to frame
};

} // namespace Engine::Render
