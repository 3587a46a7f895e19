/*
 * Each function builds one text from the component's type name and the message, then hands it to
 * the logger method of its own level. All four go through Prefixed, so a change to the prefix
 * format reaches every level at once.
 */
#include "Orvik/OrvikUtils/Runtime/Extensions/ComponentLogExtensions.h"

#include "Orvik/OrvikLogger/Runtime/Scripts/OrvikLogger.h"

#include <fmt/format.h>

namespace Orvik::OrvikUtils::Runtime::Extensions
{

using Orvik::OrvikLogger::Runtime::Scripts::OrvikLogger;

namespace
{
std::string Prefixed(const Engine::Component& component, std::string_view message)
{
    // The message is an argument and not part of the format, so braces in it are printed as they
    // stand.
    return fmt::format("[{0}]: {1}", component.TypeName(), message);
}
} // namespace

void OrvikLog(const Engine::Component& component, std::string_view message)
{
    OrvikLogger::Log(Prefixed(component, message));
}

void OrvikLogError(const Engine::Component& component, std::string_view message)
{
    OrvikLogger::LogError(Prefixed(component, message));
}

void OrvikLogWarning(const Engine::Component& component, std::string_view message)
{
    OrvikLogger::LogWarning(Prefixed(component, message));
}

void OrvikLogSuccess(const Engine::Component& component, std::string_view message)
{
    OrvikLogger::LogSuccess(Prefixed(component, message));
}

} // namespace Orvik::OrvikUtils::Runtime::Extensions
