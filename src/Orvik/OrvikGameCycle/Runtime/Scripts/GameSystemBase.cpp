/*
 * Derives a system's name from its type name on the first request and caches it for later calls.
 */
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"

#include "Engine/Log/TypeName.h"

namespace Game::GameSystem::Scripts
{

const std::string& GameSystemBase<void>::Name() const
{
    if (_name.empty())
    {
        _name = std::string(Engine::SimpleName(TypeName()));
    }
    return _name;
}

} // namespace Game::GameSystem::Scripts
