// Geometry a Graphic adds to its canvas's draw list: points in the graphic's own space
// (y up), mapped through its world matrix and the canvas's projection to pixels (origin
// top-left, y down). Consecutive triangles with the same texture share one draw command.
// Lives for one BuildDrawList call.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/DrawList.h"
#include "Engine/UI/RectTransform.h"

#include <cstdint>

namespace Engine::UI
{

// How a canvas's world space reaches the screen.
struct CanvasSpace
{
    bool WorldSpace = false;
    glm::vec2 ScreenSize{540.0f, 960.0f}; // pixels
    glm::mat4 WorldToClip{1.0f};          // world-space canvases only

    // World point to pixels, origin top-left. On an overlay canvas world space is screen
    // pixels with the origin bottom-left, so this only flips y.
    glm::vec2 WorldToPixel(const glm::vec3& world) const;
    // The ray through a pixel (origin top-left), in world space.
    void PixelRay(const glm::vec2& pixel, glm::vec3& origin, glm::vec3& direction) const;
    // Where the ray through `pixel` meets the z = 0 plane of a space with that world matrix;
    // false when it runs parallel to the plane.
    bool PixelToLocal(const glm::vec2& pixel, const glm::mat4& localToWorld, glm::vec2& local) const;
};

class CanvasMesh
{
public:
    CanvasMesh(Render::DrawList& list, const CanvasSpace& space) : _list(list), _space(space) {}

    // Starts geometry of one graphic: its world matrix and texture (nullptr: flat colour).
    void Begin(const glm::mat4& localToWorld, const Render::Texture* texture);
    // A vertex at a local point; uv (0, 0) is the texture's top-left.
    std::uint32_t AddVertex(const glm::vec2& local, const glm::vec2& uv, const glm::u8vec4& color);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A rectangle with uvs spanning `uv` (Min is the top-left uv, Max the bottom-right).
    void AddQuad(const UiRect& local, const UiRect& uv, const glm::u8vec4& color);

private:
    Render::DrawList& _list;
    const CanvasSpace& _space;
    glm::mat4 _localToWorld{1.0f};
};

} // namespace Engine::UI
