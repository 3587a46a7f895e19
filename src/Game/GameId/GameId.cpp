/*
 * Compares identifiers by runtime class and value, and hashes them by value alone.
 */
#include "Game/GameId/GameId.h"

#include <functional>
#include <typeinfo>

namespace Game::Scripts
{

bool GameId::ValueEqualityComparer::Equals(const GameId* x, const GameId* y) const
{
    if (x == y)
    {
        return true;
    }
    if (x == nullptr || y == nullptr)
    {
        return false;
    }
    // A LevelId and a CoffeeId with equal text differ here, though their hashes match.
    return typeid(*x) == typeid(*y) && x->SameValue(*y);
}

std::size_t GameId::GetHashCode() const
{
    return _hasValue ? std::hash<std::string>{}(_value) : 0;
}

bool operator==(const GameId& left, const GameId& right)
{
    return GameId::ValueComparer.Equals(&left, &right);
}

} // namespace Game::Scripts
