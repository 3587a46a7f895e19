/*
 * Draws DrawLists through an SDL_Renderer and, where the target's pixels are in memory, writes
 * some of them directly. A frame runs Clear, then Draw for each list, then Finish; textured
 * commands pass through Upload's cache, and untextured ones are split by DrawUntextured into runs
 * that go either to SDL or to FillRun. SDL queues its draws, so each direct write to the surface
 * is preceded by a flush to keep the painting order. Between calls the renderer is left with
 * blending on and no clip set, which the next Draw relies on. Live backends are also listed in one
 * shared registry, through which destroyed textures are dropped from every cache.
 */
#include "Engine/Render/Backend/RendererBackend.h"

#include "Engine/Render/Backend/SurfaceTriangleFill.h"
#include "Engine/Render/SdlLog.h"

#include "Engine/Log/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Engine::Render
{

namespace
{
// Holds plain pointers it does not own: the constructor adds a backend and the destructor removes
// it. Being a function-local static, the list is built on first use, so it exists however early a
// backend is made.
std::vector<RendererBackend*>& LiveBackends()
{
    static std::vector<RendererBackend*> backends;
    return backends;
}

// SDL's priorities rise with severity, so the two thresholds cover the whole range: critical
// messages go out as errors, and verbose and debug ones as info.
void LogSdl(void*, int, SDL_LogPriority priority, const char* message)
{
    const std::string text = std::string("SDL: ") + message;
    if (priority >= SDL_LOG_PRIORITY_ERROR)
    {
        Log::Error(text);
    }
    else if (priority >= SDL_LOG_PRIORITY_WARN)
    {
        Log::Warning(text);
    }
    else
    {
        Log::Info(text);
    }
}
} // namespace

// The static's initializer runs once, even with several threads calling, so further calls change
// nothing.
void RouteSdlLogToEngineLog()
{
    static const bool routed = []
    {
        SDL_LogSetOutputFunction(&LogSdl, nullptr);
        return true;
    }();
    (void)routed;
}

// Delegates with a null surface and no ownership, so the destructor leaves the window's surface to
// SDL. The window is set in the body because a delegating constructor can initialize no members of
// its own.
RendererBackend::RendererBackend(SDL_Renderer* renderer, SDL_Window* window)
    : RendererBackend(renderer, nullptr, false)
{
    _window = window;
}

// Both constructors come through here, so each backend is registered exactly once.
RendererBackend::RendererBackend(SDL_Renderer* renderer, SDL_Surface* surface, bool ownsSurface)
    : _renderer(renderer), _surface(surface), _ownsSurface(ownsSurface)
{
    _textures.reserve(256);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    LiveBackends().push_back(this);
}

// Order matters: SDL_DestroyRenderer frees its remaining textures, so the cached ones go first,
// while their pointers are still good. The surface goes after the renderer that draws into it. A
// null `_kept` is fine, since SDL_FreeSurface ignores null.
RendererBackend::~RendererBackend()
{
    auto& backends = LiveBackends();
    backends.erase(std::remove(backends.begin(), backends.end(), this), backends.end());
    for (auto& [id, cached] : _textures)
    {
        SDL_DestroyTexture(cached.Native);
    }
    SDL_DestroyRenderer(_renderer);
    SDL_FreeSurface(_kept);
    if (_ownsSurface)
    {
        SDL_FreeSurface(_surface);
    }
}

SDL_Surface* RendererBackend::Surface() const
{
    // SDL hands back the same surface until the window's size changes.
    return _window != nullptr ? SDL_GetWindowSurface(_window) : _surface;
}

// The ids are taken once, before the loop, so each backend gets the same list. An id that a
// backend never uploaded is ignored by its Forget.
void RendererBackend::ForgetDestroyedTextures()
{
    const std::vector<std::uint64_t> ids = Texture::TakeDestroyedIds();
    for (RendererBackend* backend : LiveBackends())
    {
        for (const std::uint64_t id : ids)
        {
            backend->Forget(id);
        }
    }
}

int RendererBackend::Width() const
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    return width;
}

int RendererBackend::Height() const
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    return height;
}

void RendererBackend::Clear(const glm::vec4& color)
{
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut
    // to 255. The clamp keeps the result within a byte.
    const glm::u8vec4 bytes(glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f);
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (SDL_Surface* target = Surface(); target != nullptr && target->format->BytesPerPixel == 4)
    {
        // SDL's own clear of a surface costs several times a plain fill of its rows.
        SDL_RenderFlush(_renderer);
        // The flush above makes queued draws land now; left in the queue, they would later be
        // painted over the cleared pixels.
        const bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
        const Uint32 pixel = SDL_MapRGBA(target->format, bytes.r, bytes.g, bytes.b, 255);
        auto* rows = static_cast<std::uint8_t*>(target->pixels);
        for (int y = 0; y < target->h; ++y)
        {
            // The pitch counts bytes and may exceed four times the width, so each row is found by
            // bytes and only its `w` pixels are filled.
            auto* line = reinterpret_cast<Uint32*>(rows + static_cast<std::ptrdiff_t>(y) * target->pitch);
            std::fill(line, line + target->w, pixel);
        }
        if (locked)
        {
            SDL_UnlockSurface(target);
        }
        return;
    }
    SDL_SetRenderDrawColor(_renderer, bytes.r, bytes.g, bytes.b, 255);
    SDL_RenderClear(_renderer);
}

void RendererBackend::Forget(std::uint64_t textureId)
{
    const auto found = _textures.find(textureId);
    if (found != _textures.end())
    {
        SDL_DestroyTexture(found->second.Native);
        _textures.erase(found);
    }
}

SDL_Texture* RendererBackend::Upload(const Texture& texture)
{
    // Adds an empty entry for an id not seen before; the null Native below is what marks it as
    // new.
    CachedTexture& cached = _textures[texture.Id()];
    if (cached.Native == nullptr)
    {
        cached.Native = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                          texture.Width(), texture.Height());
        if (cached.Native == nullptr)
        {
            Log::Error(std::string("SDL could not make a texture: ") + SDL_GetError());
            // Removes the empty entry, so it is not counted as cached and the next draw tries
            // again. `cached` dangles from here on.
            _textures.erase(texture.Id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(cached.Native, SDL_BLENDMODE_BLEND);
    }
    // Pixels are sent again only when the texture's version differs from the one last uploaded, so
    // an unchanged texture costs just a lookup.
    if (cached.Version != texture.Version())
    {
        // The pitch is in bytes: a texture 64 wide has rows of 64 * 4 = 256.
        SDL_UpdateTexture(cached.Native, nullptr, texture.Pixels().data(),
                          texture.Width() * static_cast<int>(sizeof(glm::u8vec4)));
        cached.Version = texture.Version();
    }
    return cached.Native;
}

void RendererBackend::Draw(const DrawList& list)
{
    static_assert(sizeof(glm::u8vec4) == sizeof(SDL_Color));
    if (list.Vertices.empty())
    {
        return;
    }
    const Vertex* vertices = list.Vertices.data();
    const int vertexCount = static_cast<int>(list.Vertices.size());
    bool clipped = false;
    for (const DrawCommand& command : list.Commands)
    {
        if (command.IndexCount == 0)
        {
            continue;
        }
        SDL_Texture* texture = command.Source != nullptr ? Upload(*command.Source) : nullptr;
        // Without this skip, a texture that failed to upload would look like no texture, and the
        // command would be painted in plain vertex colours.
        if (command.Source != nullptr && texture == nullptr)
        {
            continue;
        }
        // A negative Clip.z, the width, means the command has no clip.
        if (command.Clip.z >= 0.0f)
        {
            const SDL_Rect rect{static_cast<int>(command.Clip.x), static_cast<int>(command.Clip.y),
                                static_cast<int>(command.Clip.z), static_cast<int>(command.Clip.w)};
            SDL_RenderSetClipRect(_renderer, &rect);
            clipped = true;
        }
        else if (clipped)
        {
            // Lifts the clip left by an earlier command, which would otherwise cut this one too.
            SDL_RenderSetClipRect(_renderer, nullptr);
            clipped = false;
        }
        if (texture == nullptr)
        {
            DrawUntextured(list, command);
            continue;
        }
        SDL_RenderGeometryRaw(_renderer, texture, &vertices->Position.x, sizeof(Vertex),
                              reinterpret_cast<const SDL_Color*>(&vertices->Color), sizeof(Vertex),
                              &vertices->Uv.x, sizeof(Vertex), vertexCount,
                              list.Indices.data() + command.FirstIndex, static_cast<int>(command.IndexCount),
                              sizeof(std::uint32_t));
    }
    if (clipped)
    {
        SDL_RenderSetClipRect(_renderer, nullptr);
    }
}

// SDL's software renderer blends a triangle by filling a temporary surface the size of its
// bounding box and blending all of that over the frame; an opaque triangle drawn without
// blending is written straight in, with the same pixels. So the command is drawn as runs of
// consecutive triangles, opaque ones unblended, keeping their order (the world is painted back
// to front). Off screen, opaque single-coloured triangles (the flat-shaded world) are filled
// into the surface a span per row, after SDL has drawn what it was given before them.
void RendererBackend::DrawUntextured(const DrawList& list, const DrawCommand& command)
{
    enum class Run
    {
        Blended,
        Opaque,
        Spans,
    };
    const Vertex* vertices = list.Vertices.data();
    const std::uint32_t* indices = list.Indices.data() + command.FirstIndex;
    SDL_Surface* const target = Surface();
    const auto kind = [&](std::uint32_t triangle)
    {
        const std::uint32_t* corner = indices + static_cast<std::size_t>(triangle) * 3;
        const glm::u8vec4 color = vertices[corner[0]].Color;
        // Alpha is interpolated between the corners, so three corners at 255 make every pixel
        // opaque, and one lower corner is enough to need blending.
        if (color.a != 255 || vertices[corner[1]].Color.a != 255 || vertices[corner[2]].Color.a != 255)
        {
            return Run::Blended;
        }
        const bool flat = vertices[corner[1]].Color == color && vertices[corner[2]].Color == color;
        return flat && target != nullptr && target->format->BytesPerPixel == 4 ? Run::Spans : Run::Opaque;
    };
    const auto drawRun = [&](std::uint32_t first, std::uint32_t end, Run run)
    {
        if (run == Run::Spans)
        {
            // Spans bypass SDL and the clip rectangle Draw set on it, so the command's own clip is
            // passed along.
            FillRun(*target, list, indices, first, end, command.Clip, command.Smooth);
            return;
        }
        SDL_SetRenderDrawBlendMode(_renderer, run == Run::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometryRaw(_renderer, nullptr, &vertices->Position.x, sizeof(Vertex),
                              reinterpret_cast<const SDL_Color*>(&vertices->Color), sizeof(Vertex),
                              &vertices->Uv.x, sizeof(Vertex), static_cast<int>(list.Vertices.size()),
                              indices + static_cast<std::size_t>(first) * 3,
                              static_cast<int>((end - first) * 3), sizeof(std::uint32_t));
    };
    const std::uint32_t triangles = command.IndexCount / 3;
    std::uint32_t runStart = 0;
    Run runKind = triangles > 0 ? kind(0) : Run::Blended;
    // A run is drawn when the kind changes. Kinds Spans, Spans, Blended, Spans give drawRun(0, 2),
    // (2, 3) and, after the loop, (3, 4).
    for (std::uint32_t triangle = 1; triangle < triangles; ++triangle)
    {
        if (const Run next = kind(triangle); next != runKind)
        {
            drawRun(runStart, triangle, runKind);
            runStart = triangle;
            runKind = next;
        }
    }
    // The last run has no following triangle to end it, so it is drawn here.
    if (triangles > 0)
    {
        drawRun(runStart, triangles, runKind);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

// Expects triangles that DrawUntextured classed as Spans: opaque, of one colour and on a target of
// four bytes per pixel. That is why the first corner's colour can stand for the whole triangle.
void RendererBackend::FillRun(SDL_Surface& target, const DrawList& list, const std::uint32_t* indices,
                              std::uint32_t first, std::uint32_t end, const glm::vec4& clip, bool smooth)
{
    // SDL queues its draws; what it was given before this run must land first.
    SDL_RenderFlush(_renderer);
    const SDL_Rect whole{0, 0, target.w, target.h};
    // Truncates to whole pixels just as Draw does for SDL's clip, so both ways of drawing cut at
    // the same edge.
    const SDL_Rect area = clip.z >= 0.0f ? SDL_Rect{static_cast<int>(clip.x), static_cast<int>(clip.y),
                                                    static_cast<int>(clip.z), static_cast<int>(clip.w)}
                                         : whole;
    const bool locked = SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) == 0;
    const Vertex* vertices = list.Vertices.data();
    if (smooth)
    {
        _samples.Begin(target, area);
    }
    for (std::uint32_t triangle = first; triangle < end; ++triangle)
    {
        const std::uint32_t* corner = indices + static_cast<std::size_t>(triangle) * 3;
        const glm::u8vec4 color = vertices[corner[0]].Color;
        const Uint32 pixel = SDL_MapRGBA(target.format, color.r, color.g, color.b, color.a);
        if (smooth)
        {
            _samples.Fill(vertices[corner[0]].Position, vertices[corner[1]].Position,
                          vertices[corner[2]].Position, pixel);
        }
        else
        {
            FillTriangle(target, area, vertices[corner[0]].Position, vertices[corner[1]].Position,
                         vertices[corner[2]].Position, pixel);
        }
    }
    // Begin and Resolve bracket the whole run, not each triangle. Resolve comes before the unlock,
    // while the target's pixels may still be accessed.
    if (smooth)
    {
        _samples.Resolve();
    }
    if (locked)
    {
        SDL_UnlockSurface(&target);
    }
}

void RendererBackend::KeepFrame()
{
    // Read before presenting: afterwards the back buffer's content is undefined.
    const int width = Width();
    const int height = Height();
    // The surface is reused while the output size stays the same. A resize frees it, so pointers
    // from KeptFrame do not outlive the change; if the new one cannot be made, KeptFrame returns
    // null.
    if (_kept == nullptr || _kept->w != width || _kept->h != height)
    {
        SDL_FreeSurface(_kept);
        _kept = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (_kept == nullptr)
        {
            Log::Error(std::string("SDL could not make a surface to read the frame into: ") + SDL_GetError());
            return;
        }
    }
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, _kept->pixels, _kept->pitch) != 0)
    {
        Log::Error(std::string("SDL could not read the frame back: ") + SDL_GetError());
    }
}

void RendererBackend::Finish()
{
    // Only an off-screen backend has `_surface` set. It has nothing to present, but queued draws
    // must still reach the pixels before anyone reads them.
    if (_surface != nullptr)
    {
        SDL_RenderFlush(_renderer);
    }
    else
    {
        // With a window surface the pixels are already in memory, so only a GPU frame is copied
        // back.
        if (_keepFrames && _window == nullptr)
        {
            KeepFrame();
        }
        // On a window's surface SDL's software renderer shows that surface in the window.
        SDL_RenderPresent(_renderer);
    }
}

} // namespace Engine::Render
