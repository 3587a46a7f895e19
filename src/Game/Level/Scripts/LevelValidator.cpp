#include "Game/Level/Scripts/LevelValidator.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/StagedBuild.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/World.h"
#include "Engine/Log/Log.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Spline/Spline.h"
#include "Game/Cpi/CpiManager.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/Level/Scripts/GameSpecificLevelBehaviour.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Game/PathSystem/Scripts/Path.h"

#include <optional>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace Game::Scripts::Level
{

namespace
{
using Engine::Json;
using ::Game::Cpi::CpiManager;
using ::Game::Level::Data::LevelSpecification;
using ::Game::PathSystem::Scripts::Path;
using ::Game::PathSystem::Scripts::PathType;
using ::Game::PathSystem::Scripts::WaypointType;
using Severity = LevelFinding::Severity;
using SpawnType = LevelSpecification::CoffeeSpawnType;

std::string WaypointCount(int count)
{
    if (count == 0)
    {
        return "no waypoint";
    }
    return count == 1 ? "one waypoint" : std::to_string(count) + " waypoints";
}

std::string RuleName(SpawnType rule)
{
    switch (rule)
    {
    case SpawnType::Random:
        return "Random";
    case SpawnType::InOrder:
        return "InOrder";
    case SpawnType::Simultaneously:
        return "Simultaneously";
    }
    return std::to_string(static_cast<int>(rule));
}

const std::string& RegisteredName(const Engine::Component& component)
{
    static const std::string unregistered;
    const Engine::ComponentTypeInfo* info =
        Engine::ComponentRegistry::Instance().FindComponent(std::type_index(typeid(component)));
    return info != nullptr ? info->Name : unregistered;
}

// Where a member of a built component was written: a pointer into the level file and, when the
// value comes from a template the level places, that template's file.
struct Location
{
    std::string Pointer;
    std::string FromFile; // empty: written in the level file itself
};

// Ties the objects and components of a built level to the JSON that made them, so that a finding
// about a built path can point at the member a content author edits. It walks the template as
// the build does: an instance is its template's tree first, then the instance's overrides, then
// the instance's own children; each component remembers every block of fields written into it,
// in the order they were applied, so the last block naming a field is the one that counts.
class SourceMap
{
public:
    SourceMap(Engine::AssetDatabase& assets, std::string levelFile)
        : _assets(assets), _levelFile(std::move(levelFile))
    {
    }

    void MapNode(const Json& node, const std::string& file, const std::string& pointer,
                 Engine::Object& object, const std::string& placedAt)
    {
        const bool inLevel = file == _levelFile;
        const std::string& levelPointer = inLevel ? pointer : placedAt;
        // The outermost node wins: an instance in the level stands for the template's root.
        _levelPointers.try_emplace(&object, levelPointer);
        std::size_t inherited = 0;
        if (node.contains("template"))
        {
            const Engine::Template& base = _assets.GetTemplate(node["template"].get<std::string>());
            MapNode(base.Root(), base.File(), "", object, levelPointer);
            inherited = BuiltChildCount(base.Root());
            MapOverrides(node, file, pointer, object);
        }
        else
        {
            MapComponents(node, file, pointer, object);
        }
        if (!node.contains("children"))
        {
            return;
        }
        const Json& children = node["children"];
        const std::string childrenPointer = Engine::JsonPointerAppend(pointer, "children");
        for (std::size_t i = 0; i < children.size() && inherited + i < object.Children().size(); ++i)
        {
            MapNode(children[i], file, Engine::JsonPointerAppend(childrenPointer, i),
                    *object.Children()[inherited + i], levelPointer);
        }
    }

    const std::string& LevelPointerOf(const Engine::Object& object) const
    {
        static const std::string root;
        const auto found = _levelPointers.find(&object);
        return found != _levelPointers.end() ? found->second : root;
    }

    // The member `field` (element `index`, when given and written there) of `component`.
    Location Locate(const Engine::Component& component, std::string_view field,
                    std::optional<std::size_t> index = std::nullopt) const
    {
        const auto found = _blocks.find(&component);
        const std::vector<Block> none;
        const std::vector<Block>& blocks = found != _blocks.end() ? found->second : none;
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        {
            if (!block->Fields->contains(std::string(field)))
            {
                continue;
            }
            if (block->File != _levelFile)
            {
                return {LevelPointerOf(component.GetObject()), block->File};
            }
            std::string pointer = Engine::JsonPointerAppend(block->Pointer, field);
            const Json& value = (*block->Fields)[std::string(field)];
            if (index && value.is_array() && *index < value.size())
            {
                pointer = Engine::JsonPointerAppend(pointer, *index);
            }
            return {pointer, ""};
        }
        // Not written anywhere: the component's own entry in the level, else where the level
        // places the template that brings it.
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        {
            if (block->File == _levelFile)
            {
                return {block->Pointer, ""};
            }
        }
        return {LevelPointerOf(component.GetObject()), blocks.empty() ? "" : blocks.back().File};
    }

private:
    struct Block
    {
        std::string File;
        std::string Pointer;
        const Json* Fields;
    };

    std::size_t BuiltChildCount(const Json& node)
    {
        std::size_t count = node.contains("children") ? node["children"].size() : 0;
        if (node.contains("template"))
        {
            count += BuiltChildCount(_assets.GetTemplate(node["template"].get<std::string>()).Root());
        }
        return count;
    }

    void MapComponents(const Json& node, const std::string& file, const std::string& pointer,
                       Engine::Object& object)
    {
        if (!node.contains("components"))
        {
            return;
        }
        const Json& entries = node["components"];
        const std::string componentsPointer = Engine::JsonPointerAppend(pointer, "components");
        std::unordered_map<std::string, int> seen;
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            const std::string type = entries[i]["type"].get<std::string>();
            // The n-th entry of a type is the n-th component of that type on the object.
            int wanted = seen[type]++;
            for (const auto& component : object.Components())
            {
                if (RegisteredName(*component) == type && wanted-- == 0)
                {
                    _blocks[component.get()].push_back(
                        {file, Engine::JsonPointerAppend(componentsPointer, i), &entries[i]});
                    break;
                }
            }
        }
    }

    void MapOverrides(const Json& node, const std::string& file, const std::string& pointer,
                      Engine::Object& instance)
    {
        if (!node.contains("overrides"))
        {
            return;
        }
        const std::string overridesPointer = Engine::JsonPointerAppend(pointer, "overrides");
        for (const auto& [key, fields] : node["overrides"].items())
        {
            // "[child/path:]Component", resolved as the build resolves it.
            const auto colon = key.rfind(':');
            const std::string path = colon == std::string::npos ? std::string() : key.substr(0, colon);
            const std::string type = colon == std::string::npos ? key : key.substr(colon + 1);
            const Engine::Transform* target = instance.GetTransform().Find(path);
            if (target == nullptr)
            {
                continue;
            }
            for (const auto& component : target->GetObject().Components())
            {
                if (RegisteredName(*component) == type)
                {
                    _blocks[component.get()].push_back(
                        {file, Engine::JsonPointerAppend(overridesPointer, key), &fields});
                    break;
                }
            }
        }
    }

    Engine::AssetDatabase& _assets;
    std::string _levelFile;
    std::unordered_map<const Engine::Object*, std::string> _levelPointers;
    std::unordered_map<const Engine::Component*, std::vector<Block>> _blocks;
};

// Looks at one built, unwoken level and collects what is wrong with it.
class LevelInspection
{
public:
    LevelInspection(Engine::AssetDatabase& assets, const Engine::Template& level, Engine::Object& root,
                    const LevelSpecification* entry, bool catalogueKnown)
        : _level(level), _root(root), _entry(entry), _catalogueKnown(catalogueKnown),
          _name(LevelValidator::LevelNameOf(level)), _sources(assets, level.File())
    {
        _sources.MapNode(level.Root(), level.File(), "", root, "");
    }

    std::vector<LevelFinding> Run()
    {
        // What breaks the level first, then what only spoils its play.
        CheckRoot();
        CheckQueue();
        CheckSplines();
        for (const Path* path : _root.GetComponentsInChildren<Path>(true))
        {
            CheckPath(*path);
        }
        CheckCatalogueEntry();
        if (_entry != nullptr)
        {
            CheckSpawnPaths();
            CheckCustomerCount();
        }
        return std::move(_findings);
    }

private:
    void Add(Severity kind, const std::string& pointer, const std::string& text)
    {
        _findings.push_back({kind, _level.File(), pointer, _name + ": " + text});
    }
    void Add(Severity kind, const Location& at, std::string text)
    {
        if (!at.FromFile.empty())
        {
            text += " (the value comes from " + at.FromFile + "; override it here)";
        }
        Add(kind, at.Pointer, text);
    }
    // The root's own member `key` when the root writes one, else the root.
    std::string RootMember(const char* key) const
    {
        return _level.Root().contains(key) ? Engine::JsonPointerAppend("", key) : std::string();
    }

    void CheckRoot()
    {
        // The level manager plays a level whose root has another level behaviour, and reports the
        // root it cannot see as the game's, so this one does not refuse the load.
        if (_root.GetComponent<GameSpecificLevelBehaviour>() == nullptr)
        {
            Add(Severity::Unplayable, RootMember("components"),
                "a level's root must carry a GameSpecificLevelBehaviour, through which the level manager "
                "starts the level; add {\"type\": \"GameSpecificLevelBehaviour\"} to its components");
        }
    }

    void CheckSplines()
    {
        for (const auto* spline : _root.GetComponentsInChildren<Engine::Spline::Spline>(true))
        {
            if (spline->WaypointCount() == 0)
            {
                Add(Severity::Broken, _sources.Locate(*spline, "_waypoints"),
                    "the spline of '" + spline->GetObject().Name() +
                        "' has no waypoint; give it at least one (a path starts its cups at the first)");
            }
        }
    }

    void CheckPath(const Path& path)
    {
        const std::string name = "path '" + path.GetObject().Name() + "'";
        const Engine::Spline::Spline* spline = path.SplinePath();
        if (spline == nullptr)
        {
            Add(Severity::Broken, _sources.Locate(path, "SplinePath"),
                name + " has no spline; name one in SplinePath or put a Spline on the path's object");
            return;
        }
        const int count = spline->WaypointCount();
        const auto& types = path.waypointTypes();
        if (count > 0 && static_cast<int>(types.size()) > count)
        {
            Add(Severity::Broken, _sources.Locate(path, "waypointTypes", static_cast<std::size_t>(count)),
                name + " has " + std::to_string(types.size()) + " waypointTypes, but its spline has " +
                    WaypointCount(count) + "; remove the types past the last waypoint or add waypoints");
        }
        for (std::size_t i = 0; i < types.size() && static_cast<int>(i) < count; ++i)
        {
            if (types[i] == WaypointType::WaitForExit && static_cast<int>(i) + 1 == count)
            {
                Add(Severity::Broken, _sources.Locate(path, "waypointTypes", i),
                    name + " ends in WaitForExit, which switches the cup's detection off on the way to "
                           "the next waypoint, and there is none; end it in Stop or add a waypoint after it");
            }
        }
        const auto& connected = path.ConnectedPaths();
        for (std::size_t i = 0; i < connected.size(); ++i)
        {
            const Path* next = connected[i].Get();
            if (next == nullptr)
            {
                Add(Severity::Broken, _sources.Locate(path, "ConnectedPaths", i),
                    name + " lists an empty entry as connected; name a path or remove the entry");
                continue;
            }
            const Engine::Spline::Spline* nextSpline = next->SplinePath();
            const int nextCount = nextSpline != nullptr ? nextSpline->WaypointCount() : 0;
            if (nextCount < 2)
            {
                const std::string other = "'" + next->GetObject().Name() + "'";
                Add(Severity::Broken, _sources.Locate(path, "ConnectedPaths", i),
                    name + " lists " + other + " as connected, but " + other + " has " +
                        WaypointCount(nextCount) +
                        "; a connected path needs two, its first segment gives "
                        "the direction a switch sends cups in");
            }
        }
    }

    void CheckCatalogueEntry()
    {
        if (_catalogueKnown && _entry == nullptr)
        {
            Add(Severity::Unplayable, "",
                "the level catalogue has no entry for it, so it has no spawn interval, spawn rule or "
                "target; add one to _levelSpecifications of the catalogue, or remove this file");
        }
    }

    // What each spawn rule places its cups on (see CoffeeManager::TrySpawnCoffee): Random draws
    // from the active Entry paths; InOrder and Simultaneously use every active path, Entry and
    // Connection alike, so a Connection path there gets cups at its start, where a switch holds
    // the cup that is to be sent onto it.
    void CheckSpawnPaths()
    {
        const std::vector<Path*> paths = _root.GetComponentsInChildren<Path>(false);
        const SpawnType rule = _entry->SpawnType();
        const std::string ruleName = RuleName(rule);
        if (paths.empty())
        {
            Add(Severity::Unplayable, RootMember("children"),
                "the level has no active path, so its " + ruleName +
                    " spawn rule has nowhere to place a cup; add an Entry path");
            return;
        }
        if (rule == SpawnType::Random)
        {
            for (const Path* path : paths)
            {
                if (path->Type() == PathType::Entry)
                {
                    return;
                }
            }
            Add(Severity::Unplayable, _sources.Locate(*paths.front(), "Type"),
                "the Random spawn rule places cups on Entry paths, but every active path is a "
                "Connection; make at least one path's Type Entry");
            return;
        }
        for (const Path* path : paths)
        {
            if (path->Type() == PathType::Connection)
            {
                Add(Severity::Unplayable, _sources.Locate(*path, "Type"),
                    "path '" + path->GetObject().Name() + "' is a Connection, but the " + ruleName +
                        " spawn rule places cups at the start of every path, Connection paths too; make it "
                        "Entry, or spawn at Random");
            }
        }
    }

    void CheckQueue()
    {
        const std::vector<CpiManager*> queues = _root.GetComponentsInChildren<CpiManager>(true);
        if (queues.empty())
        {
            Add(Severity::Broken, RootMember("children"),
                "the level holds no CpiManager, so its customers have no queue; place one with its "
                "customers among the level's children");
            return;
        }
        if (queues.size() > 1)
        {
            Add(Severity::Broken, _sources.LevelPointerOf(queues[1]->GetObject()),
                "the level holds " + std::to_string(queues.size()) +
                    " CpiManagers, but the game serves one queue per level; keep one");
        }
    }

    void CheckCustomerCount()
    {
        const std::vector<CpiManager*> queues = _root.GetComponentsInChildren<CpiManager>(true);
        if (queues.empty())
        {
            return;
        }
        const int customers = static_cast<int>(queues.front()->Customers.size());
        const int target = _entry->TargetDeliveryCount();
        if (customers < target)
        {
            Add(Severity::Unplayable, _sources.Locate(*queues.front(), "Customers"),
                "the catalogue asks for " + std::to_string(target) + " deliveries, but the CpiManager has " +
                    std::to_string(customers) + (customers == 1 ? " customer" : " customers") +
                    "; give it at least " + std::to_string(target) + ", one per delivery");
        }
    }

    const Engine::Template& _level;
    Engine::Object& _root;
    const LevelSpecification* _entry;
    bool _catalogueKnown;
    std::string _name;
    SourceMap _sources;
    std::vector<LevelFinding> _findings;
};

std::optional<LevelSpecification> EntryOf(const LevelValidator::LevelConfiguration* catalogue,
                                          const std::string& name)
{
    if (catalogue != nullptr)
    {
        for (const LevelSpecification& entry : catalogue->AllLevels())
        {
            if (entry.LevelName().HasValue() && entry.LevelName().Value() == name)
            {
                return entry;
            }
        }
    }
    return std::nullopt;
}

// Builds `level` unwoken into `scene` and inspects it; the root stays, unwoken, for the caller.
Engine::Object& BuildAndInspect(Engine::AssetDatabase& assets, const Engine::Template& level,
                                const LevelValidator::LevelConfiguration* catalogue, Engine::Scene& scene,
                                std::vector<LevelFinding>& findings)
{
    Engine::Object& root = Engine::BuildUnwoken(assets, level.Root(), "", level.File(), scene);
    try
    {
        const std::optional<LevelSpecification> entry =
            EntryOf(catalogue, LevelValidator::LevelNameOf(level));
        findings =
            LevelInspection(assets, level, root, entry ? &*entry : nullptr, catalogue != nullptr).Run();
    }
    catch (...)
    {
        Engine::Application::Current().GetWorld().DestroyNow(root);
        throw;
    }
    return root;
}
} // namespace

std::string LevelFinding::Message() const
{
    return Engine::AssetErrorText(File, Pointer, Text);
}

std::string LevelValidator::LevelNameOf(const Engine::Template& level)
{
    const std::string& path = level.Path();
    const std::string_view folder = LevelManager::LevelTemplateFolder;
    return path.starts_with(folder) ? path.substr(folder.size()) : path;
}

std::vector<LevelFinding> LevelValidator::FindProblems(Engine::AssetDatabase& assets,
                                                       const Engine::Template& level,
                                                       const LevelConfiguration* catalogue,
                                                       Engine::Scene& scratch)
{
    std::vector<LevelFinding> findings;
    Engine::Object& root = BuildAndInspect(assets, level, catalogue, scratch, findings);
    Engine::Application::Current().GetWorld().DestroyNow(root);
    return findings;
}

void LevelValidator::Check(Engine::AssetDatabase& assets, const Engine::Template& level,
                           const LevelConfiguration* catalogue, Engine::Scene& scratch)
{
    std::vector<LevelFinding> findings;
    Engine::Object& root = BuildAndInspect(assets, level, catalogue, scratch, findings);
    Engine::World& world = Engine::Application::Current().GetWorld();
    try
    {
        if (!findings.empty())
        {
            throw Engine::AssetException(findings.front().Message());
        }
        Engine::ValidateTree(root, level.File(), "");
    }
    catch (...)
    {
        world.DestroyNow(root);
        throw;
    }
    world.DestroyNow(root);
}

Engine::Object& LevelValidator::Load(Engine::AssetDatabase& assets, const Engine::Template& level,
                                     const LevelConfiguration* catalogue, const Engine::Template* cup,
                                     Engine::Scene& scene)
{
    if (cup != nullptr)
    {
        // The cup's speed is read against the fixed step as the cup is built; a cup too fast for
        // it would roll past waiting points, so the level is refused before any cup is made.
        Engine::CheckTemplateNode(assets, cup->Root(), "", cup->File(), scene);
    }
    std::vector<LevelFinding> findings;
    Engine::Object& root = BuildAndInspect(assets, level, catalogue, scene, findings);
    Engine::World& world = Engine::Application::Current().GetWorld();
    try
    {
        for (const LevelFinding& finding : findings)
        {
            if (finding.Kind == Severity::Broken)
            {
                throw Engine::AssetException(finding.Message());
            }
        }
        Engine::ValidateTree(root, level.File(), "");
    }
    catch (...)
    {
        world.DestroyNow(root);
        throw;
    }
    for (const LevelFinding& finding : findings)
    {
        Engine::Log::Warning("The level will not play as authored: " + finding.Message());
    }
    world.WakeHierarchy(root);
    return root;
}

} // namespace Game::Scripts::Level
