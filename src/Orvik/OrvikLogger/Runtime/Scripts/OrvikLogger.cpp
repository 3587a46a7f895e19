/*
 * Wraps a message in the colour tag of its kind, or none for plain lines, and passes it to
 * PrintLog, the one way out to the platform log.
 */
#include "Orvik/OrvikLogger/Runtime/Scripts/OrvikLogger.h"

#include "Engine/Log/Log.h"

namespace Orvik::OrvikLogger::Runtime::Scripts
{

void OrvikLogger::Log(std::string_view message)
{
    PrintLog(std::string(message));
}

void OrvikLogger::LogWarning(std::string_view message)
{
    // The view is copied into a string first, since a literal and a string_view cannot be joined
    // with +.
    PrintLog("<color=yellow>" + std::string(message) + "</color>");
}

void OrvikLogger::LogError(std::string_view message)
{
    PrintLog("<color=red>" + std::string(message) + "</color>");
}

void OrvikLogger::LogSuccess(std::string_view message)
{
    PrintLog("<color=green>" + std::string(message) + "</color>");
}

void OrvikLogger::PrintLog(const std::string& message)
{
    _isLoggerActive = true;
    if (_isLoggerActive)
    {
        Engine::Log::Info(message);
    }
}

} // namespace Orvik::OrvikLogger::Runtime::Scripts
