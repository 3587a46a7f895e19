// The studio logger. Every line goes to the platform log at the informational
// level; warnings, errors and successes differ only by their rich-text colour tags.
#pragma once

#include <string>
#include <string_view>

namespace Orvik::OrvikLogger::Runtime::Scripts
{

class OrvikLogger
{
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogSuccess(std::string_view message);

private:
    static void PrintLog(const std::string& message);
    // Switched on by the first use; nothing switches it off.
    static inline bool _isLoggerActive = false;
};

} // namespace Orvik::OrvikLogger::Runtime::Scripts
