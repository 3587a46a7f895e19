#include "Game/PathSystem/Scripts/PathManager.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/ObjectQueries.h"
#include "Engine/Core/Random.h"
#include "Engine/Spline/Spline.h"

namespace Game::PathSystem::Scripts
{

namespace
{
// Shorter vectors than this have no direction worth comparing.
constexpr float DirectionEpsilon = 0.00001f;

glm::vec3 NormalizedOrZero(const glm::vec3& vector)
{
    const float length = glm::length(vector);
    return length > DirectionEpsilon ? vector / length : glm::vec3(0.0f);
}
} // namespace

void PathManager::OnInitialize()
{
    _paths.clear();
    for (Path* path : Engine::FindObjectsOfType<Path>(false))
    {
        _paths.emplace_back(path);
    }
}

Path* PathManager::GetRandomSpawnPath() const
{
    // Counting first and then walking to the drawn entry picks exactly what drawing from a
    // collected array would, without building one for every spawn.
    int entryCount = 0;
    for (const Engine::Ref<Path>& path : _paths)
    {
        if (path && path->Type() == PathType::Entry)
        {
            ++entryCount;
        }
    }
    if (entryCount == 0)
    {
        return nullptr;
    }
    int remaining = Engine::Random::Range(0, entryCount);
    for (const Engine::Ref<Path>& path : _paths)
    {
        if (path && path->Type() == PathType::Entry && remaining-- == 0)
        {
            return path.Get();
        }
    }
    return nullptr;
}

bool PathManager::TryGetConnectedPathInDirection(const Path* path, const glm::vec3& direction,
                                                 Path*& connectedPath) const
{
    connectedPath = path != nullptr ? ConnectedPathInDirection(*path, direction) : nullptr;
    return connectedPath != nullptr;
}

Path* PathManager::ConnectedPathInDirection(const Path& path, const glm::vec3& direction)
{
    const glm::vec3 wanted = NormalizedOrZero(direction);
    for (const Engine::Ref<Path>& candidate : path.ConnectedPaths())
    {
        const Engine::Spline::Spline* spline = candidate ? candidate->SplinePath() : nullptr;
        // A candidate without a first segment has no direction; checked content never holds one.
        if (spline == nullptr || spline->WaypointCount() < 2)
        {
            continue;
        }
        // The segment as laid out in the path's local space: the turn of the path's object is
        // deliberately left out, so a rotated path keeps the direction it was authored with.
        const auto& waypoints = spline->Waypoints();
        const glm::vec3 segment = NormalizedOrZero(waypoints[1].Position - waypoints[0].Position);
        if (glm::dot(wanted, segment) > MinimumDirectionDot)
        {
            return candidate.Get();
        }
    }
    return nullptr;
}

} // namespace Game::PathSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::PathSystem::Scripts::PathManager)
