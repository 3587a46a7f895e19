// Remembers every analytics call made while it lives, in order, and sends nothing
// anywhere: the sink of tests and of runs that must leave no trace (screenshots).
// It installs itself into the running application on construction (so make it after the
// application, and before its boot to see the set-up call) and uninstalls on destruction.
#pragma once

#include "Engine/Analytics/Analytics.h"
#include "Engine/Analytics/AnalyticsSink.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine::Analytics
{

struct RecordedEvent
{
    std::string Name; // "missionStarted", "missionComplete", "missionFailed"
    std::optional<int> MissionId;
    Parameters Values;
};

class RecordingAnalyticsSink final : public AnalyticsSink
{
public:
    RecordingAnalyticsSink() { Analytics::Install(*this); }
    ~RecordingAnalyticsSink() override { Analytics::Uninstall(*this); }
    RecordingAnalyticsSink(const RecordingAnalyticsSink&) = delete;
    RecordingAnalyticsSink& operator=(const RecordingAnalyticsSink&) = delete;

    void SetUp() override { ++_setUpCalls; }
    void MissionStarted(int missionId, const Parameters& parameters) override
    {
        _events.push_back({"missionStarted", missionId, parameters});
    }
    void MissionComplete(const Parameters& parameters) override
    {
        _events.push_back({"missionComplete", std::nullopt, parameters});
    }
    void MissionFailed(const Parameters& parameters) override
    {
        _events.push_back({"missionFailed", std::nullopt, parameters});
    }

    int SetUpCalls() const { return _setUpCalls; }
    const std::vector<RecordedEvent>& Events() const { return _events; }
    void Clear() { _events.clear(); }

private:
    int _setUpCalls = 0;
    std::vector<RecordedEvent> _events;
};

} // namespace Engine::Analytics
