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
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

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
    return std::unique_ptr<Renderer>(
        new Renderer(std::make_unique<RendererBackend>(renderer, surface, true)));
}

namespace
{
constexpr unsigned GlRendererName = 0x1F01; // GL_RENDERER

// The GL driver's own name for what draws ("llvmpipe (LLVM 15.0.6, 256 bits)", "ANGLE (Google,
// Vulkan (SwiftShader Device ...))"), or empty when the renderer is not a GL one.
std::string GlDriverName(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).substr(0, 6) != "opengl")
    {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(GlRendererName) : nullptr;
    return name != nullptr ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

// A GL driver that rasterises on the CPU itself: drawing through it costs its worker threads
// several times what our own fill into the window's surface does.
bool IsSoftwareGl(const std::string& driver)
{
    std::string lower = driver;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast"})
    {
        if (lower.find(software) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

// On Linux a GPU is reached through a DRM render node (/dev/dri/renderD*) or NVIDIA's own device
// files; with neither, any GL driver there is can only rasterise on the CPU, and finding out its
// name would cost loading it (about 100 ms for llvmpipe). Elsewhere: unknown, so ask the driver.
bool NoGpuDevice()
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
    std::error_code error;
    if (std::filesystem::exists("/dev/nvidia0", error))
    {
        return false;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    {
        if (entry.path().filename().string().rfind("renderD", 0) == 0)
        {
            return false;
        }
    }
    return true;
#else
    return false;
#endif
}

// LATTE_RENDERER picks the window's device by hand: "gpu" keeps SDL's accelerated renderer even
// on a software GL driver, "software" never tries one, "probe" always asks the GL driver what it
// is. Anything else (or nothing): decide here.
std::string_view DeviceChoice()
{
    const char* choice = SDL_getenv("LATTE_RENDERER");
    return choice != nullptr ? std::string_view(choice) : std::string_view();
}
} // namespace

std::unique_ptr<Renderer> Renderer::CreateForWindow(void* sdlWindow, bool vsync)
{
    RouteSdlLogToEngineLog();
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    const std::string_view choice = DeviceChoice();
    SDL_Renderer* renderer = nullptr;
    const bool noGpu = choice != "gpu" && choice != "software" && choice != "probe" && NoGpuDevice();
    if (noGpu)
    {
        Log::Info("renderer: no GPU device here (no /dev/dri render node), so GL would rasterise on the CPU");
    }
    if (choice != "software" && !noGpu)
    {
        const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        // Smooth edges where the driver multisamples; without it, the plain framebuffer.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
        renderer = SDL_CreateRenderer(window, -1, flags);
        if (renderer == nullptr)
        {
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
            renderer = SDL_CreateRenderer(window, -1, flags);
        }
        const std::string driver = renderer != nullptr ? GlDriverName(renderer) : std::string();
        if (renderer != nullptr && choice != "gpu" && IsSoftwareGl(driver))
        {
            Log::Info("renderer: the GL driver (" + driver +
                      ") rasterises on the CPU; drawing into the window's surface instead");
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    if (renderer != nullptr)
    {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        const std::string driver = GlDriverName(renderer);
        int samples = 0;
        if (!driver.empty())
        {
            SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
        }
        Log::Info(std::string("renderer: ") + info.name + (driver.empty() ? "" : " on " + driver) +
                  (samples > 1 ? ", " + std::to_string(samples) + " samples a pixel" : ""));
        return std::unique_ptr<Renderer>(new Renderer(std::make_unique<RendererBackend>(renderer, nullptr)));
    }
    // Our own fill into the window's pixels, shown through SDL's plain framebuffer: SDL would
    // otherwise stream that framebuffer through a GL texture, which is the cost avoided here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr)
    {
        throw InvalidOperationException(std::string("SDL could not make a renderer for the window: ") +
                                        SDL_GetError());
    }
    Log::Info("renderer: software, into the window's surface");
    return std::unique_ptr<Renderer>(new Renderer(std::make_unique<RendererBackend>(renderer, window)));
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

bool Renderer::DrawsInMemory() const
{
    return _backend->Surface() != nullptr;
}

void Renderer::KeepFramesForReadBack(bool keep)
{
    _backend->KeepFrames(keep);
}

namespace
{
SDL_Surface* ReadableFrame(const RendererBackend& backend, const char* what)
{
    SDL_Surface* surface = backend.Surface() != nullptr ? backend.Surface() : backend.KeptFrame();
    if (surface == nullptr)
    {
        throw InvalidOperationException(
            std::string(what) + " needs a frame in memory; on a GPU call KeepFramesForReadBack first");
    }
    return surface;
}
} // namespace

glm::u8vec4 Renderer::ReadPixel(int x, int y) const
{
    SDL_Surface* surface = ReadableFrame(*_backend, "ReadPixel");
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
    SDL_Surface* surface = ReadableFrame(*_backend, "SavePng");
    if (IMG_SavePNG(surface, file.string().c_str()) != 0)
    {
        Log::Error("could not write " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

} // namespace Engine::Render
