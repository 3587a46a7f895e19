// What the renderer asks of a canvas: its draw commands for one frame. UI canvases
// register with the running application while enabled; the renderer walks its sources
// (world-space ones after the world, overlay ones last) in registration order, stable-sorted
// by SortOrder. A registered source must unregister before it is destroyed (or its
// application ends first, and its list with it).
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

    // The running application's sources in registration order; empty when none runs.
    static const std::vector<CanvasDrawSource*>& Registered();
    // Adds a source to the running application's list; throws InvalidOperationException when
    // no application runs.
    static void Register(CanvasDrawSource& source);
    // Takes a source out of the running application's list, if one runs.
    static void Unregister(CanvasDrawSource& source);
};

} // namespace Engine::Render
