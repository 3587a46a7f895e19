// The level catalogue: every level in play order with its spawn interval,
// spawn rule and delivery target. Look-ups are linear scans of a short list;
// a missing level is an error, except for TryGetNextLevel's soft miss.
#pragma once

#include "Engine/Assets/DataAsset.h"
#include "Game/Level/Data/LevelSpecification.h"

#include <optional>
#include <vector>

namespace Game::Level::Scripts::Configuration
{

class LevelConfiguration : public Engine::DataAsset
{
public:
    using LevelSpecification = Data::LevelSpecification;
    using LevelId = ::Game::Scripts::Level::LevelId;

    LevelConfiguration() = default;
    explicit LevelConfiguration(std::vector<LevelSpecification> entries)
        : _levelSpecifications(std::move(entries))
    {
    }

    const std::vector<LevelSpecification>& AllLevels() const { return _levelSpecifications; }
    // A copy of the first entry for the level; ArgumentException when there is none.
    LevelSpecification GetSpecificationOfLevel(const LevelId& levelName) const;
    // The level whose order follows levelId's; false (and no level) at the end or at a gap.
    bool TryGetNextLevel(const LevelId& levelId, std::optional<LevelId>& nextLevel) const;
    // NoDataException when no entry has that order.
    LevelId GetLevelIdFromLevelOrder(int order) const;

    void Reflect(Engine::FieldReader& reader) override;
    // Content check: every order equals the three digits that end the level's name.
    void OnLoaded() override;

private:
    std::vector<LevelSpecification> _levelSpecifications;
};

} // namespace Game::Level::Scripts::Configuration
