// The player's pointer, touches and keys as the game reads them each frame. One Input
// lives in the Application (Application::Current().GetInput()); a platform window or a
// scripted source feeds it events between frames, and the frame driver calls BeginFrame
// before the frame's updates so "down/up this frame" hold for exactly one frame.
// Positions are screen pixels with the origin at the bottom-left, y up.
#pragma once

#include "Engine/Core/Math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine
{

enum class TouchPhase : std::uint8_t
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled,
};

struct Touch
{
    int FingerId = 0;
    glm::vec2 Position{0.0f}; // screen pixels, origin bottom-left
    TouchPhase Phase = TouchPhase::Began;
};

// Keys the game and the engine use; extend as needed.
enum class Key : std::uint16_t
{
    None,
    Escape,
    Space,
    Return,
    F1,
    Q,
    A,
    S,
    LeftControl,
    RightControl,
};

class UiRaycaster;

class Input
{
public:
    static constexpr int PointerButtonCount = 3; // left, right, middle

    // --- what game code reads ---
    bool GetMouseButtonDown(int button) const; // went down since the last frame
    bool GetMouseButton(int button) const;     // held now
    bool GetMouseButtonUp(int button) const;   // went up since the last frame
    glm::vec2 MousePosition() const;           // screen pixels

    int TouchCount() const;
    // The touch at `index` (0..TouchCount()-1) in this frame; throws ArgumentOutOfRangeException otherwise.
    const Touch& GetTouch(int index) const;
    bool MultiTouchEnabled() const;
    void SetMultiTouchEnabled(bool enabled);

    bool GetKeyDown(Key key) const; // went down since the last frame
    bool GetKey(Key key) const;     // held now
    // The window lost the player's attention since the last frame: focus lost, hidden,
    // minimised, or the app sent to the background (a hidden browser page arrives as one of these).
    bool FocusLostThisFrame() const { return _focusLost; }

    // --- what a platform window or a scripted source calls between frames ---
    void PointerMoved(const glm::vec2& position);
    void PointerPressed(int button, const glm::vec2& position);
    void PointerReleased(int button, const glm::vec2& position);
    void TouchChanged(int fingerId, const glm::vec2& position, TouchPhase phase);
    void KeyPressed(Key key);
    void KeyReleased(Key key);
    void FocusLost();

    // Called by the frame driver at the start of each frame: events fed since the last
    // frame become this frame's state; ended touches of the last frame are dropped.
    void BeginFrame();

private:
    friend class UiRaycaster;
    static constexpr std::size_t KeyCount = static_cast<std::size_t>(Key::RightControl) + 1;

    struct ButtonState
    {
        bool Held = false;
        bool Down = false; // this frame
        bool Up = false;   // this frame
        bool PendingDown = false;
        bool PendingUp = false;
    };
    static void Advance(ButtonState& state);
    static std::size_t IndexOf(Key key);

    std::array<ButtonState, PointerButtonCount> _buttons{};
    std::array<ButtonState, KeyCount> _keys{};
    glm::vec2 _pointer{0.0f};
    std::vector<Touch> _touches;         // this frame
    std::vector<Touch> _pendingTouches;  // fed since the last frame, in order
    std::vector<Touch> _deferredTouches; // ends held back a frame behind their begin
    bool _multiTouch = false;
    UiRaycaster* _uiRaycaster = nullptr; // see UiRaycaster::Current
    bool _focusLost = false;
    bool _pendingFocusLost = false;
};

} // namespace Engine
