// Turns pointer and touch state into gestures: touch started / continues / completed, tap,
// swipe, pinch, and the touch's offset from its start and from the screen centre, all in
// viewport coordinates. It is a system: created from its template by the system manager,
// driven every frame through OnUpdate. The events are static so listeners need no
// instance. The game tells it where the main camera is through SetMainCameraSource.
#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Stopwatch.h"
#include "Engine/Input/UiRaycaster.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"
#include "Orvik/OrvikInput/Runtime/Scripts/Data/TouchData.h"

#include <vector>

namespace Engine
{
class Camera;
}

namespace Orvik::OrvikInput::Runtime::Scripts
{

class OrvikInputController : public Game::GameSystem::Scripts::GameSystemBase<OrvikInputController>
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

    OrvikInputController();

    // Platform touch count above zero.
    static bool AtLeastOneTouchExists();

    // Where the main camera comes from; without a source (or a camera) positions map over
    // the whole screen. The studio library cannot see the game's camera system, so the game
    // registers it.
    static void SetMainCameraSource(CameraSource camera) { _camera = camera; }

    void OnUpdate() override;
    void Reflect(Engine::FieldReader& reader) override;

    // Clears the static events, the camera source and the active flag (between applications).
    static void ResetStatics();

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    void OnTouchStartedFor(int touchNumber);
    void OnTouchContinuedFor(int touchNumber);
    void OnTouchEndedFor(int touchNumber);
    void InvalidateTouchData(int touchNumber);
    bool CheckIfOnUi(int touchNumber);
    glm::vec3 GetPositionOfTouch(int touchNumber) const;
    glm::vec3 ViewportPositionOf(int touchNumber) const;

    static inline bool _isActive = false;

    static inline CameraSource _camera = nullptr;

    bool _isMultiTouchEnabled = false;
    std::vector<Data::TouchData> _touchDataCollection;
    glm::vec3 _viewportScreenCenter{0.5f, 0.5f, 0.0f};
    std::vector<Engine::UiRaycastHit> _raycastResults;
    bool _tapStartedOnUI = false;
    bool _isFirstFrameOnTap = false;
    int _allowedTouchCounts = 1;
    Engine::Stopwatch _stopwatch;
};

} // namespace Orvik::OrvikInput::Runtime::Scripts
