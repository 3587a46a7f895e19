// Checks one level as the game will play it: its template, built without waking it, against
// what paths, the spawn rule and the customer queue need, and against its catalogue entry.
// Each finding names the level file, the JSON pointer of the member to change and what to
// change; findings own their text. Stateless: every call builds, looks and cleans up.
#pragma once

#include <string>
#include <vector>

namespace Engine
{
class AssetDatabase;
class Object;
class Scene;
class Template;
} // namespace Engine

namespace Game::Level::Scripts::Configuration
{
class LevelConfiguration;
}

namespace Game::Scripts::Level
{

struct LevelFinding
{
    enum class Severity
    {
        // The game cannot run the level (a path an agent cannot travel, a spline without
        // waypoints, no customer queue or two): it is refused when it loads.
        Broken,
        // The level runs but not as authored (its spawn rule finds no path, fewer customers than
        // deliveries, no catalogue entry, a root whose behaviour is not the game's, a waiting
        // point without a zone, a switch direction that leads nowhere, no route to the exit). The game
        // copes with these at run time (it skips the spawn, ignores the cup, logs the root), so
        // they are warnings when the level loads; the asset check still refuses them.
        Unplayable,
    };

    Severity Kind = Severity::Broken;
    std::string File;    // as messages show it: "Levels/Level003.json"
    std::string Pointer; // into File; empty for the root
    std::string Text;    // starts with the level's name, ends with what to change

    // "Levels/Level003.json: /children/1/...: Level003: path 'B' ...", as asset errors read.
    std::string Message() const;
};

class LevelValidator
{
public:
    using LevelConfiguration = ::Game::Level::Scripts::Configuration::LevelConfiguration;

    // Every finding for the level template, in the order the asset check reports them. The
    // level is built into `scratch` and removed again, never woken. `catalogue` may be null
    // (there is none to hold the level against). Raises AssetException for what the build itself
    // refuses (an unknown field, a dangling reference, an agent too fast for the fixed step).
    static std::vector<LevelFinding> FindProblems(Engine::AssetDatabase& assets,
                                                  const Engine::Template& level,
                                                  const LevelConfiguration* catalogue,
                                                  Engine::Scene& scratch);

    // The asset check of one level: raises AssetException for its first finding of either kind,
    // then for what its components' own checks refuse. Leaves nothing behind.
    static void Check(Engine::AssetDatabase& assets, const Engine::Template& level,
                      const LevelConfiguration* catalogue, Engine::Scene& scratch);

    // The level manager's load: builds the level into `scene`, checks it and the cup template
    // (`cup` may be null), and wakes it. A broken level, or one its components refuse, raises
    // AssetException and leaves nothing behind; unplayable findings are logged as warnings and
    // the level loads. The returned root belongs to `scene`.
    static Engine::Object& Load(Engine::AssetDatabase& assets, const Engine::Template& level,
                                const LevelConfiguration* catalogue, const Engine::Template* cup,
                                Engine::Scene& scene);

    // The level's name as the catalogue knows it: the template's path without "Levels/".
    static std::string LevelNameOf(const Engine::Template& level);
};

} // namespace Game::Scripts::Level
