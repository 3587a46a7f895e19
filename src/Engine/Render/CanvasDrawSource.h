// What the renderer asks of a canvas: its draw commands for one frame. UI canvases
// register while enabled; the renderer walks them (world-space ones after the world,
// overlay ones last) in registration order, stable-sorted by SortOrder. A registered
// source must unregister before it is destroyed.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/DrawList.h"

#include <vector>

namespace Engine::Render
{

struct RenderView
{
    int Width = 540; // target size in pixels
    int Height = 960;
    glm::mat4 WorldToClip{1.0f}; // the main camera's view-projection (identity without one)
};

class CanvasDrawSource
{
public:
    virtual ~CanvasDrawSource() = default;
    // Appends this canvas's commands (pixels, origin top-left) to `list`.
    virtual void BuildDrawList(DrawList& list, const RenderView& view) = 0;
    virtual int SortOrder() const = 0;
    virtual bool IsWorldSpace() const = 0;

    static std::vector<CanvasDrawSource*>& Registered();
};

} // namespace Engine::Render
