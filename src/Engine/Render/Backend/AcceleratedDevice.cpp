// The accelerated device: SDL's GPU renderer on a window (OpenGL on the desktop, WebGL in a
// browser), multisampled where the driver offers it. For tests and captures it can copy each
// finished frame back into memory before showing it.
#include "Engine/Render/Backend/SdlDevice.h"
#include "Engine/Render/SdlLog.h"

#include "Engine/Log/Log.h"

#include <string>
#include <string_view>

namespace Engine::Render
{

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

class AcceleratedDevice final : public SdlDevice
{
public:
    // Takes ownership of `renderer`.
    explicit AcceleratedDevice(SDL_Renderer* renderer) : SdlDevice(renderer), _driver(GlDriverName(renderer))
    {
        if (!_driver.empty())
        {
            SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &_samples);
        }
    }
    ~AcceleratedDevice() override
    {
        Shutdown();
        SDL_FreeSurface(_kept);
    }

    bool DrawsInMemory() const override { return false; }
    std::string DriverName() const override { return _driver; }
    std::string Describe() const override
    {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(Native(), &info);
        return std::string(info.name) + (_driver.empty() ? "" : " on " + _driver) +
               (_samples > 1 ? ", " + std::to_string(_samples) + " samples a pixel" : "");
    }

    void EndFrame() override
    {
        if (_keepFrames)
        {
            KeepFrame();
        }
        SDL_RenderPresent(Native());
    }

    void KeepFrames(bool keep) override { _keepFrames = keep; }

protected:
    SDL_Surface* ReadableFrame() const override { return _kept; }

private:
    void KeepFrame()
    {
        // Read before presenting: afterwards the back buffer's content is undefined.
        const int width = Width();
        const int height = Height();
        if (_kept == nullptr || _kept->w != width || _kept->h != height)
        {
            SDL_FreeSurface(_kept);
            _kept = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (_kept == nullptr)
            {
                Log::Error(SdlError("SDL could not make a surface to read the frame into"));
                return;
            }
        }
        if (SDL_RenderReadPixels(Native(), nullptr, SDL_PIXELFORMAT_ARGB8888, _kept->pixels, _kept->pitch) !=
            0)
        {
            Log::Error(SdlError("SDL could not read the frame back"));
        }
    }

    std::string _driver;
    int _samples = 0;
    bool _keepFrames = false;
    SDL_Surface* _kept = nullptr; // the last frame read back, while frames are kept
};

} // namespace

std::unique_ptr<RenderDevice> CreateAcceleratedDevice(NativeWindow window, bool vsync)
{
    RouteSdlLogToEngineLog();
    auto* native = static_cast<SDL_Window*>(window.Handle);
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // Smooth edges where the driver multisamples; without it, the plain framebuffer.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    SDL_Renderer* renderer = SDL_CreateRenderer(native, -1, flags);
    if (renderer == nullptr)
    {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        renderer = SDL_CreateRenderer(native, -1, flags);
    }
    if (renderer == nullptr)
    {
        Log::Info(SdlError("renderer: no accelerated renderer for the window"));
        return nullptr;
    }
    return std::make_unique<AcceleratedDevice>(renderer);
}

} // namespace Engine::Render
