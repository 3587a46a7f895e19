#include "Engine/Platform/Window.h"

#include "Engine/Input/Input.h"
#include "Engine/Log/Log.h"
#include "Engine/Platform/BrowserPage.h"
#include "Engine/Render/RenderDevice.h"
#include "Engine/Render/SdlLog.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace Engine::Platform
{

namespace
{
SDL_Window* Native(void* window)
{
    return static_cast<SDL_Window*>(window);
}

bool HasEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

Key ToKey(SDL_Keycode key)
{
    switch (key)
    {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
        return Key::Return;
    case SDLK_F1:
        return Key::F1;
    case SDLK_q:
        return Key::Q;
    case SDLK_a:
        return Key::A;
    case SDLK_s:
        return Key::S;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RCTRL:
        return Key::RightControl;
    default:
        return Key::None;
    }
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

// LATTE_RENDERER picks the window's device by hand: "gpu" keeps the accelerated device even on a
// software GL driver, "software" never tries one, "probe" always asks the GL driver what it is.
// Anything else (or nothing): decide here.
std::string_view DeviceChoice()
{
    const char* choice = SDL_getenv("LATTE_RENDERER");
    return choice != nullptr ? std::string_view(choice) : std::string_view();
}

// The accelerated device where there is a GPU to draw on, else the software one into the
// window's own pixels. Throws InvalidOperationException when SDL gives the window neither.
std::unique_ptr<Render::RenderDevice> ChooseDevice(SDL_Window* window, bool vsync)
{
    const Render::NativeWindow native{window};
    const std::string_view choice = DeviceChoice();
    const bool noGpu = choice != "gpu" && choice != "software" && choice != "probe" && NoGpuDevice();
    if (noGpu)
    {
        Log::Info("renderer: no GPU device here (no /dev/dri render node), so GL would rasterise on the CPU");
    }
    std::unique_ptr<Render::RenderDevice> device;
    if (choice != "software" && !noGpu)
    {
        device = Render::CreateAcceleratedDevice(native, vsync);
        if (device != nullptr && choice != "gpu" && IsSoftwareGl(device->DriverName()))
        {
            Log::Info("renderer: the GL driver (" + device->DriverName() +
                      ") rasterises on the CPU; drawing into the window's surface instead");
            device.reset();
        }
    }
    if (device == nullptr)
    {
        device = Render::CreateWindowSurfaceDevice(native);
    }
    Log::Info("renderer: " + device->Describe());
    return device;
}

int ToPointerButton(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}
} // namespace

std::string Window::WhyNoDisplay()
{
    // In a browser the page's canvas is the display.
    if (!BrowserPage::InBrowser() && !HasEnvironment("DISPLAY") && !HasEnvironment("WAYLAND_DISPLAY"))
    {
        return "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    }
    return {};
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& failure)
{
    failure = WhyNoDisplay();
    if (!failure.empty())
    {
        return nullptr;
    }
    Render::RouteSdlLogToEngineLog();
    // X11 first when it is there: the Wayland client library complains on stderr when
    // XDG_RUNTIME_DIR is missing, and SDL would try it first on some setups.
    if (!BrowserPage::InBrowser())
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, HasEnvironment("DISPLAY") ? "x11" : "wayland");
    }
    // Touches arrive as touches; no synthetic mouse clicks on top of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        failure = std::string("SDL cannot open video: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.Width, settings.Height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr)
    {
        failure = std::string("SDL cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<Window> result(new Window(window));
    try
    {
        result->_renderer = std::make_unique<Render::Renderer>(ChooseDevice(window, settings.Vsync));
    }
    catch (const std::exception& error)
    {
        failure = error.what();
        return nullptr;
    }
    return result;
}

Window::Window(void* window) : _window(window)
{
    _lastFrameTicks = SDL_GetPerformanceCounter();
}

Window::~Window()
{
    _renderer.reset();
    SDL_DestroyWindow(Native(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::DisplayRefreshRate() const
{
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(Native(_window));
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
    {
        return 60;
    }
    return mode.refresh_rate;
}

int Window::PixelWidth() const
{
    return _renderer->Width();
}

int Window::PixelHeight() const
{
    return _renderer->Height();
}

glm::vec2 Window::ToScreen(int x, int y) const
{
    // Events come in window points; the screen is drawable pixels, origin bottom-left.
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(Native(_window), &windowWidth, &windowHeight);
    const float scaleX = static_cast<float>(PixelWidth()) / static_cast<float>(std::max(windowWidth, 1));
    const float scaleY = static_cast<float>(PixelHeight()) / static_cast<float>(std::max(windowHeight, 1));
    return {static_cast<float>(x) * scaleX,
            static_cast<float>(PixelHeight()) - static_cast<float>(y) * scaleY};
}

int Window::FingerSlot(std::int64_t fingerId, bool claim)
{
    // Slot 0 means free, so ids are stored one up (SDL finger ids may be 0).
    const std::int64_t stored = fingerId + 1;
    for (std::size_t i = 0; i < _fingers.size(); ++i)
    {
        if (_fingers[i] == stored)
        {
            return static_cast<int>(i);
        }
    }
    if (!claim)
    {
        return -1;
    }
    for (std::size_t i = 0; i < _fingers.size(); ++i)
    {
        if (_fingers[i] == 0)
        {
            _fingers[i] = stored;
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Window::PumpEvents(Input& input)
{
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        switch (event.type)
        {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            {
                open = false;
            }
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                     event.window.event == SDL_WINDOWEVENT_HIDDEN ||
                     event.window.event == SDL_WINDOWEVENT_MINIMIZED)
            {
                input.FocusLost();
            }
            // A hidden window (a hidden browser page, a minimised window) plays no time: the
            // frame after it is shown again starts the clock afresh.
            if (event.window.event == SDL_WINDOWEVENT_HIDDEN ||
                event.window.event == SDL_WINDOWEVENT_MINIMIZED)
            {
                _restartFrameClock = true;
            }
            // What the window shows after a resize or being shown again is drawn whole, not only
            // where the game's frame changed: a window's new pixels hold nothing of the last frame.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED)
            {
                _renderer->Device().RedrawWhole();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            input.FocusLost();
            _restartFrameClock = true;
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) != 0)
            {
                open = false;
            }
            if (const Key key = ToKey(event.key.keysym.sym); key != Key::None && event.key.repeat == 0)
            {
                input.KeyPressed(key);
            }
            break;
        case SDL_KEYUP:
            if (const Key key = ToKey(event.key.keysym.sym); key != Key::None)
            {
                input.KeyReleased(key);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
            {
                input.PointerMoved(ToScreen(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID)
            {
                const int button = ToPointerButton(event.button.button);
                const glm::vec2 position = ToScreen(event.button.x, event.button.y);
                if (button >= 0 && event.type == SDL_MOUSEBUTTONDOWN)
                {
                    input.PointerPressed(button, position);
                }
                else if (button >= 0)
                {
                    input.PointerReleased(button, position);
                }
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            const bool down = event.type == SDL_FINGERDOWN;
            const int slot = FingerSlot(event.tfinger.fingerId, down);
            if (slot < 0)
            {
                break;
            }
            // Finger coordinates are 0..1 of the window, y down.
            const glm::vec2 position{event.tfinger.x * static_cast<float>(PixelWidth()),
                                     (1.0f - event.tfinger.y) * static_cast<float>(PixelHeight())};
            const TouchPhase phase =
                down ? TouchPhase::Began
                     : (event.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved);
            input.TouchChanged(slot, position, phase);
            // Touch i also reads as pointer button i, as the touch controller expects.
            if (slot < Input::PointerButtonCount)
            {
                if (down)
                {
                    input.PointerPressed(slot, position);
                }
                else if (event.type == SDL_FINGERUP)
                {
                    input.PointerReleased(slot, position);
                }
                else
                {
                    input.PointerMoved(position);
                }
            }
            if (event.type == SDL_FINGERUP)
            {
                _fingers[static_cast<std::size_t>(slot)] = 0;
            }
            break;
        }
        default:
            break;
        }
    }
    return open;
}

float Window::WaitForNextFrame(int framesPerSecond)
{
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    if (_restartFrameClock)
    {
        _restartFrameClock = false;
        _lastFrameTicks = SDL_GetPerformanceCounter();
        return 0.0f;
    }
    // In a browser the page's animation frames pace the game; sleeping would only block the page.
    if (framesPerSecond > 0 && !BrowserPage::InBrowser())
    {
        const double frame = 1.0 / static_cast<double>(framesPerSecond);
        double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - _lastFrameTicks) / frequency;
        if (elapsed < frame)
        {
            SDL_Delay(static_cast<Uint32>((frame - elapsed) * 1000.0));
        }
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - _lastFrameTicks) / frequency;
    _lastFrameTicks = now;
    // A long stall (a dragged window, a debugger) is not a long frame of game time.
    return static_cast<float>(std::min(seconds, 0.1));
}

} // namespace Engine::Platform
