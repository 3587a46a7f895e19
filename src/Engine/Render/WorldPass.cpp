#include "Engine/Render/WorldPass.h"

#include "Engine/Assets/ContentLimits.h"
#include "Engine/Core/Transform.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ShapeRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <utility>

namespace Engine::Render
{

namespace
{
constexpr int DiscSides = 8;

glm::u8vec4 ToBytes(const glm::vec4& color)
{
    const glm::vec4 clamped = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
    return glm::u8vec4(clamped);
}

// Corners of a unit disc, computed once.
const std::array<glm::vec2, DiscSides>& DiscCorners()
{
    static const std::array<glm::vec2, DiscSides> corners = []
    {
        std::array<glm::vec2, DiscSides> result{};
        for (int i = 0; i < DiscSides; ++i)
        {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(DiscSides);
            result[static_cast<std::size_t>(i)] = {std::cos(angle), std::sin(angle)};
        }
        return result;
    }();
    return corners;
}

// Appends one triangle's corners: in room reserved, three copies cost less than a range's insert.
void AppendTriangle(std::vector<Vertex>& vertices, const Vertex* corners)
{
    vertices.push_back(corners[0]);
    vertices.push_back(corners[1]);
    vertices.push_back(corners[2]);
}
} // namespace

void WorldPass::Build(const Camera& camera, int width, int height, DrawList& list)
{
    _particleTriangles.Clear();
    _queued = 0;
    _groups.clear();
    _width = static_cast<float>(width);
    _height = static_cast<float>(height);
    _worldToCamera = camera.WorldToCameraMatrix();
    _projection = camera.ProjectionMatrix(height > 0 ? _width / _height : 1.0f);
    _cameraPosition = camera.GetTransform().Position();
    _cameraForward = camera.GetTransform().Forward();
    _orthographic = camera.Orthographic();
    _near = camera.NearClipPlane();
    _far = camera.FarClipPlane();
    _culled = 0;
    ViewKey key;
    key.WorldToCamera = _worldToCamera;
    key.Projection = _projection;
    key.CameraPosition = _cameraPosition;
    key.CameraForward = _cameraForward;
    key.LightDirection = _lightDirection;
    key.Ambient = _ambient;
    key.Near = _near;
    key.Far = _far;
    key.Width = _width;
    key.Height = _height;
    key.Orthographic = _orthographic ? 1 : 0;
    key.Smooth = _smoothEdges ? 1 : 0;
    if (_view == 0 || std::memcmp(&key, &_viewKey, sizeof key) != 0)
    {
        _viewKey = key;
        if (++_view == 0)
        {
            _shapes.clear(); // the count wrapped: nothing placed may be taken for placed now
            _view = 1;
        }
    }

    AddShapes();
    AddParticles();
    Emit(list);
}

void WorldPass::AddShapes()
{
    ++_build;
    for (ShapeRenderer* renderer : ShapeRenderer::Enabled())
    {
        if (!renderer->IsActiveAndEnabled())
        {
            continue;
        }
        const Mesh& mesh = renderer->GetMesh();
        const glm::mat4 localToWorld = renderer->LocalToWorldMatrix();
        ShapeCache& cache = _shapes[renderer];
        cache.Build = _build;
        if (cache.MeshSerial != renderer->MeshSerial())
        {
            PrepareMesh(cache, mesh);
            cache.MeshSerial = renderer->MeshSerial();
            cache.View = 0;
        }
        const bool moved =
            cache.View != _view || std::memcmp(&cache.LocalToWorld, &localToWorld, sizeof localToWorld) != 0;
        if (moved)
        {
            const MeshBounds& bounds = renderer->LocalBounds();
            cache.LocalToWorld = localToWorld;
            cache.View = _view;
            cache.Queued = false;
            cache.Outside = OutsideView(localToWorld, bounds);
            cache.Depth =
                (_worldToCamera * localToWorld * glm::vec4((bounds.Min + bounds.Max) * 0.5f, 1.0f)).z;
            if (!cache.Outside)
            {
                PlaceFaces(cache, mesh, localToWorld);
            }
        }
        if (cache.Outside)
        {
            ++_culled;
            continue;
        }
        BeginGroup(renderer->RenderQueue(), cache.Depth, cache.TwoSided, cache.Triangles);
        if (renderer->RenderQueue() < 0 && mesh.StripeStep > 0.0f)
        {
            _groups.back().Belt = true;
            _groups.back().Turning = mesh.Turning;
        }
        _groups.back().Cache = &cache;
        // A shape that has just moved will likely move again: what it queues is kept only once
        // it stays put.
        QueueShape(cache, mesh.StripeStep, renderer->StripePhase(), !moved);
    }
    // Renderers not met this time (destroyed or disabled) are forgotten.
    std::erase_if(_shapes, [this](const auto& entry) { return entry.second.Build != _build; });
}

void WorldPass::PrepareMesh(ShapeCache& cache, const Mesh& mesh) const
{
    // The faces of one closed convex shape never overlap once those turned away are
    // skipped, so they need no order among themselves; two-sided faces (a belt's) do.
    cache.TwoSided = std::find(mesh.FaceNormals.begin(), mesh.FaceNormals.end(), glm::vec3(0.0f)) !=
                         mesh.FaceNormals.end() ||
                     mesh.FaceNormals.size() * 3 < mesh.Indices.size();
    cache.Banded = false;
    cache.MeshFaces.clear();
    const bool striped = mesh.StripeStep > 0.0f && mesh.StripeColors.size() * 3 >= mesh.Indices.size();
    // A striped mesh's four-cornered faces (two triangles, one fan) are cut into bands whole,
    // so a band's edge runs straight across the face rather than bending at its diagonal.
    std::size_t next = 3;
    for (std::size_t i = 0, face = 0; i + 2 < mesh.Indices.size(); i += next, face += next / 3)
    {
        MeshFace meshFace;
        meshFace.FirstIndex = static_cast<std::uint32_t>(i);
        meshFace.Face = static_cast<std::uint32_t>(face);
        meshFace.Quad = striped && i + 5 < mesh.Indices.size() && mesh.Indices[i + 3] == mesh.Indices[i] &&
                        mesh.Indices[i + 4] == mesh.Indices[i + 2] &&
                        mesh.StripeColors[face + 1] == mesh.StripeColors[face];
        next = meshFace.Quad ? 6 : 3;
        // One colour per triangle: the mean of its corners, lit.
        meshFace.Base = (mesh.Vertices[mesh.Indices[i]].Color + mesh.Vertices[mesh.Indices[i + 1]].Color +
                         mesh.Vertices[mesh.Indices[i + 2]].Color) /
                        3.0f;
        meshFace.Banded = striped && mesh.StripeColors[face] != meshFace.Base;
        cache.Banded = cache.Banded || meshFace.Banded;
        cache.MeshFaces.push_back(meshFace);
    }
}

void WorldPass::PlaceFaces(ShapeCache& cache, const Mesh& mesh, const glm::mat4& localToWorld) const
{
    cache.Faces.clear();
    const glm::mat3 normalToWorld = glm::transpose(glm::inverse(glm::mat3(localToWorld)));
    const glm::mat4 localToCamera = _worldToCamera * localToWorld;
    glm::vec3 lastOutward(0.0f); // the mesh's normal of the face placed last
    for (const MeshFace& meshFace : cache.MeshFaces)
    {
        const std::size_t i = meshFace.FirstIndex;
        const MeshVertex& va = mesh.Vertices[mesh.Indices[i]];
        const MeshVertex& vb = mesh.Vertices[mesh.Indices[i + 1]];
        const MeshVertex& vc = mesh.Vertices[mesh.Indices[i + 2]];
        const glm::vec3 a = glm::vec3(localToWorld * glm::vec4(va.Position, 1.0f));
        const glm::vec3 toCamera = _orthographic ? -_cameraForward : _cameraPosition - a;
        glm::vec3 normal;
        const glm::vec3& outward =
            meshFace.Face < mesh.FaceNormals.size() ? mesh.FaceNormals[meshFace.Face] : glm::vec3(0.0f);
        glm::vec3 b;
        glm::vec3 c;
        if (outward != glm::vec3(0.0f))
        {
            normal = glm::normalize(normalToWorld * outward);
            // A closed shape's faces turned away are hidden by its front; skipping them
            // also keeps large back faces from painting over nearer ones.
            if (glm::dot(normal, toCamera) <= 0.0f)
            {
                continue;
            }
            b = glm::vec3(localToWorld * glm::vec4(vb.Position, 1.0f));
            c = glm::vec3(localToWorld * glm::vec4(vc.Position, 1.0f));
        }
        else
        {
            b = glm::vec3(localToWorld * glm::vec4(vb.Position, 1.0f));
            c = glm::vec3(localToWorld * glm::vec4(vc.Position, 1.0f));
            normal = glm::cross(b - a, c - a);
            const float area = glm::length(normal);
            if (area <= 1e-12f)
            {
                continue;
            }
            normal /= area;
            // Two-sided: light the side that faces the camera.
            if (glm::dot(normal, toCamera) < 0.0f)
            {
                normal = -normal;
            }
        }
        const float diffuse = std::max(0.0f, glm::dot(normal, -_lightDirection));
        const float light = _ambient + (1.0f - _ambient) * diffuse;
        const glm::vec4& base = meshFace.Base;
        PlacedFace& placed = cache.Faces.emplace_back();
        placed.Color = ToBytes({glm::vec3(base) * light, base.a});
        placed.Quad = meshFace.Quad;
        placed.Banded = meshFace.Banded;
        const glm::vec3 ca = glm::vec3(_worldToCamera * glm::vec4(a, 1.0f));
        const glm::vec3 cc = glm::vec3(_worldToCamera * glm::vec4(c, 1.0f));
        const MeshVertex& vd = meshFace.Quad ? mesh.Vertices[mesh.Indices[i + 5]] : vc;
        placed.Corners = {
            {{ca, va.Distance},
             {glm::vec3(_worldToCamera * glm::vec4(b, 1.0f)), vb.Distance},
             {cc, vc.Distance},
             {meshFace.Quad ? glm::vec3(localToCamera * glm::vec4(vd.Position, 1.0f)) : cc, vd.Distance}}};
        if (meshFace.Banded)
        {
            const glm::vec4& stripe = mesh.StripeColors[meshFace.Face];
            placed.StripeColor = ToBytes({glm::vec3(stripe) * light, stripe.a});
        }
        // A triangle that starts at the first corner of the one placed before and goes on from its
        // last, in the same plane and colour, carries on its fan.
        const PlacedFace* before = cache.Faces.size() > 1 ? &cache.Faces[cache.Faces.size() - 2] : nullptr;
        placed.ContinuesFan = before != nullptr && !placed.Quad && !before->Quad && !placed.Banded &&
                              !before->Banded && outward != glm::vec3(0.0f) && outward == lastOutward &&
                              placed.Color == before->Color &&
                              placed.Corners[0].Position == before->Corners[0].Position &&
                              placed.Corners[1].Position == before->Corners[2].Position;
        lastOutward = outward;
    }
}

void WorldPass::QueueShape(ShapeCache& cache, float step, float phase, bool keep)
{
    Group& group = _groups.back();
    group.Offset = 0; // the shape's buffer holds its triangles alone
    if (cache.Queued && (!cache.Banded || std::memcmp(&cache.Phase, &phase, sizeof phase) == 0))
    {
        // As queued last time: the same triangles, edges and box, already in its buffer.
        _queued += cache.Triangles.Count();
        group.End = _queued;
        group.Min = cache.Min;
        group.Max = cache.Max;
        if (group.End == group.First)
        {
            _groups.pop_back();
        }
        return;
    }
    cache.Triangles.Clear();
    // The triangles of a fan of faces in one plane (a cylinder's cap) share the fan's depth, as
    // a face's own do (a lone face's have theirs already): sorted among others they stay side by
    // side, and the device fills them as one polygon.
    std::uint32_t fanStart = 0;
    bool fanOfFaces = false;
    const auto endFan = [&]
    {
        std::vector<float>& depths = cache.Triangles.Depths;
        const auto first = depths.begin() + fanStart;
        if (fanOfFaces && depths.end() - first > 1)
        {
            const float mean =
                std::accumulate(first, depths.end(), 0.0f) / static_cast<float>(depths.end() - first);
            std::fill(first, depths.end(), mean);
        }
        fanStart = cache.Triangles.Count();
        fanOfFaces = false;
    };
    for (const PlacedFace& face : cache.Faces)
    {
        if (!face.ContinuesFan)
        {
            endFan();
        }
        fanOfFaces = fanOfFaces || face.ContinuesFan;
        if (face.Banded)
        {
            AddStripedPolygon(face.Corners, face.Quad ? 4 : 3, face.Color, face.StripeColor, step, phase);
        }
        else
        {
            AddCameraFan(face.Corners.data(), face.Quad ? 4 : 3, face.Color);
        }
    }
    endFan();
    EndGroup();
    cache.TrianglesSerial = ++_trianglesSerial;
    cache.Queued = keep;
    cache.Sorted = false;
    cache.Phase = phase;
    if (cache.Triangles.Count() != 0)
    {
        cache.Min = _groups.back().Min;
        cache.Max = _groups.back().Max;
    }
}

void WorldPass::BeginGroup(int queue, float depth, bool sortFaces, TriangleBuffer& triangles)
{
    Group group;
    group.Queue = queue;
    group.Depth = depth;
    group.Index = static_cast<std::uint32_t>(_groups.size());
    group.First = _queued;
    group.Triangles = &triangles;
    group.Offset = triangles.Count();
    group.SortFaces = sortFaces;
    _groups.push_back(group);
}

void WorldPass::EndGroup()
{
    Group& group = _groups.back();
    _queued += group.Triangles->Count() - group.Offset;
    group.End = _queued;
    if (group.End == group.First)
    {
        _groups.pop_back();
    }
}

bool WorldPass::OutsideView(const glm::mat4& localToWorld, const MeshBounds& bounds) const
{
    if (bounds.Empty)
    {
        return true;
    }
    // The view is where -w <= x, y <= w in clip space and near <= z <= far in camera space; a
    // box lies outside it when all eight of its corners lie beyond one of those planes. Each
    // plane bounds a half-space and the box is convex, so this holds for corners behind the
    // camera too.
    const glm::mat4 localToCamera = _worldToCamera * localToWorld;
    unsigned inside = 0; // a bit per plane that some corner lies within
    constexpr unsigned AllPlanes = 0x3F;
    for (int corner = 0; corner < 8 && inside != AllPlanes; ++corner)
    {
        const glm::vec3 local{(corner & 1) != 0 ? bounds.Max.x : bounds.Min.x,
                              (corner & 2) != 0 ? bounds.Max.y : bounds.Min.y,
                              (corner & 4) != 0 ? bounds.Max.z : bounds.Min.z};
        const glm::vec4 camera = localToCamera * glm::vec4(local, 1.0f);
        const glm::vec4 clip = _projection * camera;
        inside |= (clip.x >= -clip.w ? 1u : 0u) | (clip.x <= clip.w ? 2u : 0u) |
                  (clip.y >= -clip.w ? 4u : 0u) | (clip.y <= clip.w ? 8u : 0u) |
                  (camera.z >= _near ? 16u : 0u) | (camera.z <= _far ? 32u : 0u);
    }
    return inside != AllPlanes;
}

void WorldPass::AddParticles()
{
    const auto& corners = DiscCorners();
    for (Particles::ParticleSystem* system : Particles::ParticleSystem::Enabled())
    {
        if (!system->IsActiveAndEnabled())
        {
            continue;
        }
        for (const Particles::Particle& particle : system->Particles())
        {
            const glm::vec3 centre = glm::vec3(_worldToCamera * glm::vec4(particle.Position, 1.0f));
            const float radius = particle.Size * 0.5f;
            if (centre.z - radius < _near || centre.z > _far || radius <= 0.0f)
            {
                continue;
            }
            const glm::u8vec4 color = ToBytes(particle.Color);
            BeginGroup(0, centre.z, false, _particleTriangles); // a flat disc facing the camera
            for (int i = 0; i < DiscSides; ++i)
            {
                const glm::vec2 p0 = corners[static_cast<std::size_t>(i)] * radius;
                const glm::vec2 p1 = corners[static_cast<std::size_t>((i + 1) % DiscSides)] * radius;
                QueueTriangle(centre, centre + glm::vec3(p1, 0.0f), centre + glm::vec3(p0, 0.0f), color);
            }
            EndGroup();
        }
    }
}

void WorldPass::AddCameraTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                  glm::u8vec4 color)
{
    if (a.z > _far && b.z > _far && c.z > _far)
    {
        return;
    }
    const bool inA = a.z >= _near;
    const bool inB = b.z >= _near;
    const bool inC = c.z >= _near;
    if (inA && inB && inC)
    {
        QueueTriangle(a, b, c, color);
        return;
    }
    if (!inA && !inB && !inC)
    {
        return;
    }
    // Sutherland-Hodgman against the near plane: a triangle leaves three or four corners.
    std::array<glm::vec3, 4> clipped{};
    int count = 0;
    const std::array<glm::vec3, 3> corners{a, b, c};
    for (int i = 0; i < 3; ++i)
    {
        const glm::vec3& from = corners[static_cast<std::size_t>(i)];
        const glm::vec3& to = corners[static_cast<std::size_t>((i + 1) % 3)];
        const bool fromIn = from.z >= _near;
        const bool toIn = to.z >= _near;
        if (fromIn)
        {
            clipped[static_cast<std::size_t>(count++)] = from;
        }
        if (fromIn != toIn)
        {
            const float t = (_near - from.z) / (to.z - from.z);
            clipped[static_cast<std::size_t>(count++)] = glm::mix(from, to, t);
        }
    }
    for (int i = 1; i + 1 < count; ++i)
    {
        QueueTriangle(clipped[0], clipped[static_cast<std::size_t>(i)],
                      clipped[static_cast<std::size_t>(i + 1)], color);
    }
}

void WorldPass::AddStripedPolygon(const std::array<StripedCorner, 4>& corners, int count, glm::u8vec4 color,
                                  glm::u8vec4 stripeColor, float step, float phase)
{
    // Band k covers [phase + k * step, phase + (k + 1) * step); each band's share of the face
    // is the face clipped between two of those distances.
    float nearest = corners[0].Distance;
    float farthest = nearest;
    for (int i = 1; i < count; ++i)
    {
        nearest = std::min(nearest, corners[static_cast<std::size_t>(i)].Distance);
        farthest = std::max(farthest, corners[static_cast<std::size_t>(i)].Distance);
    }
    const float firstBand = std::floor((nearest - phase) / step);
    const float lastBand = std::floor((farthest - phase) / step);
    if (!(lastBand - firstBand < static_cast<float>(ContentLimits::MaxBeltStripes)))
    {
        return; // not finite, or far more bands than any belt has
    }
    const auto bandColor = [&](float band)
    { return std::fmod(std::fabs(band), 2.0f) < 0.5f ? color : stripeColor; };
    using Polygon = std::array<StripedCorner, MaxFanCorners>;
    const auto fan = [this](const auto& polygon, int size, glm::u8vec4 colour)
    { AddCameraFan(polygon.data(), size, colour); };
    if (firstBand == lastBand)
    {
        fan(corners, count, bandColor(firstBand));
        return;
    }
    const auto clip = [](const auto& in, int size, float limit, bool keepAbove, Polygon& out)
    {
        int kept = 0;
        for (int i = 0; i < size; ++i)
        {
            const StripedCorner& from = in[static_cast<std::size_t>(i)];
            const StripedCorner& to = in[static_cast<std::size_t>((i + 1) % size)];
            const bool fromIn = keepAbove ? from.Distance >= limit : from.Distance <= limit;
            const bool toIn = keepAbove ? to.Distance >= limit : to.Distance <= limit;
            if (fromIn)
            {
                out[static_cast<std::size_t>(kept++)] = from;
            }
            if (fromIn != toIn)
            {
                const float t = (limit - from.Distance) / (to.Distance - from.Distance);
                out[static_cast<std::size_t>(kept++)] = {glm::mix(from.Position, to.Position, t), limit};
            }
        }
        return kept;
    };
    // The bands alternate colours: the first one's is worked out, the rest follow.
    glm::u8vec4 bandColour = bandColor(firstBand);
    glm::u8vec4 nextColour = bandColour == color ? stripeColor : color;
    for (float band = firstBand; band <= lastBand; band += 1.0f)
    {
        Polygon above; // only the corners clip writes are read
        Polygon piece;
        const int aboveCount = clip(corners, count, phase + band * step, true, above);
        const int pieceCount =
            aboveCount >= 3 ? clip(above, aboveCount, phase + (band + 1.0f) * step, false, piece) : 0;
        fan(piece, pieceCount, bandColour);
        std::swap(bandColour, nextColour);
    }
}

glm::vec2 WorldPass::ToPixels(const glm::vec3& cameraPoint) const
{
    const glm::vec4 clip = _projection * glm::vec4(cameraPoint, 1.0f);
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    // Pixels with the origin at the top-left, as the draw lists use.
    return {(clip.x / w + 1.0f) * 0.5f * _width, (1.0f - clip.y / w) * 0.5f * _height};
}

void WorldPass::AddCameraFan(const StripedCorner* corners, int count, glm::u8vec4 color)
{
    bool inFront = true;
    for (int i = 0; i < count; ++i)
    {
        inFront = inFront && corners[i].Position.z >= _near;
    }
    if (!inFront)
    {
        for (int i = 1; i + 1 < count; ++i)
        {
            AddCameraTriangle(corners[0].Position, corners[i].Position, corners[i + 1].Position, color);
        }
        return;
    }
    // Nothing to clip at the near plane: each corner is taken to pixels once for all its triangles.
    std::array<glm::vec2, MaxFanCorners> pixels;
    for (int i = 0; i < count; ++i)
    {
        pixels[static_cast<std::size_t>(i)] = ToPixels(corners[i].Position);
    }
    const glm::vec3& a = corners[0].Position;
    TriangleBuffer& triangles = *_groups.back().Triangles;
    const std::size_t firstQueued = triangles.Depths.size();
    float depth = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        depth += corners[i].Position.z;
    }
    for (int i = 1; i + 1 < count; ++i)
    {
        const glm::vec3& b = corners[i].Position;
        const glm::vec3& c = corners[i + 1].Position;
        if (a.z > _far && b.z > _far && c.z > _far)
        {
            continue;
        }
        QueueTriangle(a, b, c, pixels[0], pixels[static_cast<std::size_t>(i)],
                      pixels[static_cast<std::size_t>(i + 1)], color);
    }
    // A flat face's triangles cannot cover one another: sorted by the face's depth, they stay
    // side by side in the order they were queued, and the device fills them as one polygon.
    std::fill(triangles.Depths.begin() + static_cast<std::ptrdiff_t>(firstQueued), triangles.Depths.end(),
              depth / static_cast<float>(count));
}

void WorldPass::QueueTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::u8vec4 color)
{
    QueueTriangle(a, b, c, ToPixels(a), ToPixels(b), ToPixels(c), color);
}

void WorldPass::QueueTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::vec2 pixelA,
                              glm::vec2 pixelB, glm::vec2 pixelC, glm::u8vec4 color)
{
    Group& group = _groups.back();
    TriangleBuffer& triangles = *group.Triangles;
    triangles.Vertices.push_back({pixelA, color, {0.0f, 0.0f}});
    triangles.Vertices.push_back({pixelB, color, {0.0f, 0.0f}});
    triangles.Vertices.push_back({pixelC, color, {0.0f, 0.0f}});
    triangles.Depths.push_back((a.z + b.z + c.z) / 3.0f);
    group.Min = glm::min(group.Min, glm::min(a, glm::min(b, c)));
    group.Max = glm::max(group.Max, glm::max(a, glm::max(b, c)));
}

void WorldPass::FormClusters()
{
    // Renderers whose boxes (around what they queued, in camera space) overlap, in one queue of
    // standing things, may stand in one another (a band around a bin, a cup's handle): no order of
    // them whole is right there, so their triangles are sorted together, one by one. A sweep
    // along x over the boxes finds the overlaps; a union-find joins them.
    const auto count = static_cast<std::uint32_t>(_groups.size());
    _clusterOf.resize(count);
    _byLeft.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        _clusterOf[i] = i;
        _byLeft[i] = i;
    }
    const auto root = [this](std::uint32_t i)
    {
        while (_clusterOf[i] != i)
        {
            i = _clusterOf[i] = _clusterOf[_clusterOf[i]];
        }
        return i;
    };
    std::sort(_byLeft.begin(), _byLeft.end(),
              [this](std::uint32_t x, std::uint32_t y) { return _groups[x].Min.x < _groups[y].Min.x; });
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const Group& a = _groups[_byLeft[i]];
        if (a.Queue < 0)
        {
            continue; // flat layers are drawn whole
        }
        for (std::uint32_t j = i + 1; j < count && _groups[_byLeft[j]].Min.x <= a.Max.x; ++j)
        {
            const Group& b = _groups[_byLeft[j]];
            if (b.Queue == a.Queue && a.Min.y <= b.Max.y && b.Min.y <= a.Max.y && a.Min.z <= b.Max.z &&
                b.Min.z <= a.Max.z)
            {
                const std::uint32_t ra = root(_byLeft[i]);
                const std::uint32_t rb = root(_byLeft[j]);
                _clusterOf[std::max(ra, rb)] = std::min(ra, rb);
            }
        }
    }
    // A cluster of several is placed by the middle of the box around them all; a lone renderer
    // by its centre.
    _clusterMin.assign(count, glm::vec3(0.0f));
    _clusterMax.assign(count, glm::vec3(0.0f));
    _clusterSize.assign(count, 0);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t r = root(i);
        _groups[i].Cluster = r;
        _clusterMin[r] = _clusterSize[r] == 0 ? _groups[i].Min : glm::min(_clusterMin[r], _groups[i].Min);
        _clusterMax[r] = _clusterSize[r] == 0 ? _groups[i].Max : glm::max(_clusterMax[r], _groups[i].Max);
        ++_clusterSize[r];
    }
    for (Group& group : _groups)
    {
        const std::uint32_t r = group.Cluster;
        group.ClusterDepth = _clusterSize[r] > 1 ? (_clusterMin[r].z + _clusterMax[r].z) * 0.5f : group.Depth;
    }
}

void WorldPass::Emit(DrawList& list)
{
    list.Clear();
    FormClusters();
    // Lower queues first, then far first, each renderer (or particle) whole, or each cluster of
    // renderers standing in one another; equal depths keep the order they were queued in. Sorting
    // renderers rather than their triangles keeps a large shape's faces from painting over a
    // small one beside it, and sorts a few hundred keys instead of thousands.
    std::sort(_groups.begin(), _groups.end(),
              [](const Group& x, const Group& y)
              {
                  if (x.Queue != y.Queue)
                  {
                      return x.Queue < y.Queue;
                  }
                  // Belts lying flat go down first, the most turning lowest: where they merge,
                  // the one running straight on lies over those that turn into it.
                  if (x.Belt != y.Belt)
                  {
                      return x.Belt;
                  }
                  if (x.Belt && x.Turning != y.Turning)
                  {
                      return x.Turning > y.Turning;
                  }
                  if (x.ClusterDepth != y.ClusterDepth)
                  {
                      return x.ClusterDepth > y.ClusterDepth;
                  }
                  if (x.Cluster != y.Cluster)
                  {
                      return x.Cluster < y.Cluster;
                  }
                  return x.Index < y.Index;
              });
    // Every queued triangle is drawn once; the list's corners are its triangles' in drawing order.
    list.Vertices.reserve(std::size_t{_queued} * 3);
    list.Indices.resize(std::size_t{_queued} * 3);
    for (std::uint32_t i = 0; i < list.Indices.size(); ++i)
    {
        list.Indices[i] = i;
    }
    for (std::size_t g = 0; g < _groups.size();)
    {
        std::size_t end = g + 1;
        while (end < _groups.size() && _groups[end].Cluster == _groups[g].Cluster)
        {
            ++end;
        }
        if (end - g == 1)
        {
            EmitGroup(_groups[g], list);
        }
        else
        {
            EmitCluster(g, end, list);
        }
        g = end;
    }
    if (!list.Indices.empty())
    {
        DrawCommand command;
        command.IndexCount = static_cast<std::uint32_t>(list.Indices.size());
        command.Smooth = _smoothEdges;
        list.Commands.push_back(command);
    }
}

void WorldPass::EmitGroup(const Group& group, DrawList& list)
{
    const TriangleBuffer& triangles = *group.Triangles;
    const std::uint32_t count = group.End - group.First;
    const auto corners = triangles.Vertices.begin() + std::size_t{group.Offset} * 3;
    const auto emit = [&](std::uint32_t t) { AppendTriangle(list.Vertices, &corners[std::size_t{t} * 3]); };
    if (!group.SortFaces)
    {
        // As queued: one run of corners.
        list.Vertices.insert(list.Vertices.end(), corners, corners + std::size_t{count} * 3);
        return;
    }
    if (group.Cache != nullptr && group.Cache->Sorted)
    {
        // The same triangles as last time sort the same way.
        std::for_each(group.Cache->Order.begin(), group.Cache->Order.end(), emit);
        return;
    }
    // Within a renderer of two-sided faces, far faces first.
    _keys.clear();
    for (std::uint32_t t = 0; t < count; ++t)
    {
        _keys.push_back({triangles.Depths[group.Offset + t], t});
    }
    SortFarFirst(_keys.begin(), _keys.end());
    for (const TriangleKey& key : _keys)
    {
        emit(key.Triangle);
    }
    if (group.Cache != nullptr)
    {
        group.Cache->Order.clear();
        for (const TriangleKey& key : _keys)
        {
            group.Cache->Order.push_back(key.Triangle);
        }
        group.Cache->Sorted = true;
    }
}

void WorldPass::EmitCluster(std::size_t first, std::size_t end, DrawList& list)
{
    // The members lie in the order they were queued, so numbering their triangles member by
    // member keeps the build's order for equal depths.
    _keys.clear();
    _keyCorners.clear();
    _clusterMembers.clear();
    bool shapes = true; // every member a shape's, whose triangles the cache tells apart
    for (std::size_t member = first; member < end; ++member)
    {
        const Group& group = _groups[member];
        const TriangleBuffer& triangles = *group.Triangles;
        for (std::uint32_t t = group.Offset; t < group.Offset + (group.End - group.First); ++t)
        {
            _keys.push_back({triangles.Depths[t], static_cast<std::uint32_t>(_keys.size())});
            _keyCorners.push_back(triangles.Vertices.data() + std::size_t{t} * 3);
        }
        shapes = shapes && group.Cache != nullptr;
        _clusterMembers.push_back(group.Cache != nullptr ? group.Cache->TrianglesSerial : 0);
    }
    const auto emit = [&](std::uint32_t key) { AppendTriangle(list.Vertices, _keyCorners[key]); };
    ShapeCache* owner = _groups[first].Cache;
    if (shapes && owner->ClusterMembers == _clusterMembers)
    {
        // The same shapes' triangles as when last sorted, none queued anew since: the same order.
        std::for_each(owner->ClusterOrder.begin(), owner->ClusterOrder.end(), emit);
        return;
    }
    SortFarFirst(_keys.begin(), _keys.end());
    for (const TriangleKey& key : _keys)
    {
        emit(key.Triangle);
    }
    if (shapes)
    {
        owner->ClusterMembers = _clusterMembers;
        owner->ClusterOrder.clear();
        for (const TriangleKey& key : _keys)
        {
            owner->ClusterOrder.push_back(key.Triangle);
        }
    }
}

void WorldPass::SortFarFirst(std::vector<TriangleKey>::iterator first,
                             std::vector<TriangleKey>::iterator last)
{
    // Far first is the depth's bits made to order as integers, flipped, then the first vertex:
    // one integer key. A depth that is not a number orders nothing, so then the keys are sorted
    // as they are compared.
    _sortKeys.clear();
    bool numbers = true;
    bool queued = true; // in the order queued, as a renderer's triangles and a cluster's come
    for (auto key = first; key != last; ++key)
    {
        const float depth = key->Depth + 0.0f; // -0 and 0 are one depth
        numbers = numbers && depth == depth;
        queued = queued && (key == first || key[-1].Triangle < key->Triangle);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &depth, sizeof bits);
        bits ^= (bits & 0x80000000u) != 0 ? 0xFFFFFFFFu : 0x80000000u; // ascending as the depth
        _sortKeys.push_back((static_cast<std::uint64_t>(~bits) << 32) | key->Triangle);
    }
    if (!numbers)
    {
        std::sort(first, last,
                  [](const TriangleKey& x, const TriangleKey& y)
                  { return x.Depth > y.Depth || (x.Depth == y.Depth && x.Triangle < y.Triangle); });
        return;
    }
    constexpr std::size_t FewKeys = 64;
    if (!queued || _sortKeys.size() < FewKeys)
    {
        std::sort(_sortKeys.begin(), _sortKeys.end());
    }
    else
    {
        // Keys in the order queued need only their depths sorted, stably: a byte at a time from
        // the lowest, skipping a byte every key shares.
        std::array<std::array<std::uint32_t, 256>, 4> counts{};
        for (const std::uint64_t key : _sortKeys)
        {
            for (std::size_t digit = 0; digit < 4; ++digit)
            {
                ++counts[digit][(key >> (32 + 8 * digit)) & 0xFFu];
            }
        }
        _sortScratch.resize(_sortKeys.size());
        for (std::size_t digit = 0; digit < 4; ++digit)
        {
            const unsigned shift = 32 + 8 * static_cast<unsigned>(digit);
            auto& count = counts[digit];
            if (count[(_sortKeys.front() >> shift) & 0xFFu] == _sortKeys.size())
            {
                continue;
            }
            std::uint32_t start = 0;
            for (std::uint32_t& bucket : count)
            {
                start += std::exchange(bucket, start);
            }
            for (const std::uint64_t key : _sortKeys)
            {
                _sortScratch[count[(key >> shift) & 0xFFu]++] = key;
            }
            _sortKeys.swap(_sortScratch);
        }
    }
    for (const std::uint64_t sorted : _sortKeys)
    {
        std::uint32_t bits = ~static_cast<std::uint32_t>(sorted >> 32);
        bits ^= (bits & 0x80000000u) != 0 ? 0x80000000u : 0xFFFFFFFFu;
        std::memcpy(&first->Depth, &bits, sizeof bits);
        first->Triangle = static_cast<std::uint32_t>(sorted);
        ++first;
    }
}

} // namespace Engine::Render
