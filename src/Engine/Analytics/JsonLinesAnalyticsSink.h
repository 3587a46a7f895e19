// The store-and-forward analytics sink: every event becomes one JSON line appended to a
// file in the data dir ({"event", "missionId" where the call has one, "parameters",
// "time" in UTC}), written with one system call each, so a killed game loses at most the
// line being written. A file that cannot be opened or written is logged once as a
// warning and the game plays on; the sink keeps trying with the next event. The file is
// bounded: a line that would take it past the limit first moves it aside to
// "<name>.1" (replacing the one before), so the events take at most twice the limit.
#pragma once

#include "Engine/Analytics/AnalyticsSink.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Engine::Analytics
{

class JsonLinesAnalyticsSink final : public AnalyticsSink
{
public:
    static constexpr const char* DefaultFileName = "analytics.jsonl";

    // About fifty full runs of the game's events.
    static constexpr std::uintmax_t DefaultLimitBytes = 256 * 1024;

    explicit JsonLinesAnalyticsSink(std::filesystem::path file,
                                    std::uintmax_t limitBytes = DefaultLimitBytes);
    ~JsonLinesAnalyticsSink() override;
    JsonLinesAnalyticsSink(const JsonLinesAnalyticsSink&) = delete;
    JsonLinesAnalyticsSink& operator=(const JsonLinesAnalyticsSink&) = delete;

    // Opens the file (created if absent); events before it open it themselves.
    void SetUp() override;
    void MissionStarted(int missionId, const Parameters& parameters) override;
    void MissionComplete(const Parameters& parameters) override;
    void MissionFailed(const Parameters& parameters) override;

    const std::filesystem::path& File() const { return _file; }
    // Where the older events go when the file is full.
    std::filesystem::path OlderFile() const { return _file.string() + ".1"; }
    // "2025-03-01T09:30:00.250Z": the time of an event as the file stores it.
    static std::string UtcTimestamp();

private:
    void Append(const char* event, std::optional<int> missionId, const Parameters& parameters);
    bool Open();
    void MakeRoomFor(std::uintmax_t bytes);
    void ReportProblem(const std::string& what);

    std::filesystem::path _file;
    std::uintmax_t _limitBytes;
    std::uintmax_t _size = 0; // bytes in the file while it is open
    int _descriptor = -1;
    bool _problemReported = false;
};

} // namespace Engine::Analytics
