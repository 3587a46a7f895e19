// The window's translation of SDL's events into the game's input: keys, the mouse, fingers,
// focus and quitting. Events are pushed into SDL's queue as the platform would deliver them and
// read back through Input after the frame starts. Needs a display (ctest runs it under Xvfb).
#include "Engine/Platform/Window.h"
#include "Engine/Input/Input.h"
#include "Support/RenderFixture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class WindowTest : public Testing::RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        if (const std::string why = Engine::Platform::Window::WhyNoDisplay(); !why.empty())
        {
            GTEST_SKIP() << why;
        }
        Engine::Platform::WindowSettings settings;
        settings.Width = 270;
        settings.Height = 480;
        settings.Vsync = false;
        std::string failure;
        _window = Engine::Platform::Window::Open(settings, failure);
        ASSERT_NE(_window, nullptr) << failure;
        // Whatever the display sent on opening (exposure, focus) is not part of the cases.
        _window->PumpEvents(_input);
        _input.BeginFrame();
        _input.BeginFrame();
    }

    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    static SDL_Event WindowEvent(Uint8 what)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return event;
    }

    static SDL_Event Keyboard(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        return event;
    }

    static SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        event.button.which = which;
        return event;
    }

    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }

    // Delivers what was pushed and starts the frame that sees it; false once the window closes.
    bool Frame()
    {
        const bool open = _window->PumpEvents(_input);
        _input.BeginFrame();
        return open;
    }

    // Window points (y down) as the screen's drawable pixels (origin bottom-left).
    glm::vec2 Screen(float x, float y) const
    {
        const float scale = static_cast<float>(_window->PixelWidth()) / 270.0f;
        return {x * scale, static_cast<float>(_window->PixelHeight()) - y * scale};
    }

    std::unique_ptr<Engine::Platform::Window> _window;
    Engine::Input _input;
};

TEST_F(WindowTest, FocusLostHiddenMinimisedAndTheBackgroundEachLoseThePlayersAttention)
{
    const struct
    {
        const char* Name;
        SDL_Event Event;
        bool LosesAttention;
    } cases[] = {
        {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true},
        {"hidden", WindowEvent(SDL_WINDOWEVENT_HIDDEN), true},
        {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
        {"will enter background", SDL_Event{SDL_APP_WILLENTERBACKGROUND}, true},
        {"did enter background", SDL_Event{SDL_APP_DIDENTERBACKGROUND}, true},
        {"moved", WindowEvent(SDL_WINDOWEVENT_MOVED), false},
        {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false},
    };
    for (const auto& c : cases)
    {
        Push(c.Event);
        EXPECT_TRUE(Frame()) << c.Name;
        EXPECT_EQ(_input.FocusLostThisFrame(), c.LosesAttention) << c.Name;
        // It is news for one frame only.
        EXPECT_TRUE(Frame());
        EXPECT_FALSE(_input.FocusLostThisFrame()) << c.Name;
    }
}

TEST_F(WindowTest, QuitCloseAndCtrlQEndThePlayButOtherKeysDoNot)
{
    Push(Keyboard(SDL_KEYDOWN, SDLK_q));
    EXPECT_TRUE(Frame()) << "q alone is a key like any other";
    EXPECT_TRUE(_input.GetKeyDown(Engine::Key::Q));

    Push(Keyboard(SDL_KEYDOWN, SDLK_q, KMOD_LCTRL));
    EXPECT_FALSE(Frame());
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_FALSE(Frame());
    Push(SDL_Event{SDL_QUIT});
    EXPECT_FALSE(Frame());
}

TEST_F(WindowTest, KeysGoDownOnceAndComeUpAndUnknownKeysAreIgnored)
{
    Push(Keyboard(SDL_KEYDOWN, SDLK_F1));
    SDL_Event repeat = Keyboard(SDL_KEYDOWN, SDLK_F1);
    repeat.key.repeat = 1;
    Push(repeat);
    Push(Keyboard(SDL_KEYDOWN, SDLK_z));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(_input.GetKeyDown(Engine::Key::F1));
    EXPECT_TRUE(_input.GetKey(Engine::Key::F1));

    ASSERT_TRUE(Frame());
    EXPECT_FALSE(_input.GetKeyDown(Engine::Key::F1)) << "a held key's repeats are not new presses";
    EXPECT_TRUE(_input.GetKey(Engine::Key::F1));

    Push(Keyboard(SDL_KEYUP, SDLK_F1));
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(_input.GetKey(Engine::Key::F1));
}

TEST_F(WindowTest, MouseButtonsArePointerButtonsAtScreenPixelsAndTouchMiceAreLeftToTheFingers)
{
    Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 40));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(_input.GetMouseButtonDown(1));
    EXPECT_FALSE(_input.GetMouseButton(0));
    EXPECT_FLOAT_EQ(_input.MousePosition().x, Screen(100, 40).x);
    EXPECT_FLOAT_EQ(_input.MousePosition().y, Screen(100, 40).y);

    Push(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 40));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(_input.GetMouseButtonUp(1));

    // SDL also reports a finger as a mouse; the finger's own events are the ones the game reads.
    Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID));
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(_input.GetMouseButton(0));
}

TEST_F(WindowTest, AFingerIsATouchAndThePointerButtonOfItsSlotFromDownToUp)
{
    // Finger coordinates are fractions of the window, y down.
    Push(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
    ASSERT_TRUE(Frame());
    ASSERT_EQ(_input.TouchCount(), 1);
    const glm::vec2 expected{0.25f * static_cast<float>(_window->PixelWidth()),
                             0.25f * static_cast<float>(_window->PixelHeight())};
    EXPECT_EQ(_input.GetTouch(0).Phase, Engine::TouchPhase::Began);
    EXPECT_FLOAT_EQ(_input.GetTouch(0).Position.x, expected.x);
    EXPECT_FLOAT_EQ(_input.GetTouch(0).Position.y, expected.y);
    EXPECT_TRUE(_input.GetMouseButtonDown(0));

    Push(Finger(SDL_FINGERUP, 77, 0.25f, 0.75f));
    ASSERT_TRUE(Frame());
    ASSERT_EQ(_input.TouchCount(), 1);
    EXPECT_EQ(_input.GetTouch(0).Phase, Engine::TouchPhase::Ended);
    EXPECT_TRUE(_input.GetMouseButtonUp(0));

    // The slot is free again: the next finger takes it.
    Push(Finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(_input.GetMouseButtonDown(0));
}

} // namespace
