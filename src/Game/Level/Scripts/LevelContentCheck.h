// What the level flow needs of the content: every catalogued level is named like a level and
// has a template under "Levels/", and every template there passes the level validator against
// its catalogue entry. The check claims "Levels/", so the asset check reports a level's faults
// as the validator words them. Stateless; run by the asset check.
#pragma once

namespace Engine
{
class AssetDatabase;
class Scene;
} // namespace Engine

namespace Game::Scripts::Level
{

class LevelContentCheck
{
public:
    // Raises Engine::AssetException for the first fault, naming the file and the JSON pointer.
    static void Run(Engine::AssetDatabase& assets, Engine::Scene& scratch);

private:
    static void CheckCataloguedLevelsHaveTemplates(Engine::AssetDatabase& assets);
    static void CheckLevelTemplates(Engine::AssetDatabase& assets, Engine::Scene& scratch);
};

} // namespace Game::Scripts::Level
