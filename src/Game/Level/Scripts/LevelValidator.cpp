#include "Game/Level/Scripts/LevelValidator.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/StagedBuild.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/World.h"
#include "Engine/Log/Log.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Spline/Spline.h"
#include "Game/CoffeeSystem/Scripts/CoffeePathSwitchZone.h"
#include "Game/CoffeeSystem/Scripts/CoffeeWaitZone.h"
#include "Game/CoffeeSystem/Scripts/ExitPosition.h"
#include "Game/CoffeeSystem/Scripts/PathSwitchButton.h"
#include "Game/Cpi/CpiManager.h"
#include "Game/Level/Data/LevelLimits.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/Level/Scripts/GameSpecificLevelBehaviour.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Game/PathSystem/Scripts/Path.h"
#include "Game/PathSystem/Scripts/PathManager.h"

#include <cmath>
#include <optional>
#include <set>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace Game::Scripts::Level
{

namespace
{
using Engine::Json;
using ::Game::CoffeeSystem::Scripts::CoffeePathSwitchZone;
using ::Game::CoffeeSystem::Scripts::CoffeeWaitZone;
using ::Game::CoffeeSystem::Scripts::ExitPosition;
using ::Game::Cpi::CpiManager;
using ::Game::Level::Data::LevelSpecification;
using ::Game::Level::Data::LevelLimits::MaxPaths;
using ::Game::Level::Data::LevelLimits::MaxZones;
using ::Game::PathSystem::Scripts::Path;
using ::Game::PathSystem::Scripts::PathManager;
using ::Game::PathSystem::Scripts::PathType;
using ::Game::PathSystem::Scripts::WaypointType;
using Severity = LevelFinding::Severity;
using SpawnType = LevelSpecification::CoffeeSpawnType;

// A first segment shorter than this has no direction (as PathManager judges it).
constexpr float DirectionEpsilon = 0.00001f;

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

// How far a cup's body reaches around the point it travels along: a trigger volume this close
// to the travelled line is entered.
constexpr float CupReach = 0.2f;
// Spacing of the points at which a route is probed for the exit trigger.
constexpr float ProbeSpacing = 0.05f;

// Whether `point` (world) lies in the trigger box on `object`, grown by `margin` on every side.
bool InTrigger(const Engine::Object& object, const glm::vec3& point, float margin)
{
    const auto* box = object.GetComponent<Engine::Physics::BoxCollider>();
    if (box == nullptr)
    {
        return false;
    }
    const glm::vec3 local = object.GetTransform().InverseTransformPoint(point) - box->Center();
    const glm::vec3 half = box->Size() * 0.5f;
    const glm::vec3 scale = glm::abs(object.GetTransform().LossyScale());
    for (int axis = 0; axis < 3; ++axis)
    {
        const float grown = half[axis] + (scale[axis] > 1e-6f ? margin / scale[axis] : 0.0f);
        if (std::abs(local[axis]) > grown)
        {
            return false;
        }
    }
    return true;
}

bool IsWaitingPoint(WaypointType type)
{
    return type == WaypointType::Stop || type == WaypointType::WaitForExit;
}

std::string DirectionText(const glm::vec3& direction)
{
    // Built by appends: GCC 12 at -O3 warns about "(" + a temporary (a false restrict finding).
    std::string text = "(";
    text += Engine::FormatNumber(direction.x);
    text += ", ";
    text += Engine::FormatNumber(direction.y);
    text += ", ";
    text += Engine::FormatNumber(direction.z);
    text += ")";
    return text;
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
        CheckCountsAndNames();
        for (const Path* path : _root.GetComponentsInChildren<Path>(true))
        {
            CheckPath(*path);
        }
        // Routes are walked over a layout whose paths can be travelled; a level no cup can win
        // is refused like one the game cannot run.
        if (std::none_of(_findings.begin(), _findings.end(),
                         [](const LevelFinding& finding) { return finding.Kind == Severity::Broken; }))
        {
            // Routes are judged once every waiting point has its zone.
            const std::size_t before = _findings.size();
            CheckZones();
            if (_findings.size() == before)
            {
                CheckRoutes();
            }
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
        // A root with no level behaviour gives the level manager nothing to start. One with a
        // level behaviour of another class still plays (the manager starts it and reports the
        // root it cannot see as the game's), so that one is only a warning when the level loads.
        if (_root.GetComponent<GameSpecificLevelBehaviour>() == nullptr)
        {
            const bool startable =
                _root.GetComponent<Orvik::OrvikGameCycle::Runtime::Scripts::OrvikLevelBehaviourBase>() !=
                nullptr;
            Add(startable ? Severity::Unplayable : Severity::Broken, RootMember("components"),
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
            if (next == &path)
            {
                Add(Severity::Broken, _sources.Locate(path, "ConnectedPaths", i),
                    name + " lists itself as connected; a switch sends a cup onto another path, so name "
                           "that path or remove the entry");
                continue;
            }
            const Engine::Spline::Spline* nextSpline = next->SplinePath();
            const int nextCount = nextSpline != nullptr ? nextSpline->WaypointCount() : 0;
            if (nextCount >= 2 && glm::length(nextSpline->Waypoints()[1].Position -
                                              nextSpline->Waypoints()[0].Position) <= DirectionEpsilon)
            {
                const std::string other = "'" + next->GetObject().Name() + "'";
                Add(Severity::Broken, _sources.Locate(path, "ConnectedPaths", i),
                    name + " lists " + other + " as connected, but the first two waypoints of " + other +
                        " coincide, so its first segment has no direction for a switch to match; move "
                        "its second waypoint along the way the path leaves");
                continue;
            }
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

    // At most MaxPaths paths and MaxZones zones, each path and each zone named once: a
    // reference by name reaches the first of two, and findings would not tell them apart.
    void CheckCountsAndNames()
    {
        const std::vector<Path*> paths = _root.GetComponentsInChildren<Path>(true);
        const std::vector<CoffeeWaitZone*> zones = _root.GetComponentsInChildren<CoffeeWaitZone>(true);
        if (paths.size() > static_cast<std::size_t>(MaxPaths))
        {
            Add(Severity::Broken, _sources.LevelPointerOf(paths[MaxPaths]->GetObject()),
                "the level holds " + std::to_string(paths.size()) + " paths, more than the " +
                    std::to_string(MaxPaths) + " a level may have; remove some");
        }
        if (zones.size() > static_cast<std::size_t>(MaxZones))
        {
            Add(Severity::Broken, _sources.LevelPointerOf(zones[MaxZones]->GetObject()),
                "the level holds " + std::to_string(zones.size()) + " zones, more than the " +
                    std::to_string(MaxZones) + " a level may have; remove some");
        }
        const auto unique = [this](const auto& components, const std::string& what)
        {
            for (std::size_t i = 0; i < components.size(); ++i)
            {
                const std::string& name = components[i]->GetObject().Name();
                for (std::size_t j = 0; j < i; ++j)
                {
                    if (components[j]->GetObject().Name() == name)
                    {
                        Add(Severity::Broken, _sources.LevelPointerOf(components[i]->GetObject()),
                            "two " + what + "s are named '" + name + "' (the first at " +
                                _sources.LevelPointerOf(components[j]->GetObject()) +
                                "); every reference reaches the first, so give each " + what +
                                " a name of its own");
                        break;
                    }
                }
            }
        };
        unique(paths, "path");
        unique(zones, "zone");
    }

    // The active zone whose trigger holds `point`, or nullptr.
    const CoffeeWaitZone* ZoneAt(const glm::vec3& point) const
    {
        for (const CoffeeWaitZone* zone : _root.GetComponentsInChildren<CoffeeWaitZone>(false))
        {
            if (InTrigger(zone->GetObject(), point, CupReach))
            {
                return zone;
            }
        }
        return nullptr;
    }

    // Every waiting point of an active path has a zone over it to let its cups go on, and every
    // zone lies over a waiting point of a path it serves; a switch offers only directions in
    // which the path it holds continues.
    void CheckZones()
    {
        const std::vector<Path*> paths = _root.GetComponentsInChildren<Path>(false);
        std::set<const CoffeeWaitZone*> serving;
        for (const Path* path : paths)
        {
            const Engine::Spline::Spline& spline = *path->SplinePath();
            const auto& types = path->waypointTypes();
            for (std::size_t i = 0; i < types.size() && i < spline.Waypoints().size(); ++i)
            {
                if (!IsWaitingPoint(types[i]))
                {
                    continue;
                }
                const glm::vec3 point = spline.TransformPoint(spline.Waypoints()[i].Position);
                const CoffeeWaitZone* zone = ZoneAt(point);
                if (zone == nullptr)
                {
                    Add(Severity::Broken, _sources.Locate(*path, "waypointTypes", i),
                        "path '" + path->GetObject().Name() + "' holds its cups at waypoint " +
                            std::to_string(i) + " " + DirectionText(point) +
                            ", but no zone lies there to let them go on; place a switch, connection or "
                            "refill zone over that waypoint, or make it Continue");
                    continue;
                }
                serving.insert(zone);
                const auto* switchZone = dynamic_cast<const CoffeePathSwitchZone*>(zone);
                if (switchZone == nullptr)
                {
                    continue;
                }
                const auto& buttons = switchZone->PathSwitchButtons();
                for (std::size_t k = 0; k < buttons.size(); ++k)
                {
                    const auto* button = buttons[k].Get();
                    if (button != nullptr &&
                        PathManager::ConnectedPathInDirection(*path, button->WorldDirection()) == nullptr)
                    {
                        Add(Severity::Broken, _sources.Locate(*switchZone, "_pathSwitchButtons", k),
                            "switch zone '" + zone->GetObject().Name() + "' offers the direction " +
                                DirectionText(button->WorldDirection()) + " (button '" +
                                button->GetObject().Name() + "') to cups of path '" +
                                path->GetObject().Name() +
                                "', but none of its ConnectedPaths starts that way; connect a path whose "
                                "first segment runs that way, or remove the button");
                    }
                }
            }
        }
        for (const CoffeeWaitZone* zone : _root.GetComponentsInChildren<CoffeeWaitZone>(false))
        {
            if (!serving.contains(zone))
            {
                Add(Severity::Broken, _sources.LevelPointerOf(zone->GetObject()),
                    "zone '" + zone->GetObject().Name() +
                        "' lies over no path's waiting point (a Stop or WaitForExit waypoint), so no cup "
                        "ever waits in it; move it over the waypoint of the path it serves");
            }
        }
    }

    // Whether a cup starting on `path` can reach an exit trigger: it rolls from the first
    // waypoint on, goes on past connection and refill zones, leaves through any direction a
    // switch offers (by the game's own rule), and is lost at an Exit waypoint or the path's end.
    bool ReachesExit(const Path& path, const std::vector<ExitPosition*>& exits,
                     std::set<const Path*>& seen) const
    {
        if (!seen.insert(&path).second)
        {
            return false; // walked already: from there it either led out, or it does not
        }
        const Engine::Spline::Spline& spline = *path.SplinePath();
        const auto& waypoints = spline.Waypoints();
        const auto& types = path.waypointTypes();
        const auto atExit = [&exits](const glm::vec3& point)
        {
            return std::any_of(exits.begin(), exits.end(),
                               [&point](const ExitPosition* exit)
                               { return InTrigger(exit->GetObject(), point, CupReach); });
        };
        glm::vec3 previous = spline.TransformPoint(waypoints.front().Position);
        for (std::size_t i = 0; i < waypoints.size(); ++i)
        {
            const glm::vec3 point = spline.TransformPoint(waypoints[i].Position);
            const float length = glm::length(point - previous);
            const int probes = std::max(1, static_cast<int>(std::ceil(length / ProbeSpacing)));
            for (int k = 0; k <= probes; ++k)
            {
                if (atExit(previous +
                           (point - previous) * (static_cast<float>(k) / static_cast<float>(probes))))
                {
                    return true;
                }
            }
            previous = point;
            const WaypointType type = i < types.size() ? types[i] : WaypointType::Continue;
            if (type == WaypointType::Exit)
            {
                return false;
            }
            if (!IsWaitingPoint(type))
            {
                continue;
            }
            const auto* switchZone = dynamic_cast<const CoffeePathSwitchZone*>(ZoneAt(point));
            if (switchZone == nullptr)
            {
                continue; // released where it waits (a missing zone is reported on its own)
            }
            bool out = false;
            for (const auto& button : switchZone->PathSwitchButtons())
            {
                const Path* next =
                    button ? PathManager::ConnectedPathInDirection(path, button->WorldDirection()) : nullptr;
                out = (next != nullptr && next->SplinePath() != nullptr && ReachesExit(*next, exits, seen)) ||
                      out;
            }
            return out;
        }
        return false;
    }

    void CheckRoutes()
    {
        const std::vector<ExitPosition*> exits = _root.GetComponentsInChildren<ExitPosition>(false);
        const std::vector<Path*> paths = _root.GetComponentsInChildren<Path>(false);
        if (paths.empty())
        {
            return;
        }
        if (exits.empty())
        {
            Add(Severity::Broken, RootMember("children"),
                "the level has no exit trigger (an active object with an ExitPosition and a trigger "
                "BoxCollider), so no cup ever reaches a customer; place one where a path ends");
            return;
        }
        for (const Path* path : paths)
        {
            std::set<const Path*> seen;
            if (path->Type() == PathType::Entry && !ReachesExit(*path, exits, seen))
            {
                Add(Severity::Broken, _sources.LevelPointerOf(path->GetObject()),
                    "no route from Entry path '" + path->GetObject().Name() +
                        "' reaches the exit trigger: its cups end at an Exit waypoint, at the path's "
                        "end or behind switches whose directions lead nowhere; lay a path (directly or "
                        "through a switch) through the exit trigger");
            }
        }
    }

    void CheckCatalogueEntry()
    {
        if (_catalogueKnown && _entry == nullptr)
        {
            Add(Severity::Broken, "",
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
            Add(Severity::Broken, RootMember("children"),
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
            Add(Severity::Broken, _sources.Locate(*paths.front(), "Type"),
                "the Random spawn rule places cups on Entry paths, but every active path is a "
                "Connection; make at least one path's Type Entry");
            return;
        }
        for (const Path* path : paths)
        {
            if (path->Type() == PathType::Connection)
            {
                Add(Severity::Broken, _sources.Locate(*path, "Type"),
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
            Add(Severity::Broken, _sources.Locate(*queues.front(), "Customers"),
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

// The one rule for both the asset check and the game's load: the first Broken finding refuses
// the level, with the same message in both; the check (`worst` Unplayable) also refuses the
// first of the rest, which the load only logs.
void RefuseOn(const std::vector<LevelFinding>& findings, Severity worst)
{
    for (const Severity kind : {Severity::Broken, Severity::Unplayable})
    {
        for (const LevelFinding& finding : findings)
        {
            if (finding.Kind == kind)
            {
                throw Engine::AssetException(finding.Message());
            }
        }
        if (kind == worst)
        {
            return;
        }
    }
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
        RefuseOn(findings, Severity::Unplayable);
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
        RefuseOn(findings, Severity::Broken);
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
