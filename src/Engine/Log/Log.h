// The platform log: every engine and game message ends up here. It writes to
// spdlog's default logger (console, and a file in the data dir when the
// application opens one); tests attach a LogCapture to read what was written.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

enum class LogLevel
{
    Info,
    Warning,
    Error,
};

class Log
{
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // Logs an exception at the error level as "<type>: <what>".
    static void Exception(const std::exception& exception);
    // Logs the exception currently being handled; call from inside a catch block.
    static void CurrentException();

    // Adds a file sink under the given path (the data dir's log file). The file is bounded:
    // a line that would take it past FileLimitBytes first moves it to "<stem>.1<extension>"
    // (latte-line.1.log, replacing the one before), so the log takes at most twice the limit.
    static void OpenFile(const std::string& path, std::size_t limitBytes = FileLimitBytes);
    static constexpr std::size_t FileLimitBytes = 1024 * 1024;
    // Writes what the file sinks still buffer.
    static void Flush();
    // Sends console lines to standard error, so that standard output carries only results.
    static void UseStandardError();
};

struct LogEntry
{
    LogLevel Level;
    std::string Message;
};

// Records every line written to the platform log while it lives.
// Lines are recorded in order; Entries() is a copy, valid after the capture ends.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    // True when some line contains the text.
    bool Contains(std::string_view text) const;
    // Number of lines that contain the text.
    int Count(std::string_view text) const;
    // The messages of every line, in order.
    std::vector<std::string> Messages() const;
    void Clear();

private:
    class Sink;
    std::shared_ptr<Sink> _sink;
};

// Name of the dynamic type of an exception, demangled.
std::string ExceptionTypeName(const std::exception& exception);

} // namespace Engine
