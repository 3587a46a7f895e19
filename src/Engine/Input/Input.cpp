/*
 * Turns input events that arrive between frames into button, key and touch states that hold for a
 * whole frame. The event methods only mark or queue changes, except that the pointer position is
 * updated at once. BeginFrame then applies them, and the getters read the result. It must run once
 * a frame before game code asks, since Down and Up last until the next call.
 */
#include "Engine/Input/Input.h"

#include "Engine/Core/Exceptions.h"

#include <algorithm>
#include <string>

namespace Engine
{

namespace
{
bool IsValidButton(int button)
{
    return button >= 0 && button < Input::PointerButtonCount;
}
} // namespace

std::size_t Input::IndexOf(Key key)
{
    // Values past the end share the last slot instead of reading outside the array.
    return std::min(static_cast<std::size_t>(key), KeyCount - 1);
}

bool Input::GetMouseButtonDown(int button) const
{
    return IsValidButton(button) && _buttons[static_cast<std::size_t>(button)].Down;
}

bool Input::GetMouseButton(int button) const
{
    return IsValidButton(button) && _buttons[static_cast<std::size_t>(button)].Held;
}

bool Input::GetMouseButtonUp(int button) const
{
    return IsValidButton(button) && _buttons[static_cast<std::size_t>(button)].Up;
}

glm::vec2 Input::MousePosition() const
{
    return _pointer;
}

int Input::TouchCount() const
{
    return static_cast<int>(_touches.size());
}

const Touch& Input::GetTouch(int index) const
{
    if (index < 0 || index >= TouchCount())
    {
        throw ArgumentOutOfRangeException("Touch index " + std::to_string(index) + " is out of range: " +
                                          std::to_string(TouchCount()) + " touches this frame");
    }
    return _touches[static_cast<std::size_t>(index)];
}

bool Input::MultiTouchEnabled() const
{
    return _multiTouch;
}

void Input::SetMultiTouchEnabled(bool enabled)
{
    _multiTouch = enabled;
}

bool Input::GetKeyDown(Key key) const
{
    // None is tested first because IndexOf would still map it to a real slot.
    return key != Key::None && _keys[IndexOf(key)].Down;
}

bool Input::GetKey(Key key) const
{
    return key != Key::None && _keys[IndexOf(key)].Held;
}

void Input::PointerMoved(const glm::vec2& position)
{
    _pointer = position;
}

void Input::PointerPressed(int button, const glm::vec2& position)
{
    _pointer = position;
    if (IsValidButton(button))
    {
        _buttons[static_cast<std::size_t>(button)].PendingDown = true;
    }
}

void Input::PointerReleased(int button, const glm::vec2& position)
{
    _pointer = position;
    if (IsValidButton(button))
    {
        _buttons[static_cast<std::size_t>(button)].PendingUp = true;
    }
}

void Input::TouchChanged(int fingerId, const glm::vec2& position, TouchPhase phase)
{
    // Kept in arrival order, since one finger may move several times in a frame and the last
    // position must win.
    _pendingTouches.push_back({fingerId, position, phase});
}

void Input::KeyPressed(Key key)
{
    if (key != Key::None)
    {
        _keys[IndexOf(key)].PendingDown = true;
    }
}

void Input::KeyReleased(Key key)
{
    if (key != Key::None)
    {
        _keys[IndexOf(key)].PendingUp = true;
    }
}

// A press and a release fed between two frames both show: down this frame, up the next.
void Input::Advance(ButtonState& state)
{
    state.Down = false;
    state.Up = false;
    // With a press and release fed together, the first call sets Down and Held and returns with
    // PendingUp still set; the second clears Down, sets Up and ends Held.
    if (state.PendingDown && !state.Held)
    {
        state.Down = true;
        state.Held = true;
        state.PendingDown = false;
        return; // a release fed with it shows next frame, so the press is seen held once
    }
    // A press fed while already held, such as a key repeat, is dropped and gives no second Down.
    state.PendingDown = false;
    if (state.PendingUp && state.Held)
    {
        state.Up = true;
        state.Held = false;
    }
    // Cleared even when nothing was held, so a stray release can't end a later press.
    state.PendingUp = false;
}

void Input::FocusLost()
{
    _pendingFocusLost = true;
}

void Input::BeginFrame()
{
    _focusLost = _pendingFocusLost;
    _pendingFocusLost = false;
    for (ButtonState& button : _buttons)
    {
        Advance(button);
    }
    for (ButtonState& key : _keys)
    {
        Advance(key);
    }

    // Touches that ended or were cancelled last frame are gone; the rest stand still
    // unless an event moves them.
    std::erase_if(_touches, [](const Touch& touch)
                  { return touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled; });
    for (Touch& touch : _touches)
    {
        touch.Phase = TouchPhase::Stationary;
    }
    for (const Touch& change : _pendingTouches)
    {
        auto known = std::find_if(_touches.begin(), _touches.end(),
                                  [&](const Touch& touch) { return touch.FingerId == change.FingerId; });
        if (known == _touches.end())
        {
            // An unknown finger is accepted only with Began, so later events of a touch dropped
            // below are ignored.
            if (change.Phase == TouchPhase::Began)
            {
                _touches.push_back(change);
            }
            continue;
        }
        const bool ends = change.Phase == TouchPhase::Ended || change.Phase == TouchPhase::Canceled;
        if (known->Phase == TouchPhase::Began && ends)
        {
            // A touch that begins and ends between two frames is seen began, then ended.
            _deferredTouches.push_back(change);
            continue;
        }
        known->Position = change.Position;
        // A touch that began this frame keeps Began even if it also moved.
        if (known->Phase != TouchPhase::Began)
        {
            known->Phase = change.Phase;
        }
    }
    _pendingTouches.clear();
    // The deferred endings become the first entries of the next frame's queue, and the emptied
    // vector is ready for reuse.
    std::swap(_pendingTouches, _deferredTouches);
    // Without multi-touch only the oldest touch is kept.
    if (!_multiTouch && _touches.size() > 1)
    {
        _touches.resize(1);
    }
}

} // namespace Engine
