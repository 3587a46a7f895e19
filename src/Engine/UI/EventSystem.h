// Routes the pointer to the UI each frame: reads Engine::Input (the mouse's left button, or
// the touches while there are any), ray-casts the enabled canvases, sends a press to the
// top-most hit's nearest handler up the hierarchy, the release to whatever took the press,
// and a click when the release lands on that same object. Enter and exit follow the top
// hit. One enabled EventSystem is Current(); the most recently enabled one wins, and it is
// also the UiRaycaster that input code asks.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Input/UiRaycaster.h"
#include "Engine/UI/PointerEventData.h"
#include "Engine/UI/RaycastResult.h"

#include <vector>

namespace Engine::UI
{

class Canvas;

class EventSystem : public Component, public UiRaycaster
{
public:
    ~EventSystem() override;

    // The enabled event system, or nullptr.
    static EventSystem* Current();

    // Every UI graphic under a screen point (pixels, origin bottom-left, as Input reports
    // them) that takes ray casts, top-most first: overlay canvases above world-space ones,
    // higher sort orders above lower, later in the hierarchy above earlier. Clears `results`
    // first; allocates nothing once `results` has grown to size.
    void RaycastAll(const glm::vec2& screenPoint, std::vector<RaycastResult>& results);
    // The same hits as input code sees them (UiRaycaster); appends to `hits`.
    void RaycastAll(glm::vec2 screenPosition, std::vector<UiRaycastHit>& hits) override;
    // Whether a UI graphic lies under the mouse or the given finger right now.
    bool IsPointerOverUi(int pointerId = PointerEventData::MousePointerId);

    // Runs each frame; tests may call it again to route input fed since.
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct PointerState
    {
        PointerEventData Data;
        Ref<Object> Press;
        Ref<Object> Click; // the click handler found at press time
        Ref<Object> Enter;
        bool Pressed = false;
        bool SeenThisFrame = false;
    };

    PointerState& StateOf(int pointerId);
    Object* TopHit(const glm::vec2& screenPoint);
    void Press(PointerState& state, const glm::vec2& position);
    void Release(PointerState& state, const glm::vec2& position, bool allowClick);
    void Hover(PointerState& state, Object* over);
    void ReleaseAll();
    void Unregister();

    std::vector<PointerState> _pointers;
    std::vector<RaycastResult> _hits;
    std::vector<Canvas*> _canvases; // scratch for RaycastAll
    bool _registered = false;
};

} // namespace Engine::UI
