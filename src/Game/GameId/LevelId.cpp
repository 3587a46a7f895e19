/*
 * Supplies the list of predeclared levels that GetAllIds walks, in level order.
 */
#include "Game/GameId/LevelId.h"

#include <array>

namespace Game::Scripts::Level
{

std::span<const GameId* const> LevelId::DeclaredIds() const
{
    // Static, so the returned span stays valid. The size must match the entries: a larger one
    // would leave null pointers for GetAllIds to dereference.
    static const std::array<const GameId*, 26> declared = {
        &LevelId::Level000, &LevelId::Level001, &LevelId::Level002, &LevelId::Level003, &LevelId::Level004,
        &LevelId::Level005, &LevelId::Level006, &LevelId::Level007, &LevelId::Level008, &LevelId::Level009,
        &LevelId::Level010, &LevelId::Level011, &LevelId::Level012, &LevelId::Level013, &LevelId::Level014,
        &LevelId::Level015, &LevelId::Level016, &LevelId::Level017, &LevelId::Level018, &LevelId::Level019,
        &LevelId::Level020, &LevelId::Level021, &LevelId::Level022, &LevelId::Level023, &LevelId::Level024,
        &LevelId::Level025,
    };
    return declared;
}

} // namespace Game::Scripts::Level
