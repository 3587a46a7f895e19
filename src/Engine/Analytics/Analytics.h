// The analytics SDK as the game calls it. Each call goes to the innermost installed sink
// and returns once the sink has taken it; with no sink installed the events are dropped
// (the bare engine, the asset check). Sinks are borrowed: install one for as long as it lives.
#pragma once

#include "Engine/Analytics/AnalyticsSink.h"

namespace Engine::Analytics
{

class Analytics
{
public:
    static void SetUp();
    static void MissionStarted(int missionId, const Parameters& parameters);
    static void MissionComplete(const Parameters& parameters);
    static void MissionFailed(const Parameters& parameters);

    // The sink the calls go to, or nullptr when none is installed.
    static AnalyticsSink* Current();
    // Installs a sink until it is uninstalled; sinks nest (the latest wins).
    static void Install(AnalyticsSink& sink);
    static void Uninstall(AnalyticsSink& sink);
};

} // namespace Engine::Analytics
