/*
 * Both accessors look up the Input on each call, so the current raycaster follows the current
 * Context; without a Context or an Input service, reads give null and writes are dropped.
 */
#include "Engine/Input/UiRaycaster.h"

#include "Engine/Core/Context.h"
#include "Engine/Input/Input.h"

namespace Engine
{

namespace
{
Input* RunningInput()
{
    return Context::HasCurrent() ? Context::Current().FindService<Input>() : nullptr;
}
} // namespace

UiRaycaster* UiRaycaster::Current()
{
    const Input* input = RunningInput();
    return input != nullptr ? input->_uiRaycaster : nullptr;
}

void UiRaycaster::SetCurrent(UiRaycaster* raycaster)
{
    if (Input* input = RunningInput())
    {
        input->_uiRaycaster = raycaster;
    }
}

} // namespace Engine
