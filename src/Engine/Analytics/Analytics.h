// The analytics SDK as the game calls it. Each call goes to the innermost sink installed in
// the running application and returns once the sink has taken it; with no sink installed (the
// bare engine, the asset check) or no application the events are dropped. Sinks are borrowed:
// the session installs one into its application after making it and before booting it, for
// as long as both live; the installed list goes with the application.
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
    // Installs a sink into the running application until it is uninstalled or the application
    // ends; sinks nest (the latest wins). Throws InvalidOperationException with no application.
    static void Install(AnalyticsSink& sink);
    // Takes a sink out of the running application's list; nothing to do once it has ended.
    static void Uninstall(AnalyticsSink& sink);
};

} // namespace Engine::Analytics
