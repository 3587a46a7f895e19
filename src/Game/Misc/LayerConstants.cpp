/*
 * Registers a startup hook during static initialisation; before the first scene, the hook looks up
 * the layer mask by name and caches it.
 */
#include "Game/Misc/LayerConstants.h"

#include "Engine/Core/Layers.h"
#include "Engine/Runtime/Application.h"

namespace Game::Misc
{

void LayerConstants::Initialize()
{
    _pathAgent = Engine::LayerMask::GetMask({"PathAgent"});
}

// The header befriends this struct, so the hook can reach the private Initialize through it.
struct LayerConstantsHooks
{
    static void Initialize() { LayerConstants::Initialize(); }
};

namespace
{
[[maybe_unused]] const bool registered = []
{
    Engine::Application::RegisterStartupHook(Engine::StartupPhase::BeforeFirstScene,
                                             "LayerConstants.Initialize",
                                             [] { LayerConstantsHooks::Initialize(); });
    return true;
}();
} // namespace

} // namespace Game::Misc
