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
        // The game cannot run the level, or no cup can win it as laid out (a path an agent cannot
        // travel, no customer queue, no route from an Entry path to the exit trigger, a waiting
        // point without a zone, a switch direction that leads nowhere, a spawn rule that finds no
        // path, fewer customers than deliveries, no catalogue entry): the asset check refuses it,
        // and so does the game when it loads the level, with the same message.
        Broken,
        // The level plays, but not as authored: its root carries a level behaviour that is not the
        // game's. The level manager still starts it (and logs the root it cannot see as the
        // game's), so this is a warning when the level loads; the asset check still refuses it.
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

    // The asset check of one level: raises AssetException for its first Broken finding, else
    // for its first Unplayable one, then for what its components' own checks refuse. Leaves
    // nothing behind.
    static void Check(Engine::AssetDatabase& assets, const Engine::Template& level,
                      const LevelConfiguration* catalogue, Engine::Scene& scratch);

    // The level manager's load: builds the level into `scene`, checks it and the cup template
    // (`cup` may be null), and wakes it. A Broken finding, or what its components refuse, raises
    // AssetException with the asset check's message and leaves nothing behind; Unplayable
    // findings are logged as warnings and the level loads. The returned root belongs to `scene`.
    static Engine::Object& Load(Engine::AssetDatabase& assets, const Engine::Template& level,
                                const LevelConfiguration* catalogue, const Engine::Template* cup,
                                Engine::Scene& scene);

    // The level's name as the catalogue knows it: the template's path without "Levels/".
    static std::string LevelNameOf(const Engine::Template& level);
};

} // namespace Game::Scripts::Level
