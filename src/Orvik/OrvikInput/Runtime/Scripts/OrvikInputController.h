// Turns pointer and touch state into gestures: touch started / continues / completed, tap,
// swipe, pinch, and the touch's offset from its start and from the screen centre, all in
// viewport coordinates. The events are static so listeners need no instance. The game
// drives one controller as a system (it owns it, calls OnInitialize once and OnUpdate every
// frame) and tells it where the main camera is.
#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Stopwatch.h"
#include "Engine/Input/UiRaycaster.h"
#include "Orvik/OrvikInput/Runtime/Scripts/Data/TouchData.h"

#include <vector>

namespace Engine
{
class Camera;
}

namespace Orvik::OrvikInput::Runtime::Scripts
{

class OrvikInputController
{
public:
    using TouchStart = Engine::Event<glm::vec2, bool>;          // touchPos, onUi
    using TouchContinue = Engine::Event<glm::vec2, bool>;       // touchPos, onUi
    using TouchComplete = Engine::Event<glm::vec2, bool, bool>; // touchPos, onUi, wasTap
    using Tap = Engine::Event<bool>;                            // onUi (where the press began)
    using Swipe = Engine::Event<glm::vec2>;                     // motion since the last frame
    // The main camera of the moment, or nullptr (positions then map over the whole screen).
    using CameraSource = Engine::Camera* (*)();

    static inline TouchStart OnTouchStarted;
    static inline TouchContinue OnTouchingContinues;
    static inline TouchComplete OnTouchingCompleted;
    static inline Engine::Event<bool> Pinching; // true: the touches came closer
    static inline Tap Tapped;
    static inline Swipe Swiped;
    static inline Engine::Event<glm::vec2> PositionRelativeToPressStartPos;
    static inline Engine::Event<glm::vec2> PositionRelativeToScreenCenter;

    // A press released sooner than this is a tap.
    static constexpr double TapMilliseconds = 150.0;
    static constexpr int UiLayer = 5;

    OrvikInputController(bool isMultiTouchEnabled, CameraSource camera);

    // Platform touch count above zero.
    static bool AtLeastOneTouchExists();

    void OnInitialize();
    void OnUpdate();
    void OnShutdown() {}

    // Clears the static events and the active flag (between applications).
    static void ResetStatics();

private:
    void OnTouchStartedFor(int touchNumber);
    void OnTouchContinuedFor(int touchNumber);
    void OnTouchEndedFor(int touchNumber);
    void InvalidateTouchData(int touchNumber);
    bool CheckIfOnUi(int touchNumber);
    glm::vec3 GetPositionOfTouch(int touchNumber) const;
    glm::vec3 ViewportPositionOf(int touchNumber) const;

    static inline bool _isActive = false;

    bool _isMultiTouchEnabled;
    CameraSource _camera;
    std::vector<Data::TouchData> _touchDataCollection;
    glm::vec3 _viewportScreenCenter{0.5f, 0.5f, 0.0f};
    std::vector<Engine::UiRaycastHit> _raycastResults;
    bool _tapStartedOnUI = false;
    bool _isFirstFrameOnTap = false;
    int _allowedTouchCounts = 1;
    Engine::Stopwatch _stopwatch;
};

} // namespace Orvik::OrvikInput::Runtime::Scripts
