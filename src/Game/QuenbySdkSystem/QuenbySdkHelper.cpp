/*
 * Parses the text of the selected level into a mission number and hands it to analytics as a
 * start, success or failure report. The three senders follow one path: read the selection, parse
 * it, and send if a number came back. Without a number the report is dropped after a logged
 * warning.
 */
#include "Game/QuenbySdkSystem/QuenbySdkHelper.h"

#include "Engine/Analytics/Analytics.h"
#include "Engine/Log/Log.h"
#include "Game/PlayerData/PlayerDataController.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <string>

namespace Game::QuenbySdkSystem
{

namespace
{
using Engine::Analytics::Analytics;
constexpr std::string_view LevelPrefix = "Level";
} // namespace

std::optional<int> QuenbySdkHelper::MissionNumberOf(std::string_view levelText)
{
    if (!levelText.starts_with(LevelPrefix) || levelText.size() == LevelPrefix.size())
    {
        return std::nullopt;
    }
    const std::string_view digits = levelText.substr(LevelPrefix.size());
    int level = 0;
    // from_chars skips no spaces and takes no plus sign, so "Level 3" fails here. It also stops
    // quietly at the first non-digit, which is why the end is compared too: "Level3a" is refused,
    // while "Level3" gives 3 and returns 4.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    // The largest int is refused because the + 1 below would overflow.
    if (error != std::errc() || end != digits.data() + digits.size() || level < 0 ||
        level == std::numeric_limits<int>::max())
    {
        return std::nullopt;
    }
    return level + 1;
}

std::optional<int> QuenbySdkHelper::GetMissionNumber()
{
    const auto& selected = Player::Scripts::Data::PlayerDataController::Instance()->GetSelectedLevelToPlay();
    // A null selection or one without a value becomes empty text, which fails the prefix test and
    // takes the same warning path.
    const std::string text = selected && selected->HasValue() ? selected->Value() : std::string();
    std::optional<int> number = MissionNumberOf(text);
    if (!number.has_value())
    {
        Engine::Log::Warning("Mission report skipped: the selected level '" + text + "' names no mission");
    }
    return number;
}

Engine::Analytics::Parameters QuenbySdkHelper::GetMissionParams(int missionNumber)
{
    Engine::Analytics::Parameters parameters;
    // Carries the number already raised by one: "Level3" is reported as "Level_4".
    parameters.emplace("missionName", fmt::format("Level_{}", missionNumber));
    return parameters;
}

void QuenbySdkHelper::SendMissionStartEvent()
{
    if (const auto number = GetMissionNumber())
    {
        Analytics::MissionStarted(*number, GetMissionParams(*number));
    }
}

void QuenbySdkHelper::SendMissionSuccessfulEvent()
{
    if (const auto number = GetMissionNumber())
    {
        Analytics::MissionComplete(GetMissionParams(*number));
    }
}

void QuenbySdkHelper::SendMissionFailedEvent()
{
    if (const auto number = GetMissionNumber())
    {
        Analytics::MissionFailed(GetMissionParams(*number));
    }
}

} // namespace Game::QuenbySdkSystem
