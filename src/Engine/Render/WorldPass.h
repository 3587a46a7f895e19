// Turns the world seen by a camera into 2D triangles for the renderer: every enabled
// ShapeRenderer's mesh, flat-shaded by one directional light, and every live particle
// as a camera-facing disc; a renderer whose bounds lie outside the view is left out before
// any of its triangles is transformed, and the rest are clipped at the near plane and sorted back to
// front (the painter's algorithm) within each renderer's queue: lower queues (a table top under the
// things on it) are drawn first, whatever the depths. Within a queue each renderer is drawn whole, in
// the order of its centre's depth, so shapes lying almost flat on one another (a belt joining another,
// a hub on its pad) never interleave nor swap from frame to frame; belts in a flat layer go down
// before its other shapes, the straightest last, so where belts merge the one running on lies over
// those turning into it. Renderers standing in one another (their boxes overlap) are sorted
// together triangle by triangle, a face's triangles with the face's depth (and a fan of faces in
// one plane, a cylinder's cap, with the fan's). A renderer's own two-sided faces (a belt's top)
// are drawn far ones first, a closed shape's as they come. A running belt's bands are cut out
// of its faces here, at its phase. It names no edge hard: each face (a cap's fan too) reaches the
// software device's fill as one polygon, so few edges inside a shape are left between triangles
// of one colour, and looking for them each frame a shape moved cost more than the fill saved.
// The pass owns its buffers and reuses them frame to frame, so a steady scene builds without
// allocating. What it made of a shape renderer is kept while the
// renderer's mesh, its matrix and the view stay the same to the bit (and its bands' phase, for a
// running belt), so a shape standing still costs one copy of its triangles, into the draw list;
// shapes standing in one another, all kept, keep the order their triangles were sorted in.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/Mesh.h"

#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace Engine
{
class Camera;
}

namespace Engine::Render
{

class ShapeRenderer;

class WorldPass
{
public:
    // Direction the light travels, in world space (down and forward by default).
    const glm::vec3& LightDirection() const { return _lightDirection; }
    void SetLightDirection(const glm::vec3& direction) { _lightDirection = glm::normalize(direction); }
    // The light a face turned from it still gets, 0 to 1.
    float Ambient() const { return _ambient; }

    // Whether the world's edges are drawn smooth where the device can (the software device
    // supersamples them); on by default.
    bool SmoothEdges() const { return _smoothEdges; }
    void SetSmoothEdges(bool smooth) { _smoothEdges = smooth; }

    // Replaces `list` with the world as `camera` sees it on a target of width x height pixels.
    void Build(const Camera& camera, int width, int height, DrawList& list);

    // Triangles in the last build, after culling and clipping.
    int TriangleCount() const { return static_cast<int>(_queued); }
    // Shape renderers left out of the last build because their bounds lie outside the view.
    int CulledCount() const { return _culled; }

private:
    struct ShapeCache;
    // Queued triangles in pixels, three corners each, with their depths. A shape
    // queues into its own (kept for the next build while it holds), particles into the pass's;
    // Emit copies them into the draw list.
    struct TriangleBuffer
    {
        std::vector<Vertex> Vertices; // 3t to 3t + 2 for triangle t
        std::vector<float> Depths;    // the mean of its corners'
        std::uint32_t Count() const { return static_cast<std::uint32_t>(Depths.size()); }
        void Clear()
        {
            Vertices.clear();
            Depths.clear();
        }
    };
    // A triangle to sort far first, among others numbered in the order they were queued.
    struct TriangleKey
    {
        float Depth;
        std::uint32_t Triangle;
    };
    // A renderer's (or a particle's) triangles, drawn together.
    struct Group
    {
        int Queue = 0;
        float Depth = 0.0f; // of its centre
        std::uint32_t Index = 0;
        std::uint32_t First = 0; // numbers of its triangles in the order the build queued them
        std::uint32_t End = 0;
        TriangleBuffer* Triangles = nullptr;
        std::uint32_t Offset = 0; // of its first triangle in Triangles
        bool SortFaces = false;   // far faces first within it
        bool Belt = false;        // a striped mesh in a flat layer: laid by Turning, not by depth
        float Turning = 0.0f;
        // The box around its queued corners, in camera space.
        glm::vec3 Min{std::numeric_limits<float>::max()};
        glm::vec3 Max{std::numeric_limits<float>::lowest()};
        std::uint32_t Cluster = 0; // the group standing for the renderers overlapping it
        float ClusterDepth = 0.0f;
        ShapeCache* Cache = nullptr; // a shape renderer's, which keeps the order of its faces
    };

    struct StripedCorner
    {
        glm::vec3 Position; // camera space
        float Distance;     // along the striped mesh
    };
    // A face of a mesh as the mesh alone decides it: where its indices start, whether it is a
    // striped quad cut into bands whole, its colour.
    struct MeshFace
    {
        std::uint32_t FirstIndex = 0;
        std::uint32_t Face = 0; // in FaceNormals and StripeColors
        bool Quad = false;
        bool Banded = false;  // its stripes differ from its colour
        glm::vec4 Base{0.0f}; // the mean of its corners' colours
    };
    // A face turned to the camera, lit and in camera space, ready to be clipped and cut into bands.
    struct PlacedFace
    {
        std::array<StripedCorner, 4> Corners; // the fourth a quad's
        glm::u8vec4 Color;
        glm::u8vec4 StripeColor;
        bool Quad;
        bool Banded;
        bool ContinuesFan; // goes on from the face placed before it, as the next of its fan
    };
    // What the pass made of one shape renderer, kept from build to build: what its mesh decides
    // (while the mesh's serial holds), its faces placed in the view (while its matrix and the view
    // hold too) and the triangles queued from them (while its bands' phase holds too).
    struct ShapeCache
    {
        std::uint64_t MeshSerial = 0;
        std::vector<MeshFace> MeshFaces;
        bool TwoSided = false;
        bool Banded = false; // some face is cut into bands
        glm::mat4 LocalToWorld{0.0f};
        std::uint32_t View = 0;  // _view when placed; 0: not placed
        std::uint32_t Build = 0; // the last build that drew it
        bool Outside = false;
        float Depth = 0.0f;
        std::vector<PlacedFace> Faces;
        bool Queued = false; // Triangles hold for the next build too
        float Phase = 0.0f;
        TriangleBuffer Triangles;
        std::uint64_t TrianglesSerial = 0; // _trianglesSerial when they were queued
        glm::vec3 Min{0.0f};
        glm::vec3 Max{0.0f};
        // The queued triangles far first (of a shape of two-sided faces), once sorted.
        bool Sorted = false;
        std::vector<std::uint32_t> Order;
        // Of the cluster this shape came first in, when last sorted: its members' TrianglesSerial
        // and the order of their triangles, numbered member by member.
        std::vector<std::uint64_t> ClusterMembers;
        std::vector<std::uint32_t> ClusterOrder;
    };
    // Everything of a build but the scene that the triangles depend on; compared bytewise.
    struct ViewKey
    {
        glm::mat4 WorldToCamera{1.0f};
        glm::mat4 Projection{1.0f};
        glm::vec3 CameraPosition{0.0f};
        glm::vec3 CameraForward{0.0f};
        glm::vec3 LightDirection{0.0f};
        float Ambient = 0.0f;
        float Near = 0.0f;
        float Far = 0.0f;
        float Width = 0.0f;
        float Height = 0.0f;
        std::int32_t Orthographic = 0;
        std::int32_t Smooth = 0; // 1: smooth edges
    };

    void AddShapes();
    void PrepareMesh(ShapeCache& cache, const Mesh& mesh) const;
    void PlaceFaces(ShapeCache& cache, const Mesh& mesh, const glm::mat4& localToWorld) const;
    // Queues the shape's triangles, from what it queued last time if that still holds; keeps
    // them for next time if `keep`.
    void QueueShape(ShapeCache& cache, float step, float phase, bool keep);
    // True when the box `bounds` (local space) lies wholly outside the camera's view.
    bool OutsideView(const glm::mat4& localToWorld, const MeshBounds& bounds) const;
    void AddParticles();
    // Starts a group of the triangles queued next, into `triangles`.
    void BeginGroup(int queue, float depth, bool sortFaces, TriangleBuffer& triangles);
    void EndGroup();
    void FormClusters();
    // Clips the camera-space triangle at the near plane and queues what is left.
    void AddCameraTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::u8vec4 color);
    // Cuts a camera-space face of a striped mesh (three or four corners, a fan) into its bands
    // and adds each in its colour.
    void AddStripedPolygon(const std::array<StripedCorner, 4>& corners, int count, glm::u8vec4 color,
                           glm::u8vec4 stripeColor, float step, float phase);
    // Four corners clipped by two parallel lines keep at most six.
    static constexpr int MaxFanCorners = 6;
    // Adds the camera-space fan of `count` corners (at most MaxFanCorners), triangle by triangle,
    // as AddCameraTriangle would.
    void AddCameraFan(const StripedCorner* corners, int count, glm::u8vec4 color);
    void QueueTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::u8vec4 color);
    // The same with its corners already in pixels.
    void QueueTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::vec2 pixelA,
                       glm::vec2 pixelB, glm::vec2 pixelC, glm::u8vec4 color);
    glm::vec2 ToPixels(const glm::vec3& cameraPoint) const;
    void Emit(DrawList& list);
    // Appends the group's triangles to the list: as queued, or far first.
    void EmitGroup(const Group& group, DrawList& list);
    // Appends the triangles of a cluster's groups [first, end), sorted together far first.
    void EmitCluster(std::size_t first, std::size_t end, DrawList& list);
    // Sorts the triangle keys far first; equal depths keep the order they were queued in.
    void SortFarFirst(std::vector<TriangleKey>::iterator first, std::vector<TriangleKey>::iterator last);

    glm::vec3 _lightDirection = glm::normalize(glm::vec3(-0.3f, -1.0f, 0.6f));
    float _ambient = 0.55f;
    bool _smoothEdges = true;

    // Per-build state.
    glm::mat4 _worldToCamera{1.0f};
    glm::mat4 _projection{1.0f};
    glm::vec3 _cameraPosition{0.0f};
    glm::vec3 _cameraForward{0.0f, 0.0f, 1.0f};
    bool _orthographic = false;
    float _near = 0.3f;
    int _culled = 0;
    float _far = 1000.0f;
    float _width = 0.0f;
    float _height = 0.0f;

    TriangleBuffer _particleTriangles;
    std::uint32_t _queued = 0; // triangles queued in this build
    std::vector<Group> _groups;
    // Scratch for clustering and sorting, kept frame to frame.
    std::vector<std::uint32_t> _clusterOf;
    std::vector<std::uint32_t> _byLeft;
    std::vector<glm::vec3> _clusterMin;
    std::vector<glm::vec3> _clusterMax;
    std::vector<std::uint32_t> _clusterSize;
    std::vector<TriangleKey> _keys;
    // Where a cluster's triangle lies, by its key's number.
    std::vector<const Vertex*> _keyCorners;
    std::vector<std::uint64_t> _clusterMembers;
    std::uint64_t _trianglesSerial = 0; // counts the shapes' triangles queued anew
    std::vector<std::uint64_t> _sortKeys;
    std::vector<std::uint64_t> _sortScratch;
    ViewKey _viewKey;
    std::uint32_t _view = 0; // counts the changes of _viewKey
    std::uint32_t _build = 0;
    std::unordered_map<const ShapeRenderer*, ShapeCache> _shapes;
};

} // namespace Engine::Render
