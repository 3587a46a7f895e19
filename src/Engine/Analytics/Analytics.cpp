/*
 * Keeps no state of its own: the sinks are a roster of plain pointers held by the current Context.
 * Install appends to it, and every event asks Current for the last entry at the moment of the
 * call, so a newly installed sink receives the next event.
 */
#include "Engine/Analytics/Analytics.h"

#include "Engine/Core/Context.h"

#include <algorithm>
#include <vector>

namespace Engine::Analytics
{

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
    const auto& installed = Context::CurrentRoster<AnalyticsSink>();
    return installed.empty() ? nullptr : installed.back();
}

void Analytics::Install(AnalyticsSink& sink)
{
    Context::Current().Roster<AnalyticsSink>().push_back(&sink);
}

void Analytics::Uninstall(AnalyticsSink& sink)
{
    // A sink's destructor may call this after the application is gone, when there is no roster
    // left to edit.
    if (Context::HasCurrent())
    {
        // Erases by address wherever the sink stands, so nested sinks may leave in any order.
        std::erase(Context::Current().Roster<AnalyticsSink>(), &sink);
    }
}

} // namespace Engine::Analytics
