// The game-scene system that knows the level's paths: it collects every active Path when it
// initialises (so the level must already be built) and answers where a new cup may start and
// which connected path continues in a tapped direction. Returned paths belong to the level and
// live until the game scene ends; keep a Ref to hold one longer than a frame.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Game/PathSystem/Scripts/Path.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"

#include <vector>

namespace Game::PathSystem::Scripts
{

class PathManager : public GameSystem::Scripts::GameSystemBase<PathManager>
{
public:
    // Lowest cosine between a tapped direction and a connected path's first segment that still
    // counts as "that way" (about 84 degrees); equal does not count.
    static constexpr float MinimumDirectionDot = 0.1f;

    // Every path found at initialisation, in the level's hierarchy order (depth first), which
    // the in-order spawn rule cycles through.
    const std::vector<Engine::Ref<Path>>& Paths() const { return _paths; }

    // An Entry path drawn uniformly with the shared Engine::Random, or nullptr when the level has none.
    Path* GetRandomSpawnPath() const;

    // The first of `path`'s connected paths whose first segment, in its own unrotated local
    // layout, lies within about 84 degrees of `direction` (world). False, with `connectedPath`
    // null, for a zero direction, a null path or when nothing qualifies.
    bool TryGetConnectedPathInDirection(const Path* path, const glm::vec3& direction,
                                        Path*& connectedPath) const;
    // The rule itself, for callers without a live manager (the level check follows a switch's
    // buttons with it): the first qualifying connected path of `path`, or nullptr.
    static Path* ConnectedPathInDirection(const Path& path, const glm::vec3& direction);

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    std::vector<Engine::Ref<Path>> _paths;
};

} // namespace Game::PathSystem::Scripts
