// Draws a frame of the current application through a render device: clear to the main
// camera's background, the world through that camera, world-space canvases, overlay
// canvases in sort order, then any extra overlays (the debug panel). Whoever makes the
// renderer picks its device (RenderDevice.h): on a window (Engine::Platform), or off
// screen with no display, for screenshots and tests. A frame in steady state allocates
// nothing: buffers are reused and the device keeps uploaded textures until they change.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/CanvasDrawSource.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/RenderDevice.h"
#include "Engine/Render/WorldPass.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace Engine::Render
{

class Renderer
{
public:
    // Draws with `device`; throws ArgumentException when there is none.
    explicit Renderer(std::unique_ptr<RenderDevice> device);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame and shows it (a window) or keeps it (off-screen). Sets the
    // application's screen size to the output's, so projections match what is drawn.
    void RenderFrame();

    // Size of what is drawn into, in pixels.
    int Width() const;
    int Height() const;

    // Extra draw sources drawn after every canvas, in the order added; not owned.
    void AddOverlay(CanvasDrawSource* overlay);
    void RemoveOverlay(CanvasDrawSource* overlay);

    WorldPass& World() { return _world; }

    // The last frame's pixel at (x, y), origin top-left; and the frame as a PNG file (false and
    // a log line on failure). In memory always; on a GPU only while frames are kept
    // (InvalidOperationException otherwise).
    glm::u8vec4 ReadPixel(int x, int y) const;
    bool SavePng(const std::filesystem::path& file) const;
    // On a GPU: copies every finished frame back before showing it (costly; for tests and captures).
    void KeepFramesForReadBack(bool keep);
    // Whether frames are drawn into memory by the CPU (off screen, or a window's surface) rather
    // than on a GPU.
    bool DrawsInMemory() const;
    RenderDevice& Device() { return *_device; }

    // Draws a list as it is, for tools and benchmarks that compose their own frames.
    void Clear(const glm::vec4& color);
    void Draw(const DrawList& list);
    // Finishes the frame's drawing (and presents it on a window).
    void Finish();

    // Textures the device holds now.
    int CachedTextureCount() const;

private:
    void DrawCanvases(bool worldSpace, const RenderView& view);

    std::unique_ptr<RenderDevice> _device;
    WorldPass _world;
    DrawList _list;
    std::vector<CanvasDrawSource*> _sources; // this frame's canvases, in draw order
    std::vector<CanvasDrawSource*> _overlays;
};

} // namespace Engine::Render
