// The "GameSystemsConfig" asset: which system templates are created for the
// menu scene, for the game scene and for the whole run, in creation order.
// Owned by the asset database; the lists stay valid while it lives.
#pragma once

#include "Engine/Assets/DataAsset.h"
#include "Engine/Assets/TemplateRef.h"

#include <vector>

namespace Game::GameSystem::Scripts
{

// Where the game's content keeps its system lists.
inline constexpr const char* GameSystemsConfigPath = "GameSystemsConfig";

class GameSystemConfiguration : public Engine::DataAsset
{
public:
    const std::vector<Engine::TemplateRef>& MainSceneSystems() const { return _mainSceneSystems; }
    const std::vector<Engine::TemplateRef>& GameSceneSystem() const { return _gameSceneSystems; }
    const std::vector<Engine::TemplateRef>& AlwaysOnSystems() const { return _alwaysOnSystems; }
    // Tools only; the game never reads them.
    const std::vector<Engine::TemplateRef>& EditorSystems() const { return _editorSystems; }

    void Reflect(Engine::FieldReader& reader) override;

private:
    std::vector<Engine::TemplateRef> _mainSceneSystems;
    std::vector<Engine::TemplateRef> _gameSceneSystems;
    std::vector<Engine::TemplateRef> _alwaysOnSystems;
    std::vector<Engine::TemplateRef> _editorSystems;
};

} // namespace Game::GameSystem::Scripts
