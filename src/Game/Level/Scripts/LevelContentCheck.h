// What the level flow needs of the content: every catalogued level is named like a
// level and has a template under "Levels/" whose root carries the game's level
// behaviour and which holds the level's customer queue. Stateless; run by the asset check.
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
};

} // namespace Game::Scripts::Level
