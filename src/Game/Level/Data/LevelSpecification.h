// What makes one level different from another, besides its layout: how often
// cups appear, how they spread over the paths and how many deliveries win it.
// A value record; the catalogue hands out copies.
#pragma once

#include "Engine/Assets/EnumNames.h"
#include "Game/GameId/LevelId.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Engine
{
class FieldReader;
}

namespace Game::Level::Data
{

class LevelSpecification
{
public:
    enum class CoffeeSpawnType : std::int32_t
    {
        Random = 0,         // one cup on a randomly chosen spawn path
        InOrder = 1,        // one cup on the next path in turn
        Simultaneously = 2, // one cup on every path at once
    };

    LevelSpecification() = default;
    LevelSpecification(int levelOrder, ::Game::Scripts::Level::LevelId levelName, float coffeeSpawnInterval,
                       CoffeeSpawnType spawnType, int targetDeliveryCount)
        : _levelOrder(levelOrder), _levelName(std::move(levelName)),
          _coffeeSpawnInterval(coffeeSpawnInterval), _spawnType(spawnType),
          _targetDeliveryCount(targetDeliveryCount)
    {
    }

    // Position in the play sequence from 0; the name's three-digit suffix.
    int LevelOrder() const { return _levelOrder; }
    const ::Game::Scripts::Level::LevelId& LevelName() const { return _levelName; }
    // Minimum seconds between two spawns.
    float CoffeeSpawnInterval() const { return _coffeeSpawnInterval; }
    CoffeeSpawnType SpawnType() const { return _spawnType; }
    int TargetDeliveryCount() const { return _targetDeliveryCount; }

    void Reflect(Engine::FieldReader& reader);

private:
    int _levelOrder = 0;
    ::Game::Scripts::Level::LevelId _levelName{std::optional<std::string>()};
    float _coffeeSpawnInterval = 0.0f;
    CoffeeSpawnType _spawnType = CoffeeSpawnType::Random;
    int _targetDeliveryCount = 0;
};

} // namespace Game::Level::Data

template <> struct Engine::EnumNames<Game::Level::Data::LevelSpecification::CoffeeSpawnType>
{
    using Type = Game::Level::Data::LevelSpecification::CoffeeSpawnType;
    static constexpr std::array<std::pair<Type, std::string_view>, 3> Values{
        {{Type::Random, "Random"}, {Type::InOrder, "InOrder"}, {Type::Simultaneously, "Simultaneously"}}};
};
