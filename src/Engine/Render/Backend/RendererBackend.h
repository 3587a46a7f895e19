// SDL's side of the Renderer: the SDL_Renderer (an accelerated one on a window, or a software
// one on an off-screen surface or on the window's own surface), the uploaded-texture cache and
// the raw draw calls. Where the pixels are in memory (off screen, or the window's surface) the
// flat-shaded world is filled in by our span fill. Private to Engine/Render; the Renderer owns one.
#pragma once

#include "Engine/Render/Backend/SurfaceTriangleFill.h"
#include "Engine/Render/DrawList.h"

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

namespace Engine::Render
{

class RendererBackend
{
public:
    // Takes ownership of `renderer`, and of `surface` when `ownsSurface` (off screen). A null
    // surface: an accelerated renderer on a window.
    RendererBackend(SDL_Renderer* renderer, SDL_Surface* surface, bool ownsSurface);
    // A software `renderer` that SDL made on `window`'s surface; takes ownership of the renderer.
    RendererBackend(SDL_Renderer* renderer, SDL_Window* window);
    ~RendererBackend();
    RendererBackend(const RendererBackend&) = delete;
    RendererBackend& operator=(const RendererBackend&) = delete;

    SDL_Renderer* Native() const { return _renderer; }
    // The pixels drawn into, or nullptr when they live on a GPU. On a window the surface is
    // SDL's and changes when the window is resized.
    SDL_Surface* Surface() const;
    int Width() const;
    int Height() const;

    // On a GPU: copy every finished frame back before showing it, for ReadPixel and SavePng.
    void KeepFrames(bool keep) { _keepFrames = keep; }
    // The last kept frame as a surface over the kept pixels (nullptr when none was kept); valid
    // until the next frame finishes.
    SDL_Surface* KeptFrame() const { return _kept; }

    void Clear(const glm::vec4& color);
    void Draw(const DrawList& list);
    void Finish();
    // Drops the cached copies of textures that no longer exist.
    void Forget(std::uint64_t textureId);
    int CachedTextureCount() const { return static_cast<int>(_textures.size()); }

    // Every live backend, so each hears of destroyed textures.
    static void ForgetDestroyedTextures();

private:
    struct CachedTexture
    {
        SDL_Texture* Native = nullptr;
        std::uint64_t Version = 0;
    };
    SDL_Texture* Upload(const Texture& texture);
    void KeepFrame();
    void DrawUntextured(const DrawList& list, const DrawCommand& command);
    // Fills triangles [first, end) of `indices` into the off-screen surface, within `clip`;
    // `smooth`: through the sample buffer, with smooth edges.
    void FillRun(SDL_Surface& target, const DrawList& list, const std::uint32_t* indices, std::uint32_t first,
                 std::uint32_t end, const glm::vec4& clip, bool smooth);

    SDL_Renderer* _renderer;
    SDL_Surface* _surface;
    bool _ownsSurface = false;
    SDL_Window* _window = nullptr; // drawing into its surface
    bool _keepFrames = false;
    SDL_Surface* _kept = nullptr; // the last frame read back from a GPU
    std::unordered_map<std::uint64_t, CachedTexture> _textures;
    SampleBuffer _samples; // for smooth runs, kept for its buffers
};

} // namespace Engine::Render
