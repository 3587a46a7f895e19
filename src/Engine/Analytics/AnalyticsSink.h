// Where the game's analytics events go: the publisher SDK's four calls as an interface.
// Analytics (Analytics.h) hands every call to the current sink at once; a sink must
// return promptly and never throw: the game uses no result and hears of no failure.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace Engine::Analytics
{

// The extra values an event carries, by name.
using Parameters = std::map<std::string, nlohmann::json>;

class AnalyticsSink
{
public:
    virtual ~AnalyticsSink() = default;

    // Once per run, before any other call.
    virtual void SetUp() = 0;
    virtual void MissionStarted(int missionId, const Parameters& parameters) = 0;
    virtual void MissionComplete(const Parameters& parameters) = 0;
    virtual void MissionFailed(const Parameters& parameters) = 0;

protected:
    AnalyticsSink() = default;
    AnalyticsSink(const AnalyticsSink&) = default;
    AnalyticsSink& operator=(const AnalyticsSink&) = default;
};

} // namespace Engine::Analytics
