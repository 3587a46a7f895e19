// Two-dimensional draw commands in screen pixels (origin top-left, y down, as SDL draws):
// what the UI and the world pass hand to the renderer each frame. A DrawList is filled
// and drawn within one frame and reused (Clear keeps its capacity), so drawing allocates
// nothing in steady state.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/DeviceHandles.h"
#include "Engine/Render/Texture.h"

#include <cstdint>
#include <vector>

namespace Engine::Render
{

class Texture;

struct Vertex
{
    glm::vec2 Position{0.0f}; // pixels
    glm::u8vec4 Color{255, 255, 255, 255};
    glm::vec2 Uv{0.0f};
};

struct DrawCommand
{
    const Texture* Source = nullptr; // nullptr: Handle's texture, or untextured (vertex colours only)
    std::uint32_t FirstIndex = 0;
    std::uint32_t IndexCount = 0;
    // Optional clip rectangle in pixels (x, y, width, height); width < 0 means none.
    glm::vec4 Clip{0.0f, 0.0f, -1.0f, 0.0f};
    // A texture made on the drawing device, used when Source is null; a stale one draws nothing.
    TextureHandle Handle{};
    // Draw opaque single-coloured triangles with smooth edges where the device fills them
    // itself (the software device); others draw as they would anyway.
    bool Smooth = false;
};

class DrawList
{
public:
    void Clear()
    {
        Vertices.clear();
        Indices.clear();
        Commands.clear();
        HardEdges.clear();
    }

    std::vector<Vertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<DrawCommand> Commands;
    // Per triangle of Indices (or none at all): the edges of a smooth command's triangle to draw
    // hard, bit 0 for its first corner to its second, 1 second to third, 2 third to first. Only
    // for an edge with the same shape's triangle on its other side, naming it hard too.
    std::vector<std::uint8_t> HardEdges;
};

} // namespace Engine::Render
