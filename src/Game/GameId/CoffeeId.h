// Identifier of a coffee kind ("Coffee01"), carried by a cup as its configured
// kind. The predeclared Coffee01 lives for the whole run; compare by value.
#pragma once

#include "Game/GameId/GameId.h"

#include <functional>
#include <optional>
#include <string>

namespace Game::CoffeeSystem::Scripts
{

class CoffeeId final : public Game::Scripts::GameId
{
public:
    explicit CoffeeId(std::optional<std::string> value) : GameId(std::move(value)) {}
    // A null pointer gives an identifier with a null value.
    explicit CoffeeId(const char* value) : GameId(value ? std::optional<std::string>(value) : std::nullopt) {}

    static const CoffeeId Coffee01;

protected:
    std::span<const GameId* const> DeclaredIds() const override;
};

inline const CoffeeId CoffeeId::Coffee01{"Coffee01"};

} // namespace Game::CoffeeSystem::Scripts

template <> struct std::hash<Game::CoffeeSystem::Scripts::CoffeeId>
{
    std::size_t operator()(const Game::CoffeeSystem::Scripts::CoffeeId& id) const { return id.GetHashCode(); }
};
