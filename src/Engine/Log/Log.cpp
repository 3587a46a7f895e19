/*
 * Forwards each message to whichever logger is spdlog's default at the time of the call, and adds
 * or removes sinks on that same logger. A LogCapture is one more such sink, storing lines as
 * LogEntry values that its query methods search or copy. UseStandardError swaps in a new default
 * logger, so it belongs before OpenFile and before a LogCapture starts: sinks added earlier stay
 * on the old logger.
 */
#include "Engine/Log/Log.h"

#include "Engine/Log/TypeName.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <typeinfo>

namespace Engine
{

namespace
{
spdlog::logger& Platform()
{
    return *spdlog::default_logger_raw();
}
} // namespace

void Log::Info(std::string_view message)
{
    // The message goes in as an argument, not as the format string, so braces in it are printed
    // unchanged.
    Platform().info("{}", message);
}

void Log::Warning(std::string_view message)
{
    Platform().warn("{}", message);
}

void Log::Error(std::string_view message)
{
    Platform().error("{}", message);
}

std::string ExceptionTypeName(const std::exception& exception)
{
    return Demangle(typeid(exception).name());
}

void Log::Exception(const std::exception& exception)
{
    Platform().error("{}: {}", ExceptionTypeName(exception), exception.what());
}

void Log::CurrentException()
{
    try
    {
        // Rethrowing the exception in flight recovers its type for the handlers below; with none
        // in flight, a bare throw ends in std::terminate.
        throw;
    }
    catch (const std::exception& exception)
    {
        Exception(exception);
    }
    catch (...)
    {
        Platform().error("unknown exception");
    }
}

void Log::OpenFile(const std::string& path, std::size_t limitBytes)
{
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, limitBytes, 1);
    Platform().sinks().push_back(std::move(sink));
}

void Log::Flush()
{
    Platform().flush();
}

void Log::UseStandardError()
{
    // spdlog registers loggers by name and throws when the name is taken, so this can run only
    // once per process.
    spdlog::set_default_logger(spdlog::stderr_color_mt("latte-line"));
}

class LogCapture::Sink final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    std::vector<LogEntry> Entries;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        // Levels below warn, such as debug, count as Info; critical counts as Error.
        LogLevel level = LogLevel::Info;
        if (msg.level == spdlog::level::warn)
        {
            level = LogLevel::Warning;
        }
        else if (msg.level >= spdlog::level::err)
        {
            level = LogLevel::Error;
        }
        // The payload is only a view into the message being logged, so the text is copied.
        Entries.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

LogCapture::LogCapture() : _sink(std::make_shared<Sink>())
{
    Platform().sinks().push_back(_sink);
}

LogCapture::~LogCapture()
{
    auto& sinks = Platform().sinks();
    // Matches by pointer, so other captures and sinks on the logger stay attached.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _sink), sinks.end());
}

std::vector<LogEntry> LogCapture::Entries() const
{
    return _sink->Entries;
}

bool LogCapture::Contains(std::string_view text) const
{
    return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const
{
    return static_cast<int>(std::count_if(_sink->Entries.begin(), _sink->Entries.end(),
                                          [&](const LogEntry& entry)
                                          { return entry.Message.find(text) != std::string::npos; }));
}

std::vector<std::string> LogCapture::Messages() const
{
    std::vector<std::string> messages;
    for (const auto& entry : _sink->Entries)
    {
        messages.push_back(entry.Message);
    }
    return messages;
}

void LogCapture::Clear()
{
    _sink->Entries.clear();
}

} // namespace Engine
