// Turns draw items into screen-space triangles for SDL's 2D geometry, on the CPU, for every
// device alike: each triangle of an item's mesh through world-to-clip times its model matrix,
// flat-shaded by the view's light, clipped at the near plane, and all the items' triangles
// painted back to front by mean depth. Its buffers are reused, so a steady frame allocates
// nothing. Private to Engine/Render.
#pragma once

#include "Engine/Render/Mesh.h"
#include "Engine/Render/RenderDevice.h"
#include "Engine/Render/SharedEdges.h"

#include <cstdint>
#include <vector>

namespace Engine::Render
{

// A device's copy of a mesh.
struct DeviceMesh
{
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<glm::vec3> FaceNormals;
};

class MeshProjection
{
public:
    // Starts a frame of items seen through `view` on a target of width x height pixels.
    void Begin(const MeshView& view, int width, int height);
    void Add(const DeviceMesh& mesh, const glm::mat4& model);
    // Replaces `list` with every triangle added since Begin, farthest first, as one command.
    void Emit(DrawList& list);

private:
    struct Queued
    {
        float Depth;
        std::uint32_t FirstVertex;
    };
    void Queue(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c, glm::u8vec4 color);
    glm::vec2 ToPixels(const glm::vec4& clip) const;

    MeshView _view;
    float _width = 0.0f;
    float _height = 0.0f;
    std::vector<Vertex> _vertices; // three per queued triangle, in pixels
    std::vector<Queued> _order;
    std::vector<std::uint8_t> _hardEdges; // per queued triangle, as DrawList::HardEdges
    SharedEdges _sharedEdges;
};

} // namespace Engine::Render
