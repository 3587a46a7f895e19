#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Game/GameConfigurationSystem/NoDataException.h"

#include <fmt/format.h>

#include <charconv>
#include <string>
#include <vector>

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
    // Each level once, and the orders 0, 1, 2, ... without a gap: the level after order n is the
    // one with order n + 1, so a repeated order hides a level and a gap ends the play sequence.
    std::vector<int> entryOfOrder(_levelSpecifications.size(), -1);
    for (std::size_t i = 0; i < _levelSpecifications.size(); ++i)
    {
        const LevelSpecification& entry = _levelSpecifications[i];
        for (std::size_t j = 0; j < i; ++j)
        {
            if (_levelSpecifications[j].LevelName().Value() == entry.LevelName().Value())
            {
                throw Engine::AssetException(
                    fmt::format("{}: /_levelSpecifications/{}/LevelName: level '{}' is listed twice (also at "
                                "/_levelSpecifications/{}); remove one of the two entries",
                                AssetFile(), i, entry.LevelName().Value(), j));
            }
        }
        const auto order = static_cast<std::size_t>(entry.LevelOrder());
        if (order >= _levelSpecifications.size())
        {
            throw Engine::AssetException(fmt::format(
                "{}: /_levelSpecifications/{}/LevelOrder: LevelOrder {} leaves a gap: the {} levels of "
                "the catalogue take the orders 0 to {}, each once, so that every level but the last has "
                "a next one",
                AssetFile(), i, entry.LevelOrder(), _levelSpecifications.size(),
                _levelSpecifications.size() - 1));
        }
        if (entryOfOrder[order] >= 0)
        {
            throw Engine::AssetException(fmt::format(
                "{}: /_levelSpecifications/{}/LevelOrder: LevelOrder {} is taken twice (also by "
                "/_levelSpecifications/{}); the level after order {} would always be the first of them",
                AssetFile(), i, entry.LevelOrder(), entryOfOrder[order], entry.LevelOrder() - 1));
        }
        entryOfOrder[order] = static_cast<int>(i);
    }
}

void LevelConfiguration::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_levelSpecifications", _levelSpecifications);
}

} // namespace Game::Level::Scripts::Configuration

LATTE_REGISTER_DATA_ASSET(Game::Level::Scripts::Configuration::LevelConfiguration)
