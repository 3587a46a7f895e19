/*
 * Turns SDL's log callback into engine log lines, folding SDL's priorities into error, warning and
 * info.
 */
#include "Engine/Render/SdlLog.h"

#include "Engine/Log/Log.h"

#include <SDL.h>

#include <string>

namespace Engine::Render
{

namespace
{
void LogSdl(void*, int, SDL_LogPriority priority, const char* message)
{
    const std::string text = std::string("SDL: ") + message;
    // Priorities rise with severity, so critical counts as an error.
    if (priority >= SDL_LOG_PRIORITY_ERROR)
    {
        Log::Error(text);
    }
    else if (priority >= SDL_LOG_PRIORITY_WARN)
    {
        Log::Warning(text);
    }
    else
    {
        Log::Info(text);
    }
}
} // namespace

void RouteSdlLogToEngineLog()
{
    // A local static is initialised once, even with several threads arriving together.
    static const bool routed = []
    {
        SDL_LogSetOutputFunction(&LogSdl, nullptr);
        return true;
    }();
    (void)routed;
}

} // namespace Engine::Render
