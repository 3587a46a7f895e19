// What input code asks of the UI: which UI elements lie under a screen point. The UI's event
// system implements it and makes itself current while it is active; with none current,
// nothing is under any point. Hit objects are valid for the frame of the query. The current
// one is kept by the running application's Input.
#pragma once

#include "Engine/Core/Math.h"

#include <vector>

namespace Engine
{

class Object;

struct UiRaycastHit
{
    Object* HitObject = nullptr;
    int Layer = 0;
};

class UiRaycaster
{
public:
    virtual ~UiRaycaster() = default;

    // Appends the UI elements under `screenPosition` (pixels, origin bottom-left) in draw
    // order, topmost first; the caller clears `hits` beforehand.
    virtual void RaycastAll(glm::vec2 screenPosition, std::vector<UiRaycastHit>& hits) = 0;

    // Null when none is current or no application runs.
    static UiRaycaster* Current();
    // nullptr clears; an event system clears itself when it goes away. Does nothing while no
    // application runs.
    static void SetCurrent(UiRaycaster* raycaster);

protected:
    UiRaycaster() = default;
    UiRaycaster(const UiRaycaster&) = default;
    UiRaycaster& operator=(const UiRaycaster&) = default;
};

} // namespace Engine
