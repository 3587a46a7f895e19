// Turns the level selected in the player record into the publisher's mission reports:
// the mission number (the level's number + 1) and the "missionName" parameter every
// report carries. Stateless; every call reads the selection at that moment.
#pragma once

#include "Engine/Analytics/AnalyticsSink.h"

#include <optional>
#include <string_view>

namespace Game::QuenbySdkSystem
{

class QuenbySdkHelper
{
public:
    static void SendMissionStartEvent();
    static void SendMissionSuccessfulEvent();
    static void SendMissionFailedEvent();

    // The mission number of a level's text: the digits after "Level", plus 1. Empty for text
    // that is not "Level" followed by a decimal number that fits.
    static std::optional<int> MissionNumberOf(std::string_view levelText);

private:
    // Empty when the selection names no mission; the report is then skipped with a warning.
    static std::optional<int> GetMissionNumber();
    static Engine::Analytics::Parameters GetMissionParams(int missionNumber);
};

} // namespace Game::QuenbySdkSystem
