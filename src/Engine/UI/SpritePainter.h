// A small anti-aliased painter for sprites drawn by code: shapes are signed distance
// functions in pixels (negative inside), each filled with a colour and composited over
// what is already there. Finish() hands the result over as a straight-alpha Texture.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/Texture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Engine::UI
{

// Signed distances in pixels of the shapes the built-in sprites are made of.
namespace Sdf
{
inline float Circle(glm::vec2 p, glm::vec2 centre, float radius)
{
    return glm::length(p - centre) - radius;
}
// A box of half size `half` with corners rounded by `radius`.
inline float RoundedBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius)
{
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
// A segment from a to b thickened to `radius`.
inline float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius)
{
    const glm::vec2 pa = p - a;
    const glm::vec2 ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}
inline float Triangle(glm::vec2 p, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2)
{
    const glm::vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    const glm::vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    const glm::vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const glm::vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const glm::vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    const float s = e0.x * e2.y - e0.y * e2.x > 0.0f ? 1.0f : -1.0f;
    const glm::vec2 d = glm::min(glm::min(glm::vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                          glm::vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                                 glm::vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * (d.y > 0.0f ? 1.0f : -1.0f);
}
// An ellipse; close to a true distance near the edge, which is all anti-aliasing needs.
inline float Ellipse(glm::vec2 p, glm::vec2 centre, glm::vec2 radii)
{
    const glm::vec2 q = p - centre;
    const float k0 = glm::length(q / radii);
    const float k1 = glm::length(q / (radii * radii));
    return k1 > 1e-6f ? k0 * (k0 - 1.0f) / k1 : -std::min(radii.x, radii.y);
}
// A heart of about `size` pixels, point down (y grows downwards in the painter).
float Heart(glm::vec2 p, glm::vec2 centre, float size);
inline float Union(float a, float b)
{
    return std::min(a, b);
}
inline float Subtract(float a, float b)
{
    return std::max(a, -b);
}
} // namespace Sdf

class SpritePainter
{
public:
    SpritePainter(int width, int height)
        : _width(width), _height(height), _pixels(static_cast<std::size_t>(width) * height, glm::vec4(0.0f))
    {
    }

    int Width() const { return _width; }
    int Height() const { return _height; }

    // Fills where distance(p) < 0; p is the pixel centre, y down.
    template <class Distance> void Fill(Distance distance, const glm::vec4& color)
    {
        Shade(distance, [&](glm::vec2) { return color; });
    }
    // As Fill, with a colour that varies over the sprite.
    template <class Distance, class Colour> void Shade(Distance distance, Colour colour)
    {
        for (int y = 0; y < _height; ++y)
        {
            for (int x = 0; x < _width; ++x)
            {
                const glm::vec2 p{x + 0.5f, y + 0.5f};
                const float coverage = std::clamp(0.5f - distance(p), 0.0f, 1.0f);
                if (coverage > 0.0f)
                {
                    Over(_pixels[static_cast<std::size_t>(y) * _width + x], colour(p), coverage);
                }
            }
        }
    }

    std::unique_ptr<Render::Texture> Finish() const;

private:
    static void Over(glm::vec4& premultiplied, const glm::vec4& color, float coverage)
    {
        const float a = color.a * coverage;
        premultiplied = glm::vec4(glm::vec3(color) * a, a) + premultiplied * (1.0f - a);
    }

    int _width;
    int _height;
    std::vector<glm::vec4> _pixels; // premultiplied while painting
};

} // namespace Engine::UI
