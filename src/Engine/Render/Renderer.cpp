#include "Engine/Render/Renderer.h"
#include "Engine/Render/SdlLog.h"

#include "Engine/Core/Context.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"
#include "Engine/Render/Backend/RendererBackend.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>

namespace Engine::Render
{

namespace
{
// Shown where no camera is: a dark roast brown, not a black void.
constexpr glm::vec4 NoCameraBackground{0.12f, 0.09f, 0.07f, 1.0f};
} // namespace

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        throw ArgumentException("an off-screen renderer needs a positive size, not " + std::to_string(width) +
                                "x" + std::to_string(height));
    }
    RouteSdlLogToEngineLog();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
    {
        throw InvalidOperationException(std::string("SDL could not make an off-screen surface: ") +
                                        SDL_GetError());
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr)
    {
        SDL_FreeSurface(surface);
        throw InvalidOperationException(std::string("SDL could not make a software renderer: ") +
                                        SDL_GetError());
    }
    return std::unique_ptr<Renderer>(new Renderer(std::make_unique<RendererBackend>(renderer, surface)));
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(void* sdlWindow, bool vsync)
{
    RouteSdlLogToEngineLog();
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (renderer == nullptr)
    {
        // No accelerated driver (a virtual display, say): SDL's software one always works.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr)
    {
        throw InvalidOperationException(std::string("SDL could not make a renderer for the window: ") +
                                        SDL_GetError());
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    Log::Info(std::string("renderer: ") + info.name);
    return std::unique_ptr<Renderer>(new Renderer(std::make_unique<RendererBackend>(renderer, nullptr)));
}

Renderer::Renderer(std::unique_ptr<RendererBackend> backend) : _backend(std::move(backend))
{
    _sources.reserve(16);
}

Renderer::~Renderer() = default;

int Renderer::Width() const
{
    return _backend->Width();
}

int Renderer::Height() const
{
    return _backend->Height();
}

int Renderer::CachedTextureCount() const
{
    return _backend->CachedTextureCount();
}

void Renderer::AddOverlay(CanvasDrawSource* overlay)
{
    if (std::find(_overlays.begin(), _overlays.end(), overlay) == _overlays.end())
    {
        _overlays.push_back(overlay);
    }
}

void Renderer::RemoveOverlay(CanvasDrawSource* overlay)
{
    _overlays.erase(std::remove(_overlays.begin(), _overlays.end(), overlay), _overlays.end());
}

void Renderer::Clear(const glm::vec4& color)
{
    _backend->Clear(color);
}

void Renderer::Draw(const DrawList& list)
{
    _backend->Draw(list);
}

void Renderer::Finish()
{
    _backend->Finish();
}

void Renderer::RenderFrame()
{
    RendererBackend::ForgetDestroyedTextures();
    const int width = Width();
    const int height = Height();
    RenderView view;
    view.Width = width;
    view.Height = height;
    if (Context::HasCurrent())
    {
        auto& application = Context::Current();
        if (application.ScreenWidth() != width || application.ScreenHeight() != height)
        {
            application.SetScreenSize(width, height);
        }
    }

    const Camera* camera = Context::HasCurrent() ? Camera::Main() : nullptr;
    _backend->Clear(camera != nullptr ? camera->BackgroundColor() : NoCameraBackground);
    if (camera != nullptr)
    {
        view.WorldToClip = camera->WorldToClipMatrix();
        _world.Build(*camera, width, height, _list);
        _backend->Draw(_list);
    }
    DrawCanvases(true, view);
    DrawCanvases(false, view);
    for (CanvasDrawSource* overlay : _overlays)
    {
        _list.Clear();
        overlay->BuildDrawList(_list, view);
        _backend->Draw(_list);
    }
    _backend->Finish();
}

void Renderer::DrawCanvases(bool worldSpace, const RenderView& view)
{
    _sources.clear();
    for (CanvasDrawSource* source : CanvasDrawSource::Registered())
    {
        if (source->IsWorldSpace() == worldSpace)
        {
            _sources.push_back(source);
        }
    }
    // Insertion sort: stable, allocation-free, and there are only a handful of canvases.
    for (std::size_t i = 1; i < _sources.size(); ++i)
    {
        CanvasDrawSource* source = _sources[i];
        std::size_t j = i;
        for (; j > 0 && _sources[j - 1]->SortOrder() > source->SortOrder(); --j)
        {
            _sources[j] = _sources[j - 1];
        }
        _sources[j] = source;
    }
    for (CanvasDrawSource* source : _sources)
    {
        _list.Clear();
        source->BuildDrawList(_list, view);
        _backend->Draw(_list);
    }
}

glm::u8vec4 Renderer::ReadPixel(int x, int y) const
{
    SDL_Surface* surface = _backend->Surface();
    if (surface == nullptr)
    {
        throw InvalidOperationException(
            "ReadPixel reads off-screen frames only; this renderer draws to a window");
    }
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h)
    {
        throw ArgumentOutOfRangeException("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                          ") lies outside the " + std::to_string(surface->w) + "x" +
                                          std::to_string(surface->h) + " frame");
    }
    const auto* row =
        static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    Uint32 pixel = 0;
    SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
    glm::u8vec4 color;
    SDL_GetRGBA(pixel, surface->format, &color.r, &color.g, &color.b, &color.a);
    return color;
}

bool Renderer::SavePng(const std::filesystem::path& file) const
{
    SDL_Surface* surface = _backend->Surface();
    if (surface == nullptr)
    {
        throw InvalidOperationException(
            "SavePng saves off-screen frames only; this renderer draws to a window");
    }
    if (IMG_SavePNG(surface, file.string().c_str()) != 0)
    {
        Log::Error("could not write " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

} // namespace Engine::Render
