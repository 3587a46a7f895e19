// The software device: SDL's software renderer drawing into a surface in memory, either one of
// its own (off screen, for screenshots and tests) or the window's (shown through SDL's plain
// framebuffer), with our span fill for the flat-shaded world and a plain fill for the clear. Each
// frame is drawn again only where it changed.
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

    // The frame's lists are kept until it ends; then only the tiles where it changed since the
    // last frame are cleared and drawn again (FrameDamage.h). Lists drawn outside a frame are
    // drawn at once, and the frame after is drawn whole.
    void BeginFrame(const glm::vec4& clearColor) override
    {
        SDL_Surface* target = Frame();
        if (target == nullptr || target->format->BytesPerPixel != 4)
        {
            _framing = false;
            _damage.Invalidate();
            SdlDevice::BeginFrame(clearColor);
            return;
        }
        const glm::u8vec4 bytes(glm::clamp(clearColor, 0.0f, 1.0f) * 255.0f + 0.5f);
        _clearPixel = SDL_MapRGBA(target->format, bytes.r, bytes.g, bytes.b, 255);
        if (target != _target)
        {
            _damage.Invalidate(); // a new surface (the window's, after a resize) holds nothing yet
            _target = target;
        }
        _framing = true;
        _record.Clear();
        _damage.Begin(target->w, target->h, _clearPixel);
    }

    void Draw(const DrawList& list) override
    {
        if (!_framing)
        {
            _damage.Invalidate();
            SdlDevice::Draw(list);
            return;
        }
        Record(list, _record, _damage);
    }

    void EndFrame() override
    {
        if (_framing)
        {
            _framing = false;
            if (SDL_Surface* now = Frame(); now != _target)
            {
                // The window's surface went while the frame was recorded: the frame is drawn
                // whole into the new one.
                _damage.Invalidate();
                _target = now;
            }
            _damage.Finish();
            if (SpanTarget() != nullptr)
            {
                Clear();
                DrawDamaged(_record, _damage);
            }
        }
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

    void RedrawWhole() override { _damage.Invalidate(); }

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

    // Clears what the frame draws again. SDL's own clear of a surface costs several times a
    // plain fill of its rows.
    void Clear()
    {
        if (!_damage.Any())
        {
            return;
        }
        SDL_RenderSetClipRect(Native(), nullptr);
        SDL_RenderFlush(Native());
        const bool locked = SDL_MUSTLOCK(_target) && SDL_LockSurface(_target) == 0;
        auto* rows = static_cast<std::uint8_t*>(_target->pixels);
        const auto clear = [&](const SDL_Rect& part)
        {
            for (int y = part.y; y < part.y + part.h; ++y)
            {
                auto* line =
                    reinterpret_cast<Uint32*>(rows + static_cast<std::ptrdiff_t>(y) * _target->pitch);
                std::fill(line + part.x, line + part.x + part.w, _clearPixel);
            }
        };
        const SDL_Rect all{0, 0, _target->w, _target->h};
        if (_damage.Whole())
        {
            clear(all);
        }
        else
        {
            _damage.ForEachDirty(all, clear);
        }
        if (locked)
        {
            SDL_UnlockSurface(_target);
        }
    }

    SDL_Surface* _surface = nullptr; // owned, off screen
    SDL_Window* _window = nullptr;   // drawing into its surface
    FrameDamage _damage;
    DrawList _record;               // the frame's lists, until it ends
    bool _framing = false;          // between BeginFrame and EndFrame, recording
    SDL_Surface* _target = nullptr; // the frame's surface, whose pixels the signatures describe
    Uint32 _clearPixel = 0;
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
