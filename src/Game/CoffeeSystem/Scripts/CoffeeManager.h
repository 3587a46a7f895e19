// The game-scene system that runs one level's flow of cups: it places cups on the level's paths
// at the catalogue's spawn interval and by its spawn rule, moves a cup onto the connected path
// the player tapped at a switch, removes cups that reach an Exit waypoint, counts the cups
// customers receive and asks for the victory popup at the target. It also lets only the first
// end of a level through (victory or a crash's defeat). Cups belong to the game scene; the
// manager only keeps Refs to them.
#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Game/Level/Data/LevelSpecification.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"

#include <string>
#include <string_view>
#include <vector>

namespace Game::PathSystem::Scripts
{
class Path;
class PathAgent;
} // namespace Game::PathSystem::Scripts

namespace Game::CoffeeSystem::Scripts
{

class Coffee;

class CoffeeManager : public GameSystem::Scripts::GameSystemBase<CoffeeManager>
{
public:
    using CoffeeSpawnType = Level::Data::LevelSpecification::CoffeeSpawnType;

    static constexpr const char* VictoryPopupKey = "VictoryPopup";
    // Seconds from initialisation to the first spawn, whatever the interval.
    static constexpr double FirstSpawnDelay = 1.0;
    // Seconds of game time a crash stays in plain view before the defeat popup opens.
    static constexpr double CrashShowSeconds = 0.7;

    // Cups spawned and not removed at an Exit waypoint, in spawn order (handed-over and crashed
    // cups stay listed until the scene ends).
    const std::vector<Engine::Ref<Coffee>>& Coffees() const { return _coffees; }
    int DeliveredCoffeeCount() const { return _deliveredCoffeeCount; }

    // Opens `popupKey` if it is the first end asked for in this level and returns true; a
    // later request (a crash after the victory, a second crash, a delivery past the target) is
    // dropped, with one log line, and returns false. The first end freezes the level: no cup
    // spawns, rides or is counted after it. A defeat opens its popup CrashShowSeconds later,
    // so the player sees the crash first; the popup is told where the crash happened.
    bool RequestLevelEnd(std::string_view popupKey);
    bool RequestLevelEnd(std::string_view popupKey, const glm::vec3& crashPoint);
    // The popup of the level's first end, or "" while the level has not ended.
    const std::string& LevelEndRequest() const { return _levelEndRequest; }
    // True while the end's popup waits for the crash show to pass.
    bool IsShowingCrash() const { return _pendingPopupAt >= 0.0; }

    // While set, a cup spawns only when no other is on the line (a tutorial lets the first cup
    // be sent on before the next one comes); the next comes a second after the line clears.
    void SetOneCupAtATime(bool oneAtATime) { _oneCupAtATime = oneAtATime; }
    bool OneCupAtATime() const { return _oneCupAtATime; }

    void OnUpdate() override;
    // The static events outlive the manager: a manager that goes without a shutdown (the
    // application ending mid-level) must not leave its handlers behind.
    void OnDestroy() override { StopListening(); }

protected:
    void OnInitialize() override;
    void OnShutdown() override;

private:
    // The catalogue's record of the level selected now (read anew each time it is needed), or
    // false when the player record selects no catalogued level.
    static bool TryGetSelectedLevelEntry(Level::Data::LevelSpecification& found);

    void TrySpawnCoffee();
    bool AnyCupOnTheLine() const;
    void SpawnRandomCoffeeWithPath(PathSystem::Scripts::Path* path);
    void OnCoffeeDelivered(PathSystem::Scripts::PathAgent& pathAgent);
    void OnCustomerDemandFulfilled();
    void SubscribeToPathSwitches();
    // A switch zone's direction tap: gives the cup the first connected path of its path in
    // `worldDirection`, or logs an error and leaves it holding where it is.
    void OnPathSwitchRequested(Coffee& coffee, const glm::vec3& worldDirection);
    void StopListening();
    // Holds every cup still on the line where it stands; crashed cups keep falling apart.
    void FreezeCups();
    void OpenLevelEndPopup();

    std::vector<Engine::Ref<Coffee>> _coffees;
    std::vector<Engine::EventHandle> _deliveredHandles; // one per entry of _coffees
    double _lastSpawnTimestamp = 0.0;
    float _coffeeSpawnInterval = 0.0f;
    int _lastPathSpawnIndex = 0;
    int _deliveredCoffeeCount = 0;
    std::string _levelEndRequest;
    double _pendingPopupAt = -1.0;
    glm::vec3 _crashPoint{0.0f};
    bool _hasCrashPoint = false;
    bool _hasLevel = false;
    bool _oneCupAtATime = false;
    bool _warnedNoSpawnPath = false;
    bool _warnedLateEnd = false;
    Engine::EventHandle _pathSwitchHandle;
    Engine::EventHandle _demandFulfilledHandle;
};

} // namespace Game::CoffeeSystem::Scripts
