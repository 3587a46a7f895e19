/*
 * Runs a level's cups from the first spawn to the popup that ends it. OnUpdate spawns cups on a
 * timer along the level's paths, while events steer them onto connected paths, remove those that
 * reach an exit and count the customers served. The first accepted RequestLevelEnd fills
 * _levelEndRequest, which from then on stops spawning, counting and further end requests. _coffees
 * and _deliveredHandles are parallel lists: index i in both belongs to the same cup, so they must
 * grow and shrink together.
 */
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Log/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Runtime/Application.h"
#include "Game/CameraSystem/CameraManager.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"
#include "Game/CoffeeSystem/Scripts/CoffeeConfiguration.h"
#include "Game/CoffeeSystem/Scripts/CoffeePathSwitchZone.h"
#include "Game/CoffeeSystem/Scripts/CustomerBehaviour.h"
#include "Game/GameConfigurationSystem/GameConfiguration.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/PathSystem/Scripts/Path.h"
#include "Game/PathSystem/Scripts/PathManager.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/SoundSystem/Scripts/SoundController.h"
#include "Game/UISystem/Scripts/Parameters/DefeatPopupParameters.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"

#include <fmt/format.h>

#include <algorithm>

namespace Game::CoffeeSystem::Scripts
{

using PathSystem::Scripts::Path;
using PathSystem::Scripts::PathAgent;
using PathSystem::Scripts::PathManager;

// Looks the selected level up by name and copies the first match into found; on false, found is
// left as it was. It runs again for every due spawn and every served customer, so those use the
// selection of that moment.
bool CoffeeManager::TryGetSelectedLevelEntry(Level::Data::LevelSpecification& found)
{
    const auto player = Player::Scripts::Data::PlayerDataController::Instance();
    const auto configuration = GameConfigurationSystem::GameConfiguration::Instance();
    if (!player || !configuration || !player->GetSelectedLevelToPlay())
    {
        return false;
    }
    const auto& selected = *player->GetSelectedLevelToPlay();
    for (const auto& entry : configuration->LevelConfiguration().AllLevels())
    {
        if (entry.LevelName() == selected)
        {
            found = entry;
            return true;
        }
    }
    return false;
}

void CoffeeManager::OnInitialize()
{
    Level::Data::LevelSpecification level;
    // The level manager reports a selection the catalogue does not know; such a level gets no cups.
    _hasLevel = TryGetSelectedLevelEntry(level);
    // Without a matching entry this reads a default-constructed specification; _hasLevel then
    // keeps TrySpawnCoffee from acting on it.
    _coffeeSpawnInterval = level.CoffeeSpawnInterval();
    // Back-dates the last spawn so the first cup waits FirstSpawnDelay instead of a full interval.
    // With an interval of 4 s and a delay of 1 s the stamp is now - 3, so the cup is due 1 s from
    // now.
    _lastSpawnTimestamp =
        Engine::Time::Elapsed() - static_cast<double>(_coffeeSpawnInterval) + FirstSpawnDelay;
    SubscribeToPathSwitches();
    _demandFulfilledHandle = CustomerBehaviour::DemandFulfilled.Add([this] { OnCustomerDemandFulfilled(); });
}

void CoffeeManager::SubscribeToPathSwitches()
{
    _pathSwitchHandle = CoffeePathSwitchZone::PathSwitchRequested.Add(
        [this](Coffee& coffee, glm::vec3 worldDirection) { OnPathSwitchRequested(coffee, worldDirection); });
}

void CoffeeManager::OnShutdown()
{
    StopListening();
}

// The callbacks capture this, so each must be removed before the manager goes away.
void CoffeeManager::StopListening()
{
    CoffeePathSwitchZone::PathSwitchRequested.Remove(_pathSwitchHandle);
    _pathSwitchHandle = {};
    for (std::size_t i = 0; i < _coffees.size(); ++i)
    {
        if (Coffee* coffee = _coffees[i].Get())
        {
            coffee->ReachedToExit.Remove(_deliveredHandles[i]);
        }
    }
    // Clears the handles but keeps one slot per cup, so the index pairing with _coffees still
    // holds.
    _deliveredHandles.assign(_coffees.size(), Engine::EventHandle{});
    CustomerBehaviour::DemandFulfilled.Remove(_demandFulfilledHandle);
    _demandFulfilledHandle = {};
}

void CoffeeManager::OnUpdate()
{
    // A negative time means no popup is waiting. It is reset before opening, so the delayed popup
    // opens once.
    if (_pendingPopupAt >= 0.0 && Engine::Time::Elapsed() >= _pendingPopupAt)
    {
        _pendingPopupAt = -1.0;
        OpenLevelEndPopup();
    }
    TrySpawnCoffee();
}

void CoffeeManager::TrySpawnCoffee()
{
    Level::Data::LevelSpecification level;
    const double now = Engine::Time::Elapsed();
    if (!_hasLevel || !_levelEndRequest.empty())
    {
        return;
    }
    if (_oneCupAtATime && AnyCupOnTheLine())
    {
        // While a cup is out, the next one is kept at least 1 s away, and never earlier than its
        // normal time. With an interval of 5 s and a line last occupied at 20 s, a stamp of 10
        // becomes 16 and the next cup is due at 21 s; a stamp of 18 stays and gives 23 s.
        _lastSpawnTimestamp =
            std::max(_lastSpawnTimestamp, now - static_cast<double>(_coffeeSpawnInterval) + 1.0);
        return;
    }
    if (now - _lastSpawnTimestamp < static_cast<double>(_coffeeSpawnInterval))
    {
        return;
    }
    // Due one interval after the frame that spawned: a late frame is not caught up.
    _lastSpawnTimestamp = now;
    // The stamp is already renewed here, so a failed lookup waits a whole interval before the next
    // try.
    if (!TryGetSelectedLevelEntry(level))
    {
        return;
    }
    const PathManager& paths = *PathManager::Instance();
    const auto& allPaths = paths.Paths();
    switch (level.SpawnType())
    {
    case CoffeeSpawnType::Random:
        SpawnRandomCoffeeWithPath(paths.GetRandomSpawnPath());
        break;
    case CoffeeSpawnType::InOrder:
    {
        // The counter keeps rising and the modulo wraps it: with three paths, 4 picks path 1. An
        // empty list passes null, which the spawn method skips.
        const int index = _lastPathSpawnIndex++;
        SpawnRandomCoffeeWithPath(
            allPaths.empty() ? nullptr : allPaths[static_cast<std::size_t>(index) % allPaths.size()].Get());
        break;
    }
    case CoffeeSpawnType::Simultaneously:
        for (const Engine::Ref<Path>& path : allPaths)
        {
            SpawnRandomCoffeeWithPath(path.Get());
        }
        break;
    default:
        throw Engine::ArgumentOutOfRangeException("CoffeeManager: spawn type " +
                                                  std::to_string(static_cast<int>(level.SpawnType())) +
                                                  " is none of Random, InOrder, Simultaneously");
    }
}

// Cups handed to a customer or crashed may still have an entry in _coffees, so their flags are
// tested as well.
bool CoffeeManager::AnyCupOnTheLine() const
{
    return std::any_of(_coffees.begin(), _coffees.end(),
                       [](const Engine::Ref<Coffee>& cup)
                       { return cup && !cup->IsHandedOver() && !cup->HasCrashed(); });
}

void CoffeeManager::SpawnRandomCoffeeWithPath(Path* path)
{
    if (path == nullptr)
    {
        // Level data always gives a spawn rule a path; a level that does not only loses its cups.
        if (!_warnedNoSpawnPath)
        {
            _warnedNoSpawnPath = true;
            Engine::Log::Warning("CoffeeManager: the level has no path for its spawn rule to place a cup on; "
                                 "spawns are skipped");
        }
        return;
    }
    const auto& prefab =
        GameConfigurationSystem::GameConfiguration::Instance()->CoffeeConfiguration().CoffeePrefab();
    Engine::Object& cup = Engine::Instantiate(prefab);
    cup.GetTransform().SetPosition(path->StartPoint());
    cup.GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Coffee* coffee = cup.GetComponent<Coffee>();
    if (coffee == nullptr)
    {
        // The new object is not in _coffees yet, so it has to be destroyed here before the throw
        // or it would stay in the scene untracked.
        Engine::Destroy(cup);
        throw Engine::InvalidOperationException("CoffeeManager: the cup template has no Coffee component");
    }
    coffee->SetPath(path);
    // Handle and cup are appended as a pair; OnCoffeeDelivered and StopListening find one by the
    // other's index.
    _deliveredHandles.push_back(
        coffee->ReachedToExit.Add([this](PathAgent& agent) { OnCoffeeDelivered(agent); }));
    _coffees.emplace_back(coffee);
}

void CoffeeManager::OnPathSwitchRequested(Coffee& coffee, const glm::vec3& worldDirection)
{
    Path* connected = nullptr;
    // When no connected path fits the direction, the cup stays on its present path and only an
    // error is logged.
    if (PathManager::Instance()->TryGetConnectedPathInDirection(coffee.Path(), worldDirection, connected))
    {
        coffee.SetPath(connected);
        return;
    }
    Engine::Log::Error(
        fmt::format("Could not find path connected path for direction ({:.2f}, {:.2f}, {:.2f})",
                    worldDirection.x, worldDirection.y, worldDirection.z));
}

// Despite its name this does not count towards the target: it handles a cup that reached an exit,
// while OnCustomerDemandFulfilled does the counting. A cup that is not in the list is ignored.
void CoffeeManager::OnCoffeeDelivered(PathAgent& pathAgent)
{
    const auto found =
        std::find_if(_coffees.begin(), _coffees.end(),
                     [&pathAgent](const Engine::Ref<Coffee>& coffee) { return coffee.Get() == &pathAgent; });
    if (found == _coffees.end())
    {
        return;
    }
    const auto index = static_cast<std::size_t>(found - _coffees.begin());
    pathAgent.ReachedToExit.Remove(_deliveredHandles[index]);
    _coffees.erase(found);
    _deliveredHandles.erase(_deliveredHandles.begin() + static_cast<std::ptrdiff_t>(index));
    Engine::Destroy(pathAgent.GetObject());
    // An Exit waypoint is the bin's mouth.
    SoundSystem::Controllers::SoundController::IfRunning([](auto& sound) { sound.PlayBinSound(); });
}

void CoffeeManager::OnCustomerDemandFulfilled()
{
    if (!_levelEndRequest.empty())
    {
        return; // a cup still in the air when the level ended is no delivery
    }
    ++_deliveredCoffeeCount;
    SoundSystem::Controllers::SoundController::IfRunning([](auto& sound) { sound.PlayDeliverySound(); });
    Level::Data::LevelSpecification level;
    // With a target of 3, the third served customer makes the count 3 and requests the victory.
    if (TryGetSelectedLevelEntry(level) && _deliveredCoffeeCount >= level.TargetDeliveryCount())
    {
        RequestLevelEnd(VictoryPopupKey);
    }
}

bool CoffeeManager::RequestLevelEnd(std::string_view popupKey, const glm::vec3& crashPoint)
{
    // The point is stored only after the request is accepted, so a later crash cannot replace the
    // first one's. That is early enough for a defeat, whose popup waits for OnUpdate; with another
    // key the popup opens inside this call, before the point is set.
    if (!RequestLevelEnd(popupKey))
    {
        return false;
    }
    _crashPoint = crashPoint;
    _hasCrashPoint = true;
    return true;
}

bool CoffeeManager::RequestLevelEnd(std::string_view popupKey)
{
    if (!_levelEndRequest.empty())
    {
        // Only the first outcome counts: a crash after the win is no defeat, and the popup
        // queue must not serve a second end once the first popup closes.
        if (!_warnedLateEnd)
        {
            _warnedLateEnd = true;
            Engine::Log::Info(fmt::format("CoffeeManager: {} not opened, the level already ended with {}",
                                          popupKey, _levelEndRequest));
        }
        return false;
    }
    // An empty string stands for a level still running, so popupKey must not be empty.
    _levelEndRequest = std::string(popupKey);
    FreezeCups();
    // A defeat leaves the crash in view for CrashShowSeconds; other outcomes open their popup at
    // once.
    if (_levelEndRequest == Coffee::DefeatPopupKey)
    {
        _pendingPopupAt = Engine::Time::Elapsed() + CrashShowSeconds;
        return true;
    }
    OpenLevelEndPopup();
    return true;
}

void CoffeeManager::FreezeCups()
{
    for (const Engine::Ref<Coffee>& ref : _coffees)
    {
        Coffee* coffee = ref.Get();
        // Crashed cups are left out so they keep tumbling until the popup opens, and handed-over
        // cups so their jump can finish.
        if (coffee != nullptr && !coffee->HasCrashed() && !coffee->IsHandedOver())
        {
            coffee->Stop();
            coffee->SetEnabled(false);
        }
    }
}

void CoffeeManager::OpenLevelEndPopup()
{
    for (const Engine::Ref<Coffee>& cup : _coffees)
    {
        if (cup && cup->HasCrashed())
        {
            cup->HoldStill();
        }
    }
    const auto ui = OrvikUi::Runtime::Scripts::OrvikUIController::Instance();
    if (!ui)
    {
        return;
    }
    const Engine::Ref<Engine::Camera> camera = CameraSystem::CameraManager::MainCamera();
    const int screenHeight = Engine::Application::Current().ScreenHeight();
    if (_hasCrashPoint && camera && screenHeight > 0)
    {
        // Passes the crash height as a fraction of the screen: y = 480 on a screen 1920 high gives
        // 0.25. The check above also rules out a division by zero.
        const float height = camera->WorldToScreenPoint(_crashPoint).y / static_cast<float>(screenHeight);
        ui->OpenPopupWithParameters(
            std::make_shared<UISystem::Scripts::Parameters::DefeatPopupParameters>(height));
        return;
    }
    // Reached without a crash point, camera or screen height; the popup then opens by its key
    // alone.
    ui->OpenPopupWithName(_levelEndRequest);
}

} // namespace Game::CoffeeSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::CoffeeSystem::Scripts::CoffeeManager)
