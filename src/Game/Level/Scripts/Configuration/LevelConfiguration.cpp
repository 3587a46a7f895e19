/*
 * Answers look-ups in the level catalogue by name or by play order, and checks the catalogue's
 * numbering at load. Reflect fills the list, and OnLoaded compares the end of each name with the
 * entry's order. Play order comes from the LevelOrder field, not from the position in the list,
 * and the first match wins. An unknown name or order throws; a level without a successor is
 * reported by the return value.
 */
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Game/GameConfigurationSystem/NoDataException.h"

#include <fmt/format.h>

#include <charconv>
#include <string>

namespace Game::Level::Scripts::Configuration
{

namespace
{
constexpr const char* CollectionName = "_levelSpecifications";
}

LevelConfiguration::LevelSpecification
LevelConfiguration::GetSpecificationOfLevel(const LevelId& levelName) const
{
    for (const auto& entry : _levelSpecifications)
    {
        if (entry.LevelName() == levelName)
        {
            return entry;
        }
    }
    throw Engine::ArgumentException(
        fmt::format("No entry for LevelName [{0}] in [{1}]", levelName.Value(), CollectionName));
}

bool LevelConfiguration::TryGetNextLevel(const LevelId& levelId, std::optional<LevelId>& nextLevel) const
{
    // Throws ArgumentException when levelId itself is not catalogued, so false means only that no
    // entry has the next order: with orders 0, 1 and 3, level 1 has no successor.
    const LevelSpecification current = GetSpecificationOfLevel(levelId);
    for (const auto& entry : _levelSpecifications)
    {
        if (entry.LevelOrder() == current.LevelOrder() + 1)
        {
            nextLevel = entry.LevelName();
            return true;
        }
    }
    nextLevel.reset();
    return false;
}

LevelConfiguration::LevelId LevelConfiguration::GetLevelIdFromLevelOrder(int order) const
{
    for (const auto& entry : _levelSpecifications)
    {
        if (entry.LevelOrder() == order)
        {
            return entry.LevelName();
        }
    }
    throw GameConfigurationSystem::NoDataException(std::to_string(order), CollectionName);
}

void LevelConfiguration::OnLoaded()
{
    for (std::size_t i = 0; i < _levelSpecifications.size(); ++i)
    {
        const LevelSpecification& entry = _levelSpecifications[i];
        const std::string& name = entry.LevelName().Value();
        int suffix = -1;
        // The length test comes first, as the pointer would otherwise start before the name.
        // "Level003" parses to 3 and ends at the last character; "Level03" offers "l03", which
        // stops at once and fails.
        const bool numbered =
            name.size() >= 3 &&
            std::from_chars(name.data() + name.size() - 3, name.data() + name.size(), suffix).ptr ==
                name.data() + name.size();
        if (!numbered || suffix != entry.LevelOrder())
        {
            throw Engine::AssetException(fmt::format(
                "{}: /_levelSpecifications/{}/LevelName: level '{}' has LevelOrder {}, but its name "
                "does not end in {:03}",
                AssetFile(), i, name, entry.LevelOrder(), entry.LevelOrder()));
        }
    }
}

void LevelConfiguration::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_levelSpecifications", _levelSpecifications);
}

} // namespace Game::Level::Scripts::Configuration

LATTE_REGISTER_DATA_ASSET(Game::Level::Scripts::Configuration::LevelConfiguration)
