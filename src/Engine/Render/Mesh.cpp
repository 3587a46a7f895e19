#include "Engine/Render/Mesh.h"

#include "Engine/Assets/ContentLimits.h"
#include "Engine/Spline/Spline.h"

#include <algorithm>
#include <cmath>

namespace Engine::Render
{

namespace
{
constexpr float Pi = 3.14159265358979f;
}

glm::vec3 Mesh::FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) const
{
    if (_closedCenter == nullptr)
    {
        return glm::vec3(0.0f);
    }
    glm::vec3 normal = glm::cross(b - a, c - a);
    const float length = glm::length(normal);
    if (length <= 1e-12f)
    {
        return glm::vec3(0.0f);
    }
    normal /= length;
    // Convex shape: outward is away from the centre, whatever the winding.
    const glm::vec3 centroid = (a + b + c) / 3.0f;
    return glm::dot(normal, centroid - *_closedCenter) < 0.0f ? -normal : normal;
}

MeshBounds Mesh::Bounds() const
{
    MeshBounds bounds;
    if (Vertices.empty())
    {
        return bounds;
    }
    bounds.Min = bounds.Max = Vertices.front().Position;
    for (const MeshVertex& vertex : Vertices)
    {
        bounds.Min = glm::min(bounds.Min, vertex.Position);
        bounds.Max = glm::max(bounds.Max, vertex.Position);
    }
    bounds.Empty = false;
    return bounds;
}

void Mesh::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color)
{
    FaceNormals.push_back(FaceNormal(a, b, c));
    StripeColors.push_back(color);
    const auto first = static_cast<std::uint32_t>(Vertices.size());
    Vertices.push_back({a, color, 0.0f});
    Vertices.push_back({b, color, 0.0f});
    Vertices.push_back({c, color, 0.0f});
    Indices.insert(Indices.end(), {first, first + 1, first + 2});
}

void Mesh::AddFace(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                   const glm::vec4& color)
{
    AddStripedFace(a, b, c, d, 0.0f, 0.0f, color, color);
}

void Mesh::AddStripedFace(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                          float from, float to, const glm::vec4& color, const glm::vec4& stripeColor)
{
    const glm::vec3 normal = FaceNormal(a, b, c);
    FaceNormals.insert(FaceNormals.end(), {normal, normal});
    StripeColors.insert(StripeColors.end(), {stripeColor, stripeColor});
    const auto first = static_cast<std::uint32_t>(Vertices.size());
    Vertices.push_back({a, color, from});
    Vertices.push_back({b, color, to});
    Vertices.push_back({c, color, to});
    Vertices.push_back({d, color, from});
    Indices.insert(Indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void Mesh::AddBox(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color)
{
    _closedCenter = &center;
    const glm::vec3 h = size * 0.5f;
    const auto corner = [&](float x, float y, float z)
    { return center + glm::vec3(x * h.x, y * h.y, z * h.z); };
    AddFace(corner(-1, 1, -1), corner(-1, 1, 1), corner(1, 1, 1), corner(1, 1, -1), color);     // top
    AddFace(corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1), color); // bottom
    AddFace(corner(-1, -1, -1), corner(-1, 1, -1), corner(1, 1, -1), corner(1, -1, -1), color); // front (-z)
    AddFace(corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1), corner(-1, -1, 1), color);     // back (+z)
    AddFace(corner(-1, -1, 1), corner(-1, 1, 1), corner(-1, 1, -1), corner(-1, -1, -1), color); // left
    AddFace(corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(1, -1, 1), color);     // right
    _closedCenter = nullptr;
}

void Mesh::AddCylinder(const glm::vec3& center, float radius, float height, int segments,
                       const glm::vec4& color, bool capped, float openingRadius)
{
    _closedCenter = &center;
    segments = std::max(segments, 3);
    const float halfHeight = height * 0.5f;
    const glm::vec3 top = center + glm::vec3(0.0f, halfHeight, 0.0f);
    const glm::vec3 bottom = center - glm::vec3(0.0f, halfHeight, 0.0f);
    const auto rim = [&](int i)
    {
        const float angle = 2.0f * Pi * static_cast<float>(i) / static_cast<float>(segments);
        return glm::vec3{std::cos(angle) * radius, 0.0f, std::sin(angle) * radius};
    };
    const bool open = capped && openingRadius > 0.0f && openingRadius < radius;
    for (int i = 0; i < segments; ++i)
    {
        const glm::vec3 r0 = rim(i);
        const glm::vec3 r1 = rim(i + 1);
        AddFace(bottom + r0, top + r0, top + r1, bottom + r1, color);
        if (open)
        {
            const float inner = openingRadius / radius;
            AddFace(top + r0 * inner, top + r0, top + r1, top + r1 * inner, color);
        }
    }
    if (capped)
    {
        // Each cap's triangles one after another around its centre, each starting where the one
        // before ended: a fan all the way round, which the software fill takes as one polygon
        // (its outline) instead of a slice at a time.
        if (!open)
        {
            for (int i = segments - 1; i >= 0; --i)
            {
                AddTriangle(top, top + rim(i + 1), top + rim(i), color);
            }
        }
        for (int i = 0; i < segments; ++i)
        {
            AddTriangle(bottom, bottom + rim(i), bottom + rim(i + 1), color);
        }
    }
    _closedCenter = nullptr;
}

void Mesh::AddSphere(const glm::vec3& center, float radius, int segments, const glm::vec4& color)
{
    _closedCenter = &center;
    segments = std::max(segments, 4);
    const int rings = std::max(segments / 2, 2);
    const auto point = [&](int ring, int segment)
    {
        const float polar = Pi * static_cast<float>(ring) / static_cast<float>(rings);
        const float azimuth = 2.0f * Pi * static_cast<float>(segment) / static_cast<float>(segments);
        return center + radius * glm::vec3(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                           std::sin(polar) * std::sin(azimuth));
    };
    for (int ring = 0; ring < rings; ++ring)
    {
        for (int segment = 0; segment < segments; ++segment)
        {
            const glm::vec3 a = point(ring, segment);
            const glm::vec3 b = point(ring, segment + 1);
            const glm::vec3 c = point(ring + 1, segment + 1);
            const glm::vec3 d = point(ring + 1, segment);
            if (ring == 0)
            {
                AddTriangle(a, c, d, color);
            }
            else if (ring == rings - 1)
            {
                AddTriangle(a, b, d, color);
            }
            else
            {
                AddFace(a, b, c, d, color);
            }
        }
    }
    _closedCenter = nullptr;
}

void Mesh::AddQuad(const glm::vec3& center, const glm::vec2& size, const glm::vec4& color)
{
    const glm::vec3 x{size.x * 0.5f, 0.0f, 0.0f};
    const glm::vec3 z{0.0f, 0.0f, size.y * 0.5f};
    AddFace(center - x - z, center - x + z, center + x + z, center + x - z, color);
}

void Mesh::AddBelt(const Spline::Spline& spline, float width, float thickness, float step,
                   const glm::vec4& color, const glm::vec4& stripeColor)
{
    const float length = spline.Length();
    if (length <= 0.0f || step <= 0.0f)
    {
        return;
    }
    // Content is refused past the stripe limit (ShapeRenderer::Validate); a belt shaped by code
    // past it draws wider stripes rather than an unbounded mesh.
    step = std::max(step, length / static_cast<float>(ContentLimits::MaxBeltStripes));
    StripeStep = step;
    const float halfWidth = width * 0.5f;
    const glm::vec3 down{0.0f, -thickness, 0.0f};
    glm::vec3 lastDirection{0.0f};
    const auto edges = [&](float distance, glm::vec3& left, glm::vec3& right)
    {
        const float d = std::clamp(distance, 0.0f, length);
        const float probe = std::min(0.01f, length * 0.5f);
        const glm::vec3 ahead = spline.LocalPositionAt(std::min(d + probe, length));
        const glm::vec3 behind = spline.LocalPositionAt(std::max(d - probe, 0.0f));
        glm::vec3 direction = ahead - behind;
        direction.y = 0.0f;
        direction = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0.0f, 0.0f, 1.0f);
        if (lastDirection != glm::vec3(0.0f))
        {
            Turning += std::acos(std::clamp(glm::dot(lastDirection, direction), -1.0f, 1.0f));
        }
        lastDirection = direction;
        const glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), direction) * halfWidth;
        const glm::vec3 centre = spline.LocalPositionAt(d);
        left = centre - side;
        right = centre + side;
    };
    // Distances are measured back from the belt's end (the end at 0, the start at -length), and
    // the belt is sampled a band apart from there: belts that merge and run on to the same end
    // along one spline share their last stretch, and there they get the same faces and the
    // same bands, so either one drawn over the other looks the same. The bands themselves are
    // cut out of these faces by distance when drawing, wherever the phase puts them.
    const glm::vec4 sideColor = color * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
    const glm::vec4 sideStripeColor = stripeColor * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
    const int segments = std::max(1, static_cast<int>(std::ceil(length / step - 1e-4f)));
    float start = 0.0f;
    glm::vec3 left0;
    glm::vec3 right0;
    edges(0.0f, left0, right0);
    for (int left = segments - 1; left >= 0; --left)
    {
        const float end = length - static_cast<float>(left) * step;
        glm::vec3 left1;
        glm::vec3 right1;
        edges(end, left1, right1);
        const float from = start - length;
        const float to = -static_cast<float>(left) * step;
        AddStripedFace(left0, left1, right1, right0, from, to, color, stripeColor);
        if (thickness > 0.0f)
        {
            // The sides face out from the belt's middle: the one turned away from the camera lies
            // under the top, and is skipped rather than drawn and covered.
            const glm::vec3 middle = (left0 + left1 + right0 + right1) * 0.25f + down * 0.5f;
            _closedCenter = &middle;
            AddStripedFace(left0 + down, left1 + down, left1, left0, from, to, sideColor, sideStripeColor);
            AddStripedFace(right0 + down, right1 + down, right1, right0, from, to, sideColor,
                           sideStripeColor);
            _closedCenter = nullptr;
        }
        left0 = left1;
        right0 = right1;
        start = end;
    }
}

} // namespace Engine::Render
