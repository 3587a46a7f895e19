#include "Engine/Render/Backend/MeshProjection.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine::Render
{

namespace
{
glm::u8vec4 ToBytes(const glm::vec4& color)
{
    return glm::u8vec4(glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Inside the near plane of a clip space whose depth runs from -w (near) to w (far).
float NearDistance(const glm::vec4& clip)
{
    return clip.z + clip.w;
}

// Twice the signed area of the triangle on screen, in normalised device coordinates (y up).
float ScreenArea(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c)
{
    const glm::vec2 pa = glm::vec2(a) / a.w;
    const glm::vec2 pb = glm::vec2(b) / b.w;
    const glm::vec2 pc = glm::vec2(c) / c.w;
    return (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
}
} // namespace

void MeshProjection::Begin(const MeshView& view, int width, int height)
{
    _view = view;
    _width = static_cast<float>(width);
    _height = static_cast<float>(height);
    _vertices.clear();
    _order.clear();
    _hardEdges.clear();
}

void MeshProjection::Add(const DeviceMesh& mesh, const glm::mat4& model)
{
    const auto firstTriangle = static_cast<std::uint32_t>(_order.size());
    const glm::mat4 localToClip = _view.WorldToClip * model;
    const glm::mat3 normalToWorld = glm::transpose(glm::inverse(glm::mat3(model)));
    std::size_t fanLength = 0; // triangles of the face queued last, the last of them from fanMeshTriangle
    std::size_t fanMeshTriangle = 0;
    float fanDepths = 0.0f;
    for (std::size_t i = 0, face = 0; i + 2 < mesh.Indices.size(); i += 3, ++face)
    {
        const MeshVertex& va = mesh.Vertices[mesh.Indices[i]];
        const MeshVertex& vb = mesh.Vertices[mesh.Indices[i + 1]];
        const MeshVertex& vc = mesh.Vertices[mesh.Indices[i + 2]];
        const glm::vec4 a = localToClip * glm::vec4(va.Position, 1.0f);
        const glm::vec4 b = localToClip * glm::vec4(vb.Position, 1.0f);
        const glm::vec4 c = localToClip * glm::vec4(vc.Position, 1.0f);
        const glm::vec3 wa = glm::vec3(model * glm::vec4(va.Position, 1.0f));
        const glm::vec3 winding = glm::cross(glm::vec3(model * glm::vec4(vb.Position, 1.0f)) - wa,
                                             glm::vec3(model * glm::vec4(vc.Position, 1.0f)) - wa);
        const float area = glm::length(winding);
        if (area <= 1e-12f || (NearDistance(a) < 0.0f && NearDistance(b) < 0.0f && NearDistance(c) < 0.0f))
        {
            continue;
        }
        // Which side the camera sees, from the winding on screen: in a left-handed view a face
        // whose corners turn anticlockwise on screen has its winding normal pointing away.
        // Judged where all three corners lie in front of the camera; a triangle crossing the near
        // plane is kept whole.
        const bool inFront = a.w > 0.0f && b.w > 0.0f && c.w > 0.0f;
        const float screen = inFront ? ScreenArea(a, b, c) : 0.0f;
        glm::vec3 normal;
        const glm::vec3& outward = face < mesh.FaceNormals.size() ? mesh.FaceNormals[face] : glm::vec3(0.0f);
        if (outward != glm::vec3(0.0f))
        {
            normal = glm::normalize(normalToWorld * outward);
            // A closed shape's faces turned away are hidden by its front.
            const float windingAlongNormal = glm::dot(winding, normal);
            if (inFront && (screen == 0.0f || (screen > 0.0f) == (windingAlongNormal > 0.0f)))
            {
                continue;
            }
        }
        else
        {
            normal = winding / area;
            // Two-sided: light the side that faces the camera.
            if (screen > 0.0f)
            {
                normal = -normal;
            }
        }
        const float diffuse = std::max(0.0f, glm::dot(normal, -_view.LightDirection));
        const float light = _view.Ambient + (1.0f - _view.Ambient) * diffuse;
        const glm::vec4 base = (va.Color + vb.Color + vc.Color) / 3.0f;
        const glm::u8vec4 color = ToBytes({glm::vec3(base) * light, base.a});

        if (NearDistance(a) >= 0.0f && NearDistance(b) >= 0.0f && NearDistance(c) >= 0.0f)
        {
            // A triangle that goes on from the last one queued, around the same first corner and
            // facing the same way, is of one flat face with it: as in the world pass, a face's
            // triangles share one depth, so they stay side by side and are filled as one.
            const bool fan = fanLength > 0 && fanMeshTriangle + 3 == i &&
                             mesh.Indices[i] == mesh.Indices[i - 3] &&
                             mesh.Indices[i + 1] == mesh.Indices[i - 1] && outward != glm::vec3(0.0f) &&
                             outward == mesh.FaceNormals[face - 1];
            Queue(a, b, c, color);
            const float depth = _order.back().Depth;
            fanLength = fan ? fanLength + 1 : 1;
            fanDepths = fan ? fanDepths + depth : depth;
            for (std::size_t k = _order.size() - fanLength; k < _order.size(); ++k)
            {
                _order[k].Depth = fanDepths / static_cast<float>(fanLength);
            }
            fanMeshTriangle = i;
            continue;
        }
        fanLength = 0;
        // Sutherland-Hodgman against the near plane: a triangle leaves three or four corners.
        std::array<glm::vec4, 4> clipped{};
        int count = 0;
        const std::array<glm::vec4, 3> corners{a, b, c};
        for (std::size_t k = 0; k < 3; ++k)
        {
            const glm::vec4& from = corners[k];
            const glm::vec4& to = corners[(k + 1) % 3];
            const float fromDistance = NearDistance(from);
            const float toDistance = NearDistance(to);
            if (fromDistance >= 0.0f)
            {
                clipped[static_cast<std::size_t>(count++)] = from;
            }
            if ((fromDistance >= 0.0f) != (toDistance >= 0.0f))
            {
                clipped[static_cast<std::size_t>(count++)] =
                    glm::mix(from, to, fromDistance / (fromDistance - toDistance));
            }
        }
        for (int k = 1; k + 1 < count; ++k)
        {
            Queue(clipped[0], clipped[static_cast<std::size_t>(k)], clipped[static_cast<std::size_t>(k + 1)],
                  color);
        }
    }
    if (_view.SmoothEdges)
    {
        // Queued triangle i's corners are vertices 3i to 3i + 2 until Emit sorts them.
        _sharedEdges.Mark(_vertices, firstTriangle, static_cast<std::uint32_t>(_order.size()), _hardEdges);
    }
}

glm::vec2 MeshProjection::ToPixels(const glm::vec4& clip) const
{
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    // Pixels with the origin at the top-left, as the draw lists use.
    return {(clip.x / w + 1.0f) * 0.5f * _width, (1.0f - clip.y / w) * 0.5f * _height};
}

void MeshProjection::Queue(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c, glm::u8vec4 color)
{
    const float depth = (a.z / a.w + b.z / b.w + c.z / c.w) / 3.0f;
    _order.push_back({depth, static_cast<std::uint32_t>(_vertices.size())});
    _vertices.push_back({ToPixels(a), color, {0.0f, 0.0f}});
    _vertices.push_back({ToPixels(b), color, {0.0f, 0.0f}});
    _vertices.push_back({ToPixels(c), color, {0.0f, 0.0f}});
    _hardEdges.push_back(0);
}

void MeshProjection::Emit(DrawList& list)
{
    list.Clear();
    // Farthest first; equal depths keep the order they were added in.
    std::sort(_order.begin(), _order.end(),
              [](const Queued& x, const Queued& y)
              { return x.Depth > y.Depth || (x.Depth == y.Depth && x.FirstVertex < y.FirstVertex); });
    for (const Queued& triangle : _order)
    {
        const auto first = static_cast<std::uint32_t>(list.Vertices.size());
        for (std::uint32_t k = 0; k < 3; ++k)
        {
            list.Vertices.push_back(_vertices[triangle.FirstVertex + k]);
            list.Indices.push_back(first + k);
        }
        list.HardEdges.push_back(_hardEdges[triangle.FirstVertex / 3]);
    }
    if (!list.Indices.empty())
    {
        DrawCommand command;
        command.IndexCount = static_cast<std::uint32_t>(list.Indices.size());
        command.Smooth = _view.SmoothEdges;
        list.Commands.push_back(command);
    }
}

} // namespace Engine::Render
