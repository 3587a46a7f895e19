/*
 * Polls the platform input once per update and turns presses into static gesture events.
 * OnInitialize sizes one TouchData slot per allowed touch and switches polling on; OnUpdate then
 * takes each slot through its start, continue and end handlers, in that order because later ones
 * read what earlier ones stored. Pinching needs both slots valid, while the other events come from
 * touch 0 alone. Events carry viewport positions, but the UI test works on screen positions.
 * ResetStatics drops the listeners, camera source and active flag, which outlive a single
 * controller.
 */
#include "Orvik/OrvikInput/Runtime/Scripts/OrvikInputController.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Camera.h"
#include "Engine/Runtime/Application.h"

#include <cmath>

namespace Orvik::OrvikInput::Runtime::Scripts
{

namespace
{
Engine::Input& PlatformInput()
{
    return Engine::Application::Current().GetInput();
}

constexpr double PinchThreshold = 0.001;
} // namespace

OrvikInputController::OrvikInputController()
{
    _raycastResults.reserve(16);
}

void OrvikInputController::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_isMultiTouchEnabled", _isMultiTouchEnabled);
}

bool OrvikInputController::AtLeastOneTouchExists()
{
    return PlatformInput().TouchCount() > 0;
}

void OrvikInputController::ResetStatics()
{
    // OnUpdate does nothing from here on until an OnInitialize sets the flag again.
    _isActive = false;
    _camera = nullptr;
    OnTouchStarted.Clear();
    OnTouchingContinues.Clear();
    OnTouchingCompleted.Clear();
    Pinching.Clear();
    Tapped.Clear();
    Swiped.Clear();
    PositionRelativeToPressStartPos.Clear();
    PositionRelativeToScreenCenter.Clear();
}

void OrvikInputController::OnInitialize()
{
    _isActive = true;
    _viewportScreenCenter = {0.5f, 0.5f, 0.0f};
    _allowedTouchCounts = _isMultiTouchEnabled ? 2 : 1;
    PlatformInput().SetMultiTouchEnabled(_isMultiTouchEnabled);
    // The slot count must equal _allowedTouchCounts, since the handlers index the vector without a
    // bounds check. Assigning also wipes touches left from an earlier initialisation.
    _touchDataCollection.assign(static_cast<std::size_t>(_allowedTouchCounts), Data::TouchData{});
}

void OrvikInputController::OnUpdate()
{
    if (!_isActive)
    {
        return;
    }
    Engine::Input& input = PlatformInput();
    // The same index names a mouse button and a touch slot: 0 is the primary press, and 1 is
    // polled only when multi-touch is enabled.
    for (int i = 0; i < _allowedTouchCounts; ++i)
    {
        if (input.GetMouseButtonDown(i))
        {
            OnTouchStartedFor(i);
        }
        if (input.GetMouseButton(i))
        {
            OnTouchContinuedFor(i);
        }
        if (input.GetMouseButtonUp(i))
        {
            OnTouchEndedFor(i);
        }
    }
}

void OrvikInputController::OnTouchStartedFor(int touchNumber)
{
    Data::TouchData& touch = _touchDataCollection[static_cast<std::size_t>(touchNumber)];
    touch.IsValid = true;
    const glm::vec3 position = ViewportPositionOf(touchNumber);
    touch.StartViewportPosition = position;
    if (touchNumber != 0)
    {
        return;
    }
    _stopwatch.Start();
    const bool onUi = CheckIfOnUi(0);
    // Kept until release, because Tapped reports where the press began even if the pointer has
    // since moved on or off the UI.
    _tapStartedOnUI = onUi;
    OnTouchStarted.Invoke({position.x, position.y}, onUi);
    _isFirstFrameOnTap = true;
}

void OrvikInputController::OnTouchContinuedFor(int touchNumber)
{
    Data::TouchData& touch = _touchDataCollection[static_cast<std::size_t>(touchNumber)];
    const glm::vec3 current = ViewportPositionOf(touchNumber);
    touch.CurrentViewportPosition = current;
    const glm::vec2 current2{current.x, current.y};
    if (touchNumber == 0)
    {
        // The first continue after a press has no previous position yet, only the zeros of a fresh
        // slot. Without this check a press at (0.5, 0.5) would be reported as a swipe of (0.5,
        // 0.5).
        if (!_isFirstFrameOnTap)
        {
            const glm::vec3& previous = touch.PreviousFrameViewportPosition;
            Swiped.Invoke(current2 - glm::vec2(previous.x, previous.y));
        }
        _isFirstFrameOnTap = false;
        OnTouchingContinues.Invoke(current2, CheckIfOnUi(0));
        PositionRelativeToPressStartPos.Invoke(
            current2 - glm::vec2(touch.StartViewportPosition.x, touch.StartViewportPosition.y));
        PositionRelativeToScreenCenter.Invoke(current2 -
                                              glm::vec2(_viewportScreenCenter.x, _viewportScreenCenter.y));
    }
    // Runs in the pass of each held touch, so Pinching can be raised twice in one update. With
    // touch 0 held, its previous position has already caught up when touch 1's pass comes, so its
    // motion is not counted again. Example: touches 0.40 apart that become 0.38 apart differ by
    // 0.02, above the threshold, and raise Pinching with true.
    if (_allowedTouchCounts == 2 && _touchDataCollection[0].IsValid && _touchDataCollection[1].IsValid)
    {
        const Data::TouchData& first = _touchDataCollection[0];
        const Data::TouchData& second = _touchDataCollection[1];
        const double now = glm::distance(first.CurrentViewportPosition, second.CurrentViewportPosition);
        const double previous =
            glm::distance(first.PreviousFrameViewportPosition, second.PreviousFrameViewportPosition);
        if (std::abs(now - previous) > PinchThreshold)
        {
            Pinching.Invoke(now < previous);
        }
    }
    // Has to stay last: the swipe and pinch steps above still need the position from the update
    // before.
    touch.PreviousFrameViewportPosition = current;
}

void OrvikInputController::OnTouchEndedFor(int touchNumber)
{
    // The slot is emptied before any event goes out; a secondary touch needs nothing more and
    // raises no event of its own.
    InvalidateTouchData(touchNumber);
    if (touchNumber != 0)
    {
        return;
    }
    const bool onUi = CheckIfOnUi(0);
    _stopwatch.Stop();
    const double held = _stopwatch.ElapsedMilliseconds();
    // Strictly less: a press held for 149 ms is a tap, one held for exactly 150 ms is not. Tapped
    // goes out before OnTouchingCompleted, which carries the same verdict as wasTap.
    const bool wasTap = held < TapMilliseconds;
    if (wasTap)
    {
        Tapped.Invoke(_tapStartedOnUI);
    }
    _stopwatch.Reset();
    _isFirstFrameOnTap = false;
    const glm::vec3 position = ViewportPositionOf(0);
    OnTouchingCompleted.Invoke({position.x, position.y}, onUi, wasTap);
    // Releasing touch 0 ends the whole gesture. A second touch still held loses its valid mark,
    // which only a new press restores, so it cannot go on pinching with the next primary touch.
    for (int i = 0; i < _allowedTouchCounts; ++i)
    {
        InvalidateTouchData(i);
    }
}

void OrvikInputController::InvalidateTouchData(int touchNumber)
{
    _touchDataCollection[static_cast<std::size_t>(touchNumber)] = Data::TouchData{};
}

bool OrvikInputController::CheckIfOnUi(int touchNumber)
{
    // Clearing keeps the vector's capacity, so the room reserved in the constructor is reused from
    // one test to the next.
    _raycastResults.clear();
    Engine::UiRaycaster* raycaster = Engine::UiRaycaster::Current();
    if (raycaster == nullptr)
    {
        return false;
    }
    const glm::vec3 screen = GetPositionOfTouch(touchNumber);
    raycaster->RaycastAll({screen.x, screen.y}, _raycastResults);
    for (const Engine::UiRaycastHit& hit : _raycastResults)
    {
        // A hit on the UI layer counts wherever it stands in the results, not just when it comes
        // first.
        if (hit.Layer == UiLayer)
        {
            return true;
        }
    }
    return false;
}

glm::vec3 OrvikInputController::GetPositionOfTouch(int touchNumber) const
{
    const Engine::Input& input = PlatformInput();
    // A desktop mouse press has no touch: it is at the pointer.
    if (touchNumber < input.TouchCount())
    {
        const glm::vec2 position = input.GetTouch(touchNumber).Position;
        return {position.x, position.y, 0.0f};
    }
    const glm::vec2 pointer = input.MousePosition();
    return {pointer.x, pointer.y, 0.0f};
}

glm::vec3 OrvikInputController::ViewportPositionOf(int touchNumber) const
{
    const glm::vec3 screen = GetPositionOfTouch(touchNumber);
    if (Engine::Camera* camera = _camera != nullptr ? _camera() : nullptr)
    {
        glm::vec3 viewport = camera->ScreenToViewportPoint(screen);
        // Depth is dropped so that the pinch distances measure motion in the viewport plane only.
        viewport.z = 0.0f;
        return viewport;
    }
    const auto& application = Engine::Application::Current();
    const float width = static_cast<float>(application.ScreenWidth());
    const float height = static_cast<float>(application.ScreenHeight());
    // On a 1920 by 1080 screen, (960, 270) maps to (0.5, 0.25). A zero width or height gives 0 on
    // that axis instead of a division by zero.
    return {width > 0.0f ? screen.x / width : 0.0f, height > 0.0f ? screen.y / height : 0.0f, 0.0f};
}

} // namespace Orvik::OrvikInput::Runtime::Scripts

LATTE_REGISTER_COMPONENT(Orvik::OrvikInput::Runtime::Scripts::OrvikInputController)

namespace
{
// Listeners, the camera source and the active flag are per run; a new application starts without them.
[[maybe_unused]] const bool resetGesturesAtTeardown = []
{
    // Registered during static initialisation, so no start-up code has to call it; the bool exists
    // only to give the lambda a place to run.
    Engine::Application::RegisterTeardownHook(
        "OrvikInputController",
        [] { Orvik::OrvikInput::Runtime::Scripts::OrvikInputController::ResetStatics(); });
    return true;
}();
} // namespace
