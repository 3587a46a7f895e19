// Test-only software rasteriser for Engine::Render::DrawList: fills textured, vertex-
// coloured triangles into an RGBA image (straight alpha, nearest sampling, source-over),
// so UI tests can look at the pixels a canvas would put on the screen without a renderer.
#pragma once

#include "Engine/Render/DrawList.h"
#include "Engine/Render/Texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Testing
{

// Pixels start fully transparent and persist between Draw calls, so later lists blend over earlier
// ones; a blank image needs a new object.
class DrawListRaster
{
public:
    DrawListRaster(int width, int height)
        : _width(width), _height(height), _pixels(width * height, glm::vec4(0.0f))
    {
    }

    // Triangles blend in command order, then index order. Indices left over after the last full
    // three are skipped: a count of 7 draws two triangles.
    void Draw(const Engine::Render::DrawList& list)
    {
        for (const auto& command : list.Commands)
        {
            for (std::uint32_t i = 0; i + 2 < command.IndexCount; i += 3)
            {
                const std::uint32_t first = command.FirstIndex + i;
                Triangle(list.Vertices[list.Indices[first]], list.Vertices[list.Indices[first + 1]],
                         list.Vertices[list.Indices[first + 2]], command.Source);
            }
        }
    }

    // Rows are stored one after another; x and y must lie inside the image, as nothing here clamps
    // them.
    float Alpha(int x, int y) const { return _pixels[y * _width + x].a; }
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    // Twice the signed area of a, b, p: the sign tells which side of the line a-b holds p, and
    // zero means p is on it.
    static float Edge(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p)
    {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    }

    void Triangle(const Engine::Render::Vertex& a, const Engine::Render::Vertex& b,
                  const Engine::Render::Vertex& c, const Engine::Render::Texture* texture)
    {
        const float area = Edge(a.Position, b.Position, c.Position);
        // A triangle with almost no area covers nothing, and the weights below divide by this
        // value.
        if (std::abs(area) < 1e-6f)
        {
            return;
        }
        const glm::vec2 low = glm::min(glm::min(a.Position, b.Position), c.Position);
        const glm::vec2 high = glm::max(glm::max(a.Position, b.Position), c.Position);
        // The bounding box is cut to the image, so a triangle wholly outside leaves the loops
        // empty and no write lands out of range.
        const int x0 = std::max(0, static_cast<int>(std::floor(low.x)));
        const int y0 = std::max(0, static_cast<int>(std::floor(low.y)));
        const int x1 = std::min(_width - 1, static_cast<int>(std::ceil(high.x)));
        const int y1 = std::min(_height - 1, static_cast<int>(std::ceil(high.y)));
        for (int y = y0; y <= y1; ++y)
        {
            for (int x = x0; x <= x1; ++x)
            {
                // Off-centre by a hair, so a pixel on an edge shared by two triangles is drawn once.
                const glm::vec2 p{x + 0.5f + 1.3e-3f, y + 0.5f + 0.7e-3f};
                // Each weight is the share of the sub-triangle opposite its corner, and the three
                // sum to 1. Dividing by the signed area makes them positive inside for either
                // winding. For (0,0), (4,0), (0,4), the area is 16 and a point at (1,1) gets 8/16,
                // 4/16 and 4/16.
                const float wa = Edge(b.Position, c.Position, p) / area;
                const float wb = Edge(c.Position, a.Position, p) / area;
                const float wc = Edge(a.Position, b.Position, p) / area;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f)
                {
                    continue;
                }
                glm::vec4 color =
                    (glm::vec4(a.Color) * wa + glm::vec4(b.Color) * wb + glm::vec4(c.Color) * wc) / 255.0f;
                if (texture != nullptr)
                {
                    const glm::vec2 uv = a.Uv * wa + b.Uv * wb + c.Uv * wc;
                    // The clamp keeps a coordinate of 1 on the last texel: on a texture 2 wide it
                    // gives 2, cut to 1. Coordinates outside 0..1 repeat the edge instead of
                    // wrapping.
                    const int u =
                        std::clamp(static_cast<int>(uv.x * texture->Width()), 0, texture->Width() - 1);
                    const int v =
                        std::clamp(static_cast<int>(uv.y * texture->Height()), 0, texture->Height() - 1);
                    color *= glm::vec4(texture->At(u, v)) / 255.0f;
                }
                glm::vec4& target = _pixels[y * _width + x];
                // Half-opaque over half-opaque gives 0.5 + 0.5 * 0.5 = 0.75. The colour sum is
                // weighted by alpha, so it is divided by this to be stored straight again; zero
                // alpha stores black rather than dividing by zero.
                const float outAlpha = color.a + target.a * (1.0f - color.a);
                const glm::vec3 rgb =
                    outAlpha > 0.0f
                        ? (glm::vec3(color) * color.a + glm::vec3(target) * target.a * (1.0f - color.a)) /
                              outAlpha
                        : glm::vec3(0.0f);
                target = glm::vec4(rgb, outAlpha);
            }
        }
    }

    int _width;
    int _height;
    std::vector<glm::vec4> _pixels;
};

} // namespace Testing
