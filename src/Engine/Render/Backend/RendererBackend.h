// SDL's side of the Renderer: the SDL_Renderer (on a window, or a software one on an
// off-screen surface), the uploaded-texture cache and the raw draw calls. Private to
// Engine/Render; the Renderer owns one.
#pragma once

#include "Engine/Render/DrawList.h"

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

namespace Engine::Render
{

class RendererBackend
{
public:
    // Takes ownership of `renderer` (and of `surface`, when off-screen).
    RendererBackend(SDL_Renderer* renderer, SDL_Surface* surface);
    ~RendererBackend();
    RendererBackend(const RendererBackend&) = delete;
    RendererBackend& operator=(const RendererBackend&) = delete;

    SDL_Renderer* Native() const { return _renderer; }
    SDL_Surface* Surface() const { return _surface; }
    int Width() const;
    int Height() const;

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
    void DrawUntextured(const DrawList& list, const DrawCommand& command);
    // Fills triangles [first, end) of `indices` into the off-screen surface, within `clip`.
    void FillRun(const DrawList& list, const std::uint32_t* indices, std::uint32_t first, std::uint32_t end,
                 const glm::vec4& clip);

    SDL_Renderer* _renderer;
    SDL_Surface* _surface;
    std::unordered_map<std::uint64_t, CachedTexture> _textures;
};

} // namespace Engine::Render
