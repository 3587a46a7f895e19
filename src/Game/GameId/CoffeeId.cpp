/*
 * Supplies the list that GetAllIds walks for coffee kinds, here only Coffee01.
 */
#include "Game/GameId/CoffeeId.h"

#include <array>

namespace Game::CoffeeSystem::Scripts
{

std::span<const Game::Scripts::GameId* const> CoffeeId::DeclaredIds() const
{
    static const std::array<const GameId*, 1> declared = {&CoffeeId::Coffee01};
    return declared;
}

} // namespace Game::CoffeeSystem::Scripts
