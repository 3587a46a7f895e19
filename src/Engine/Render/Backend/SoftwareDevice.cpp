// The software device: SDL's software renderer drawing into a surface in memory, either one of
// its own (off screen, for screenshots and tests) or the window's (shown through SDL's plain
// framebuffer), with our span fill for the flat-shaded world and a plain fill for the clear.
#include "Engine/Render/Backend/SdlDevice.h"
#include "Engine/Render/SdlLog.h"

#include "Engine/Core/Exceptions.h"

#include <algorithm>
#include <string>

namespace Engine::Render
{

namespace
{

class SoftwareDevice final : public SdlDevice
{
public:
    // Off screen: takes ownership of `renderer` and of `surface`.
    SoftwareDevice(SDL_Renderer* renderer, SDL_Surface* surface) : SdlDevice(renderer), _surface(surface) {}
    // On a window's surface: takes ownership of `renderer`.
    SoftwareDevice(SDL_Renderer* renderer, SDL_Window* window) : SdlDevice(renderer), _window(window) {}
    ~SoftwareDevice() override
    {
        Shutdown();
        SDL_FreeSurface(_surface);
    }

    bool DrawsInMemory() const override { return true; }
    std::string Describe() const override
    {
        return _window != nullptr ? "software, into the window's surface" : "software, off screen";
    }

    void BeginFrame(const glm::vec4& clearColor) override
    {
        SDL_Surface* target = Frame();
        if (target == nullptr || target->format->BytesPerPixel != 4)
        {
            SdlDevice::BeginFrame(clearColor);
            return;
        }
        // SDL's own clear of a surface costs several times a plain fill of its rows.
        const glm::u8vec4 bytes(glm::clamp(clearColor, 0.0f, 1.0f) * 255.0f + 0.5f);
        SDL_RenderSetClipRect(Native(), nullptr);
        SDL_RenderFlush(Native());
        const bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
        const Uint32 pixel = SDL_MapRGBA(target->format, bytes.r, bytes.g, bytes.b, 255);
        auto* rows = static_cast<std::uint8_t*>(target->pixels);
        for (int y = 0; y < target->h; ++y)
        {
            auto* line = reinterpret_cast<Uint32*>(rows + static_cast<std::ptrdiff_t>(y) * target->pitch);
            std::fill(line, line + target->w, pixel);
        }
        if (locked)
        {
            SDL_UnlockSurface(target);
        }
    }

    void EndFrame() override
    {
        if (_window != nullptr)
        {
            // On a window's surface SDL's software renderer shows that surface in the window.
            SDL_RenderPresent(Native());
        }
        else
        {
            SDL_RenderFlush(Native());
        }
    }

    // The frame is always in memory.
    void KeepFrames(bool) override {}

protected:
    SDL_Surface* ReadableFrame() const override { return Frame(); }
    SDL_Surface* SpanTarget() const override
    {
        SDL_Surface* target = Frame();
        return target != nullptr && target->format->BytesPerPixel == 4 ? target : nullptr;
    }

private:
    // SDL hands back the same window surface until the window's size changes.
    SDL_Surface* Frame() const { return _window != nullptr ? SDL_GetWindowSurface(_window) : _surface; }

    SDL_Surface* _surface = nullptr; // owned, off screen
    SDL_Window* _window = nullptr;   // drawing into its surface
};

} // namespace

std::unique_ptr<RenderDevice> CreateOffscreenDevice(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        throw ArgumentException("an off-screen device needs a positive size, not " + std::to_string(width) +
                                "x" + std::to_string(height));
    }
    RouteSdlLogToEngineLog();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
    {
        throw InvalidOperationException(SdlError("SDL could not make an off-screen surface"));
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr)
    {
        SDL_FreeSurface(surface);
        throw InvalidOperationException(SdlError("SDL could not make a software renderer"));
    }
    return std::make_unique<SoftwareDevice>(renderer, surface);
}

std::unique_ptr<RenderDevice> CreateWindowSurfaceDevice(NativeWindow window)
{
    RouteSdlLogToEngineLog();
    auto* native = static_cast<SDL_Window*>(window.Handle);
    // Our own fill into the window's pixels, shown through SDL's plain framebuffer: SDL would
    // otherwise stream that framebuffer through a GL texture, which is the cost avoided here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer = SDL_CreateRenderer(native, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr)
    {
        throw InvalidOperationException(SdlError("SDL could not make a renderer for the window"));
    }
    return std::make_unique<SoftwareDevice>(renderer, native);
}

} // namespace Engine::Render
