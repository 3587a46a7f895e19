// The game's window on SDL: a resizable, high-DPI aware portrait window with a
// vsynced renderer, and the event pump that feeds Engine::Input between frames.
// Screen positions handed to Input are drawable pixels with the origin bottom-left,
// matching the renderer's output and Application::ScreenWidth/Height. One Window per
// process; it owns SDL's video subsystem while it lives.
#pragma once

#include "Engine/Render/Renderer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Engine
{
class Input;
}

namespace Engine::Platform
{

struct WindowSettings
{
    std::string Title = "Latte Line";
    int Width = 540; // logical pixels
    int Height = 960;
    bool Vsync = true;
};

class Window
{
public:
    // Why no window can open here ("no display: ..."), or empty when one may. Cheap: looks
    // at the environment only.
    static std::string WhyNoDisplay();
    // Opens the window; nullptr and a reason in `failure` when SDL cannot.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& failure);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Feeds every pending event to `input`; false once the window was closed or Ctrl+Q pressed.
    bool PumpEvents(Input& input);
    // Sleeps what is left of a frame at `framesPerSecond` (vsync paces on its own when it
    // works) and returns the seconds since the last call.
    float WaitForNextFrame(int framesPerSecond);

    Render::Renderer& GetRenderer() { return *_renderer; }
    // Refresh rate of the display the window is on, in hertz (60 when SDL does not know).
    int DisplayRefreshRate() const;
    // Drawable size in pixels (larger than the logical size on a high-DPI display).
    int PixelWidth() const;
    int PixelHeight() const;

private:
    explicit Window(void* window);
    glm::vec2 ToScreen(int x, int y) const;
    int FingerSlot(std::int64_t fingerId, bool claim);

    void* _window; // SDL_Window
    std::unique_ptr<Render::Renderer> _renderer;
    std::array<std::int64_t, 10> _fingers{}; // SDL finger ids by touch index; 0 is a free slot
    std::uint64_t _lastFrameTicks = 0;
    bool _restartFrameClock = false; // the window was hidden since the last frame
};

} // namespace Engine::Platform
