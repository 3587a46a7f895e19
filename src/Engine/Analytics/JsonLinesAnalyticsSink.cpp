#include "Engine/Analytics/JsonLinesAnalyticsSink.h"

#include "Engine/Log/Log.h"

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine::Analytics
{

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path file, std::uintmax_t limitBytes)
    : _file(std::move(file)), _limitBytes(limitBytes)
{
}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink()
{
    if (_descriptor >= 0)
    {
        ::close(_descriptor);
    }
}

void JsonLinesAnalyticsSink::SetUp()
{
    Open();
}

void JsonLinesAnalyticsSink::MissionStarted(int missionId, const Parameters& parameters)
{
    Append("missionStarted", missionId, parameters);
}

void JsonLinesAnalyticsSink::MissionComplete(const Parameters& parameters)
{
    Append("missionComplete", std::nullopt, parameters);
}

void JsonLinesAnalyticsSink::MissionFailed(const Parameters& parameters)
{
    Append("missionFailed", std::nullopt, parameters);
}

std::string JsonLinesAnalyticsSink::UtcTimestamp()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}

bool JsonLinesAnalyticsSink::Open()
{
    if (_descriptor >= 0)
    {
        return true;
    }
    _descriptor = ::open(_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (_descriptor < 0)
    {
        ReportProblem("cannot open " + _file.string() + ": " + std::strerror(errno));
        return false;
    }
    struct stat status
    {
    };
    _size = ::fstat(_descriptor, &status) == 0 ? static_cast<std::uintmax_t>(status.st_size) : 0;
    return true;
}

void JsonLinesAnalyticsSink::MakeRoomFor(std::uintmax_t bytes)
{
    if (_size == 0 || _size + bytes <= _limitBytes)
    {
        return;
    }
    // The full file becomes the older one; the next line starts a fresh file.
    ::close(_descriptor);
    _descriptor = -1;
    std::error_code error;
    std::filesystem::rename(_file, OlderFile(), error);
    if (error)
    {
        // Kept as it is rather than lost: the file grows past the limit until it can move.
        ReportProblem("cannot move " + _file.string() + " aside: " + error.message());
    }
    Open();
}

void JsonLinesAnalyticsSink::Append(const char* event, std::optional<int> missionId,
                                    const Parameters& parameters)
{
    // Members in a fixed order, so that the file reads the same way line after line.
    nlohmann::ordered_json line;
    line["event"] = event;
    if (missionId.has_value())
    {
        line["missionId"] = *missionId;
    }
    line["parameters"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters)
    {
        line["parameters"][key] = value;
    }
    line["time"] = UtcTimestamp();
    // Replacement of bad UTF-8 keeps one odd parameter from costing the whole event.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (!Open())
    {
        return;
    }
    MakeRoomFor(text.size());
    if (_descriptor < 0)
    {
        return;
    }
    // O_APPEND and one write per line: the line lands whole at the end, or (killed mid-way) as
    // the only torn line, which the reader of the file can drop.
    const ssize_t written = ::write(_descriptor, text.data(), text.size());
    if (written != static_cast<ssize_t>(text.size()))
    {
        const std::string reason = written < 0 ? std::strerror(errno) : "short write";
        ReportProblem("cannot append to " + _file.string() + ": " + reason);
        ::close(_descriptor);
        _descriptor = -1;
        return;
    }
    _size += text.size();
    _problemReported = false;
}

void JsonLinesAnalyticsSink::ReportProblem(const std::string& what)
{
    if (!_problemReported)
    {
        Log::Warning("Analytics events are not kept: " + what);
        _problemReported = true;
    }
}

} // namespace Engine::Analytics
