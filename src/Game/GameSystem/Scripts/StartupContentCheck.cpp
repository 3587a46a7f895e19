/*
 * Walks the game's startup content in four steps and stops at the first fault by throwing an
 * AssetException. Run goes through scenes, system lists, level catalogue and new player's record
 * in that order, handing the catalogue reference from the third step to the fourth. The steps
 * share no state beyond that reference and the asset database passed in. Where a file is at fault
 * inside, the message carries its display name and a JSON pointer built up along the way. A static
 * initialiser at the end of the code registers Run as a content check, so no caller here has to
 * start it.
 */
#include "Game/GameSystem/Scripts/StartupContentCheck.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/AssetKind.h"
#include "Engine/Assets/StagedBuild.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/GameSystem/Scripts/GameSystemConfiguration.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/PlayerData/PlayerDataTemplate.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"

#include <algorithm>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

namespace Game::GameSystem::Scripts
{

namespace
{
using Engine::AssetErrorText;
using Engine::AssetException;
using Engine::Json;
using Engine::JsonPointerAppend;
using Level::Scripts::Configuration::LevelConfiguration;
using Serializer = ::Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;

// Called ahead of Load, so that a missing file is reported with the reason the game needs it,
// given in `why`, before any loading is tried.
void RequireAsset(Engine::AssetDatabase& assets, const std::string& path, const std::string& why)
{
    if (!assets.Exists(path))
    {
        throw AssetException(assets.DisplayName(path) + ": not found: " + why);
    }
}

// One system of a list, as the manager would create it.
struct ListedSystem
{
    // JSON pointer of the list entry, kept so that a later duplicate can name where the earlier
    // one stands.
    std::string Pointer;
    std::string TemplatePath;
    // Class of the component found on the template's root. Duplicates are judged by this, not by
    // template path, so two different templates carrying the same system class still clash.
    std::type_index Type;
    std::string Name;
};

// Every member of `authored` must survive a write of what was read from it: the save format
// reads leniently (unknown members ignored, names matched without case), content may not.
void RejectUnknownMembers(const Json& authored, const Json& known, const std::string& pointer,
                          const std::string& file)
{
    // Walks both trees in step and compares member names, not values: scalars end the recursion
    // without a check.
    if (authored.is_object())
    {
        for (const auto& [key, value] : authored.items())
        {
            const std::string member = JsonPointerAppend(pointer, key);
            // The name must match exactly here, case included. If content has "Level" and the
            // written record has "level", the lenient read accepts it but this test throws. When
            // the counterpart is no object at all, the first authored member is rejected.
            if (!known.is_object() || !known.contains(key))
            {
                throw AssetException(
                    AssetErrorText(file, member, "unknown member '" + key + "' of the player record"));
            }
            // `known` is const, so indexing cannot add a missing key; the test above has to come
            // first to guarantee that the key exists.
            RejectUnknownMembers(value, known[key], member, file);
        }
    }
    else if (authored.is_array() && known.is_array())
    {
        // Elements are paired by index, and the smaller size keeps both indexes in range when the
        // lengths differ.
        for (std::size_t i = 0; i < std::min(authored.size(), known.size()); ++i)
        {
            RejectUnknownMembers(authored[i], known[i], JsonPointerAppend(pointer, i), file);
        }
    }
}
} // namespace

// The catalogue check must precede the player record check, which searches the catalogue it
// returns. By then the catalogue is known to hold at least one level and no repeated name.
void StartupContentCheck::Run(Engine::AssetDatabase& assets, Engine::Scene& scratch)
{
    RequireScenes(assets);
    CheckSystemLists(assets, scratch);
    const LevelConfiguration& catalogue = CheckLevelCatalogue(assets);
    CheckNewPlayerRecord(assets, catalogue);
}

void StartupContentCheck::RequireScenes(Engine::AssetDatabase& assets)
{
    // Looks for the scene assets by path without loading them.
    for (const char* scene : {CustomSceneManager::MainMenuSceneName, CustomSceneManager::GameSceneName})
    {
        RequireAsset(assets, Engine::SceneAssetPath(scene),
                     std::string("the game needs the scene '") + scene + "' to start");
    }
}

void StartupContentCheck::CheckSystemLists(Engine::AssetDatabase& assets, Engine::Scene& scratch)
{
    RequireAsset(assets, GameSystemsConfigPath, "the game's system lists are needed to start");
    const auto& config = assets.Load<GameSystemConfiguration>(GameSystemsConfigPath);
    const std::string file = assets.DisplayName(GameSystemsConfigPath);

    // Reads one list into ListedSystem rows, in entry order, and throws on an empty entry, a root
    // without a system, or a class repeated within the list. The caller compares across lists,
    // using the returned rows.
    const auto readList = [&](const char* member, const std::vector<Engine::TemplateRef>& entries)
    {
        std::vector<ListedSystem> systems;
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            // For `member` "_editorSystems" and index 2 this gives "/_editorSystems/2".
            const std::string pointer = JsonPointerAppend(JsonPointerAppend("", member), i);
            if (!entries[i])
            {
                throw AssetException(AssetErrorText(file, pointer, "the entry names no system template"));
            }
            const Engine::Template& source = *entries[i];
            // The callback receives the root object and copies out what the duplicate checks need,
            // so the rows hold no pointer to that object afterwards.
            Engine::CheckTree(assets, source.Root(), "", source.File(), scratch,
                              [&](Engine::Object& root)
                              {
                                  auto* system = root.GetComponent<GameSystemBase<>>();
                                  if (system == nullptr)
                                  {
                                      throw AssetException(AssetErrorText(
                                          file, pointer,
                                          "template '" + source.Path() + "' (" + source.File() +
                                              ") has no system component (a GameSystemBase) on its root"));
                                  }
                                  // typeid on the dereferenced pointer yields the concrete system
                                  // class, because the base is polymorphic; the static type would
                                  // be the same for all entries and make any two look like
                                  // duplicates.
                                  systems.push_back({pointer, source.Path(), std::type_index(typeid(*system)),
                                                     system->Name()});
                              });
        }
        // The manager keeps one instance per system class: a second entry would replace the first.
        for (std::size_t i = 0; i < systems.size(); ++i)
        {
            // Comparing with smaller indexes visits a pair once and makes the later entry the
            // reported one. With classes A, B, A the clash is found at i = 2, j = 0, so entry 2 is
            // the fault and entry 0 the earlier place.
            for (std::size_t j = 0; j < i; ++j)
            {
                if (systems[j].Type == systems[i].Type)
                {
                    throw AssetException(SystemListedTwice(file, systems[i].Pointer, systems[i].Name,
                                                           systems[i].TemplatePath, systems[j].Pointer,
                                                           false));
                }
            }
        }
        return systems;
    };

    // Kept for the comparison with the scene lists below.
    const auto alwaysOn = readList("_alwaysOnSystems", config.AlwaysOnSystems());
    // Called for its checks alone, so the rows are dropped. Editor systems are not compared with
    // the always-on list.
    readList("_editorSystems", config.EditorSystems());
    // Scene systems live beside the always-on ones, so neither may repeat the other.
    for (const auto& [member, entries] : {std::pair{"_mainSceneSystems", &config.MainSceneSystems()},
                                          std::pair{"_gameSceneSystems", &config.GameSceneSystem()}})
    {
        // The returned vector lives until the loop ends, so the references into it stay valid. The
        // main and game scene lists are not compared with each other: a class may stand in both.
        for (const ListedSystem& system : readList(member, *entries))
        {
            for (const ListedSystem& always : alwaysOn)
            {
                if (always.Type == system.Type)
                {
                    throw AssetException(SystemListedTwice(file, system.Pointer, system.Name,
                                                           system.TemplatePath, always.Pointer, true));
                }
            }
        }
    }
}

std::string StartupContentCheck::SystemListedTwice(const std::string& file, const std::string& pointer,
                                                   const std::string& name, const std::string& templatePath,
                                                   const std::string& earlier, bool alwaysOn)
{
    // The always-on wording leaves out `templatePath`; the other one quotes it.
    if (alwaysOn)
    {
        return AssetErrorText(
            file, pointer, "system " + name + " is listed twice: it is already always on (" + earlier + ")");
    }
    return AssetErrorText(file, pointer,
                          "system " + name + " ('" + templatePath + "') is listed twice: also at " + earlier);
}

// Returns the reference obtained from Load rather than a copy, so the player record is checked
// against the same catalogue object.
const LevelConfiguration& StartupContentCheck::CheckLevelCatalogue(Engine::AssetDatabase& assets)
{
    RequireAsset(assets, LevelCataloguePath, "the game plays the levels it catalogues");
    const auto& catalogue = assets.Load<LevelConfiguration>(LevelCataloguePath);
    const std::string file = assets.DisplayName(LevelCataloguePath);
    const auto& levels = catalogue.AllLevels();
    if (levels.empty())
    {
        throw AssetException(AssetErrorText(file, "/_levelSpecifications",
                                            "the level catalogue is empty: there is no level to play"));
    }
    // Level name to the index where it first appeared.
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        const std::string& name = levels[i].LevelName().Value();
        // emplace leaves an existing key untouched, so `earlier` still holds the first index. For
        // names A, B, A the third insert fails at i = 2 with `earlier->second` equal to 0, and the
        // message points at entry 2 and cites entry 0.
        const auto [earlier, inserted] = seen.emplace(name, i);
        if (!inserted)
        {
            throw AssetException(
                AssetErrorText(file, "/_levelSpecifications/" + std::to_string(i) + "/LevelName",
                               "level '" + name + "' is catalogued twice: also at /_levelSpecifications/" +
                                   std::to_string(earlier->second)));
        }
    }
    return catalogue;
}

// Relies on a catalogue that has already passed its own check; it adds the strictness that the
// save format's reader lacks, then looks up the selected level.
void StartupContentCheck::CheckNewPlayerRecord(Engine::AssetDatabase& assets,
                                               const LevelConfiguration& catalogue)
{
    namespace PlayerData = ::Game::Player::Scripts::Data;
    RequireAsset(assets, PlayerData::NewPlayerDataPath,
                 "a fresh install starts from the new player's record");
    // Loading reads the record as the save format does and refuses one with parts missing.
    const auto& newPlayer = assets.Load<PlayerData::PlayerDataTemplate>(PlayerData::NewPlayerDataPath);
    const std::string file = assets.DisplayName(PlayerData::NewPlayerDataPath);
    // The authored JSON goes through the save reader into a typed record, which is then written
    // out and parsed again. A member the reader ignored is absent from that second tree, and that
    // is how the comparison finds it. The typed record also serves the level lookup below.
    const auto record = Serializer::Read(newPlayer.Record().dump());
    // Pointers start at "/record" so that a message leads to the place in the whole file, not
    // within the record alone.
    RejectUnknownMembers(newPlayer.Record(), Json::parse(Serializer::Write(record)), "/record", file);

    const auto& selected = record.GetSelectedLevelToPlay();
    // The selection can be absent, so it is tested before it is dereferenced.
    const std::string level = selected ? selected->Value() : std::string();
    const auto& levels = catalogue.AllLevels();
    // Exact comparison of name values; one match is enough, since names were found unique earlier.
    const bool catalogued = std::any_of(
        levels.begin(), levels.end(), [&](const auto& entry) { return entry.LevelName().Value() == level; });
    if (!catalogued)
    {
        throw AssetException(AssetErrorText(file, "/record/selectedLevelToPlay",
                                            "level '" + level + "' is not in the level catalogue (" +
                                                assets.DisplayName(LevelCataloguePath) + ")"));
    }
}

namespace
{
// The variable exists so that its initialiser runs during static initialisation; nothing reads its
// value.
[[maybe_unused]] const bool registered = []
{
    Engine::AssetDatabase::RegisterContentCheck("StartupContentCheck", &StartupContentCheck::Run);
    return true;
}();
} // namespace

} // namespace Game::GameSystem::Scripts
