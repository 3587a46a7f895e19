// Turns the world seen by a camera into 2D triangles for the renderer: every enabled
// ShapeRenderer's mesh, flat-shaded by one directional light, and every live particle
// as a camera-facing disc; a renderer whose bounds lie outside the view is left out before
// any of its triangles is transformed, and the rest are clipped at the near plane and sorted back to front
// (the painter's algorithm, by each triangle's mean depth) within each renderer's queue: lower queues (a
// table top under the things on it) are drawn first, whatever the depths. The queues below zero are flat
// layers (belts, pads on the counter): each renderer there is drawn whole, in the order of its centre's
// depth, so layers lying almost flat on one another (a belt joining another, a hub on its pad) never
// interleave nor swap from frame to frame. The pass owns its buffers and reuses them frame to frame, so a
// steady scene builds without allocating.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/Mesh.h"

#include <cstdint>
#include <vector>

namespace Engine
{
class Camera;
}

namespace Engine::Render
{

class WorldPass
{
public:
    // Direction the light travels, in world space (down and forward by default).
    const glm::vec3& LightDirection() const { return _lightDirection; }
    void SetLightDirection(const glm::vec3& direction) { _lightDirection = glm::normalize(direction); }
    // The light a face turned from it still gets, 0 to 1.
    float Ambient() const { return _ambient; }

    // Replaces `list` with the world as `camera` sees it on a target of width x height pixels.
    void Build(const Camera& camera, int width, int height, DrawList& list);

    // Triangles in the last build, after culling and clipping.
    int TriangleCount() const { return static_cast<int>(_order.size()); }
    // Shape renderers left out of the last build because their bounds lie outside the view.
    int CulledCount() const { return _culled; }

private:
    struct SortKey
    {
        int Queue;
        float GroupDepth;    // the renderer's depth in a flat layer, else the triangle's own
        std::uint32_t Group; // the renderer in a flat layer, else 0
        float Depth;
        std::uint32_t FirstVertex;
    };

    void AddShapes();
    // True when the box `bounds` (local space) lies wholly outside the camera's view.
    bool OutsideView(const glm::mat4& localToWorld, const MeshBounds& bounds) const;
    void AddParticles();
    // Clips the camera-space triangle at the near plane and queues what is left.
    void AddCameraTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::u8vec4 color);
    void QueueTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::u8vec4 color);
    glm::vec2 ToPixels(const glm::vec3& cameraPoint) const;
    void Emit(DrawList& list);

    glm::vec3 _lightDirection = glm::normalize(glm::vec3(-0.3f, -1.0f, 0.6f));
    float _ambient = 0.55f;

    // Per-build state.
    glm::mat4 _worldToCamera{1.0f};
    glm::mat4 _projection{1.0f};
    glm::vec3 _cameraPosition{0.0f};
    glm::vec3 _cameraForward{0.0f, 0.0f, 1.0f};
    bool _orthographic = false;
    float _near = 0.3f;
    int _queue = 0;           // of the renderer being added
    std::uint32_t _group = 0; // of the renderer being added, when drawn whole
    float _groupDepth = 0.0f;
    int _culled = 0;
    float _far = 1000.0f;
    float _width = 0.0f;
    float _height = 0.0f;

    std::vector<Vertex> _vertices; // three per queued triangle, in pixels
    std::vector<SortKey> _order;
};

} // namespace Engine::Render
