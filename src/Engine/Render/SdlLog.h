// SDL's own log lines go through Engine::Log, like everything else the game prints.
// Every module that starts SDL calls this first; only the first call does anything.
#pragma once

namespace Engine::Render
{

void RouteSdlLogToEngineLog();

} // namespace Engine::Render
