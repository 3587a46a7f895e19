// Draws a frame of the current application on SDL's 2D renderer: clear to the main
// camera's background, the world through that camera, world-space canvases, overlay
// canvases in sort order, then any extra overlays (the debug panel). The same code
// draws into a window (made by Engine::Platform) or into an off-screen surface that
// needs no display, for screenshots and tests. A frame in steady state allocates
// nothing: buffers are reused and uploaded textures cached by id and version.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/CanvasDrawSource.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/WorldPass.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace Engine::Render
{

class RendererBackend;

class Renderer
{
public:
    // Off-screen: draws into a width x height surface with SDL's software renderer.
    static std::unique_ptr<Renderer> CreateOffscreen(int width, int height);
    // On a window: `sdlWindow` is the SDL_Window that Engine::Platform made (kept opaque so
    // no public header names SDL). Throws InvalidOperationException when SDL refuses.
    static std::unique_ptr<Renderer> CreateForWindow(void* sdlWindow, bool vsync);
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
    // a log line on failure). Off screen and on a window's surface always; on a GPU only while
    // frames are kept (InvalidOperationException otherwise).
    glm::u8vec4 ReadPixel(int x, int y) const;
    bool SavePng(const std::filesystem::path& file) const;
    // On a GPU: copies every finished frame back before showing it (costly; for tests and captures).
    void KeepFramesForReadBack(bool keep);
    // Whether frames are drawn into memory by the CPU (off screen, or a window's surface) rather
    // than on a GPU.
    bool DrawsInMemory() const;

    // Draws a list as it is, for tools and benchmarks that compose their own frames.
    void Clear(const glm::vec4& color);
    void Draw(const DrawList& list);
    // Finishes the frame's drawing (and presents it on a window).
    void Finish();

    // Textures currently uploaded.
    int CachedTextureCount() const;

private:
    explicit Renderer(std::unique_ptr<RendererBackend> backend);
    void DrawCanvases(bool worldSpace, const RenderView& view);

    std::unique_ptr<RendererBackend> _backend;
    WorldPass _world;
    DrawList _list;
    std::vector<CanvasDrawSource*> _sources; // this frame's canvases, in draw order
    std::vector<CanvasDrawSource*> _overlays;
};

} // namespace Engine::Render
