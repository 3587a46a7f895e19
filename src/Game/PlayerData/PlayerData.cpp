/*
 * Answers questions about the player record and updates its progress and play counts. Either list
 * may be absent: queries then treat it as empty, and the first write creates it. Lookups are
 * linear scans, and both writers search before adding, which keeps one entry per level or name.
 */
#include "Game/PlayerData/PlayerData.h"

#include <algorithm>
#include <limits>

namespace Game::Scripts::Player::Data
{

bool PlayerData::TryGetProgressOfLevel(const std::optional<LevelId>& levelName) const
{
    if (!LevelProgresses)
    {
        return false;
    }
    return std::any_of(LevelProgresses->begin(), LevelProgresses->end(),
                       [&](const LevelProgress& progress) { return progress.LevelName == levelName; });
}

bool PlayerData::SetLevelProgress(const std::optional<LevelId>& levelName)
{
    if (TryGetProgressOfLevel(levelName))
    {
        return false;
    }
    if (!LevelProgresses)
    {
        LevelProgresses.emplace();
    }
    LevelProgresses->emplace_back(levelName);
    return true;
}

void PlayerData::AddCampaignLevelPlayCount(std::string_view levelName)
{
    if (!LevelPlayCounts)
    {
        LevelPlayCounts.emplace();
    }
    for (LevelPlayCount& count : *LevelPlayCounts)
    {
        // An entry with no name equals no text, so it is passed over, even for an empty level
        // name.
        if (count.WorldName == levelName)
        {
            // A count that reached the top of its range stays there.
            if (count.PlayCount < std::numeric_limits<std::int32_t>::max())
            {
                ++count.PlayCount;
            }
            return;
        }
    }
    LevelPlayCount& added = LevelPlayCounts->emplace_back();
    added.WorldName = std::string(levelName);
    added.PlayCount = 1;
}

std::int32_t PlayerData::GetCampaignLevelPlayCount(std::string_view levelName) const
{
    if (LevelPlayCounts)
    {
        for (const LevelPlayCount& count : *LevelPlayCounts)
        {
            if (count.WorldName == levelName)
            {
                return count.PlayCount;
            }
        }
    }
    return 0;
}

std::int32_t PlayerData::GetMaxReachedLevelOrder(
    const std::function<std::int32_t(const std::optional<LevelId>&)>& levelOrderOf,
    std::int32_t levelCount) const
{
    // Starting at -1 makes a record without progress yield order 0. Completed orders 0, 1 and 4
    // out of 10 levels give min(5, 9) = 5, and a highest order of 9 gives min(10, 9) = 9. A level
    // count of 0 gives -1.
    std::int32_t highest = -1;
    if (LevelProgresses)
    {
        for (const LevelProgress& progress : *LevelProgresses)
        {
            highest = std::max(highest, levelOrderOf(progress.LevelName));
        }
    }
    // highest + 1 cannot overflow in practice, but the cap comes first in 64 bits anyway.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{highest} + 1, std::int64_t{levelCount} - 1));
}

std::string PlayerData::DescribeMissingParts() const
{
    std::string missing;
    const auto note = [&](std::string_view part)
    {
        // The separator goes in only once something is listed, giving for example
        // "levelProgresses, inventory".
        missing += missing.empty() ? "" : ", ";
        missing += part;
    };
    if (!LevelProgresses)
    {
        note("levelProgresses");
    }
    if (!LevelPlayCounts)
    {
        note("levelPlayCounts");
    }
    // The currencies are looked at only when an inventory exists, so at most one of the two
    // inventory parts is named.
    if (Inventory == nullptr)
    {
        note("inventory");
    }
    else if (Inventory->Currencies() == nullptr)
    {
        note("inventory._currencies");
    }
    // A selected level that is present but holds no value counts as missing too.
    if (!SelectedLevelToPlay || !SelectedLevelToPlay->HasValue())
    {
        note("selectedLevelToPlay");
    }
    return missing;
}

} // namespace Game::Scripts::Player::Data
