/*
 * Keeps canvas sources as plain pointers in the current context's roster, appended on registering
 * and erased by address on unregistering, which without a current context does nothing.
 */
#include "Engine/Render/CanvasDrawSource.h"

#include "Engine/Core/Context.h"

namespace Engine::Render
{

const std::vector<CanvasDrawSource*>& CanvasDrawSource::Registered()
{
    return Context::CurrentRoster<CanvasDrawSource>();
}

void CanvasDrawSource::Register(CanvasDrawSource& source)
{
    Context::Current().Roster<CanvasDrawSource>().push_back(&source);
}

void CanvasDrawSource::Unregister(CanvasDrawSource& source)
{
    if (Context::HasCurrent())
    {
        std::erase(Context::Current().Roster<CanvasDrawSource>(), &source);
    }
}

} // namespace Engine::Render
