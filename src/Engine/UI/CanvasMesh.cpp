/*
 * Converts between a canvas's world space and screen pixels, and collects triangles already mapped
 * to pixels in a shared draw list. CanvasSpace goes both ways: points to pixels for drawing,
 * pixels to rays and local points for hit tests. CanvasMesh needs Begin before any geometry,
 * because Begin sets the matrix that AddVertex uses and the command that AddTriangle extends.
 */
#include "Engine/UI/CanvasMesh.h"

#include <cmath>

namespace Engine::UI
{

glm::vec2 CanvasSpace::WorldToPixel(const glm::vec3& world) const
{
    if (!WorldSpace)
    {
        return {world.x, ScreenSize.y - world.y};
    }
    const glm::vec4 clip = WorldToClip * glm::vec4(world, 1.0f);
    // A w within 1e-6 of zero is replaced so that the division stays finite.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    // Normalized y points up and pixel y down, hence the opposite signs: on a 540x960 screen, (0,
    // 1) lands on pixel (270, 0), the middle of the top edge.
    return {(ndc.x * 0.5f + 0.5f) * ScreenSize.x, (0.5f - ndc.y * 0.5f) * ScreenSize.y};
}

void CanvasSpace::PixelRay(const glm::vec2& pixel, glm::vec3& origin, glm::vec3& direction) const
{
    if (!WorldSpace)
    {
        origin = {pixel.x, ScreenSize.y - pixel.y, 0.0f};
        direction = {0.0f, 0.0f, 1.0f};
        return;
    }
    const glm::vec2 ndc{pixel.x / ScreenSize.x * 2.0f - 1.0f, 1.0f - pixel.y / ScreenSize.y * 2.0f};
    const glm::mat4 clipToWorld = glm::inverse(WorldToClip);
    const glm::vec4 nearPoint = clipToWorld * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 farPoint = clipToWorld * glm::vec4(ndc, 1.0f, 1.0f);
    origin = glm::vec3(nearPoint) / nearPoint.w;
    // The direction spans from the near to the far point and is not normalized, so a ray parameter
    // of 1 is the far point.
    direction = glm::vec3(farPoint) / farPoint.w - origin;
}

bool CanvasSpace::PixelToLocal(const glm::vec2& pixel, const glm::mat4& localToWorld, glm::vec2& local) const
{
    glm::vec3 origin;
    glm::vec3 direction;
    PixelRay(pixel, origin, direction);
    const glm::mat4 worldToLocal = glm::inverse(localToWorld);
    const glm::vec3 localOrigin = glm::vec3(worldToLocal * glm::vec4(origin, 1.0f));
    // With w = 0 the matrix's translation does not affect the direction; the origin takes w = 1
    // and is moved by it.
    const glm::vec3 localDirection = glm::vec3(worldToLocal * glm::vec4(direction, 0.0f));
    if (std::abs(localDirection.z) < 1e-8f)
    {
        return false;
    }
    // Solves origin.z + t * direction.z = 0: an origin z of 4 and a direction z of -2 give t = 2.
    // A negative t is accepted too, so the plane may lie behind the ray's origin.
    const float t = -localOrigin.z / localDirection.z;
    local = glm::vec2(localOrigin + localDirection * t);
    return true;
}

void CanvasMesh::Begin(const glm::mat4& localToWorld, const Render::Texture* texture)
{
    _localToWorld = localToWorld;
    const auto nextIndex = static_cast<std::uint32_t>(_list.Indices.size());
    if (!_list.Commands.empty())
    {
        const Render::DrawCommand& last = _list.Commands.back();
        // The last command is extended only if its index range ends exactly where the new indices
        // start; a command with a Clip.z of zero or more is not extended.
        if (last.Source == texture && last.Clip.z < 0.0f && last.FirstIndex + last.IndexCount == nextIndex)
        {
            return;
        }
    }
    Render::DrawCommand command;
    command.Source = texture;
    command.FirstIndex = nextIndex;
    _list.Commands.push_back(command);
}

std::uint32_t CanvasMesh::AddVertex(const glm::vec2& local, const glm::vec2& uv, const glm::u8vec4& color)
{
    const glm::vec3 world = glm::vec3(_localToWorld * glm::vec4(local, 0.0f, 1.0f));
    _list.Vertices.push_back({_space.WorldToPixel(world), color, uv});
    // The index counts from the start of the whole list, not of this graphic, which is what
    // AddTriangle stores.
    return static_cast<std::uint32_t>(_list.Vertices.size() - 1);
}

void CanvasMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    _list.Indices.push_back(a);
    _list.Indices.push_back(b);
    _list.Indices.push_back(c);
    // Keeps the command's range level with the index list, which the merge test in Begin relies
    // on.
    _list.Commands.back().IndexCount += 3;
}

void CanvasMesh::AddQuad(const UiRect& local, const UiRect& uv, const glm::u8vec4& color)
{
    // Local y is up, texture v runs down: the local bottom takes uv.Max.y.
    const std::uint32_t bottomLeft = AddVertex(local.Min, {uv.Min.x, uv.Max.y}, color);
    const std::uint32_t topLeft = AddVertex({local.Min.x, local.Max.y}, uv.Min, color);
    const std::uint32_t topRight = AddVertex(local.Max, {uv.Max.x, uv.Min.y}, color);
    const std::uint32_t bottomRight = AddVertex({local.Max.x, local.Min.y}, uv.Max, color);
    AddTriangle(topLeft, topRight, bottomRight);
    AddTriangle(topLeft, bottomRight, bottomLeft);
}

} // namespace Engine::UI
