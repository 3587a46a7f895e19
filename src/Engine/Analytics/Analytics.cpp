#include "Engine/Analytics/Analytics.h"

#include <algorithm>
#include <vector>

namespace Engine::Analytics
{

namespace
{
std::vector<AnalyticsSink*>& Installed()
{
    static std::vector<AnalyticsSink*> sinks;
    return sinks;
}
} // namespace

void Analytics::SetUp()
{
    if (AnalyticsSink* sink = Current())
    {
        sink->SetUp();
    }
}

void Analytics::MissionStarted(int missionId, const Parameters& parameters)
{
    if (AnalyticsSink* sink = Current())
    {
        sink->MissionStarted(missionId, parameters);
    }
}

void Analytics::MissionComplete(const Parameters& parameters)
{
    if (AnalyticsSink* sink = Current())
    {
        sink->MissionComplete(parameters);
    }
}

void Analytics::MissionFailed(const Parameters& parameters)
{
    if (AnalyticsSink* sink = Current())
    {
        sink->MissionFailed(parameters);
    }
}

AnalyticsSink* Analytics::Current()
{
    return Installed().empty() ? nullptr : Installed().back();
}

void Analytics::Install(AnalyticsSink& sink)
{
    Installed().push_back(&sink);
}

void Analytics::Uninstall(AnalyticsSink& sink)
{
    std::erase(Installed(), &sink);
}

} // namespace Engine::Analytics
