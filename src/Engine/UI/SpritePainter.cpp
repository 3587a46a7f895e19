/*
 * Holds the heart's distance function and the painter's last step, which turns its premultiplied
 * floats into 8-bit straight-alpha pixels.
 */
#include "Engine/UI/SpritePainter.h"

namespace Engine::UI
{

float Sdf::Heart(glm::vec2 p, glm::vec2 centre, float size)
{
    // Two circles and a rounded wedge below them.
    const float r = size * 0.29f;
    const glm::vec2 left = centre + glm::vec2(-size * 0.22f, -size * 0.14f);
    const glm::vec2 right = centre + glm::vec2(size * 0.22f, -size * 0.14f);
    const glm::vec2 tip = centre + glm::vec2(0.0f, size * 0.5f);
    const float lobes = Union(Circle(p, left, r), Circle(p, right, r));
    const float wedge =
        Triangle(p, left + glm::vec2(-r * 0.96f, r * 0.25f), right + glm::vec2(r * 0.96f, r * 0.25f), tip) -
        size * 0.02f;
    // A smooth union hides the kink where the wedge meets the lobes.
    const float k = size * 0.08f;
    // h is 1 where the lobes are nearer by k or more, and 0 where the wedge is. At equal distances
    // it is 0.5 and the result drops by k / 4, about 1.3 px for size 66.
    const float h = std::clamp(0.5f + 0.5f * (wedge - lobes) / k, 0.0f, 1.0f);
    return glm::mix(wedge, lobes, h) - k * h * (1.0f - h);
}

std::unique_ptr<Render::Texture> SpritePainter::Finish() const
{
    std::vector<glm::u8vec4> pixels(_pixels.size());
    for (std::size_t i = 0; i < _pixels.size(); ++i)
    {
        const glm::vec4& source = _pixels[i];
        // Divides the alpha back out, skipping empty pixels to avoid dividing by zero:
        // premultiplied (0.4, 0.4, 0.4, 0.4) becomes white with alpha 102.
        const glm::vec3 straight = source.a > 1e-5f ? glm::vec3(source) / source.a : glm::vec3(0.0f);
        pixels[i] = glm::u8vec4(glm::round(glm::clamp(glm::vec4(straight, source.a), 0.0f, 1.0f) * 255.0f));
    }
    return std::make_unique<Render::Texture>(_width, _height, std::move(pixels));
}

} // namespace Engine::UI
