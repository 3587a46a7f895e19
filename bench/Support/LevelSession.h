// The shipped game booted on one catalogued level, as the executable boots it (the real assets,
// the game's start-up hooks, the window's 540x960 size), with an in-memory preference store and
// an off-screen renderer attached, so every Tick updates and draws one whole frame. The game's
// built-in player (its careful policy) plays the level as the headless autoplay does.
// The session owns the application, the store and the renderer; what it returns lives as long
// as the session.
#pragma once

#include "App/AutoplayPlayer.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Runtime/SceneManager.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Bench
{

inline constexpr int ScreenWidth = 540;
inline constexpr int ScreenHeight = 960;
inline constexpr float FrameDelta = 1.0f / 60.0f;
// Every session plays with the same random choices, so runs compare the same frames.
inline constexpr std::uint32_t Seed = 17;
// A play of a level is timed from its start to its end, or for two minutes of game time when it
// has not ended by then.
inline constexpr int MaxFramesInPlay = 120 * 60;

// The level names of the shipped catalogue, in catalogue order.
inline std::vector<std::string> CataloguedLevels(const std::string& assetsRoot)
{
    Engine::ApplicationSettings settings;
    settings.AssetsRoot = assetsRoot;
    settings.RunStartupHooks = false;
    Engine::Application application(settings);
    using Game::Level::Scripts::Configuration::LevelConfiguration;
    std::vector<std::string> names;
    for (const auto& level :
         application.Assets().Load<LevelConfiguration>("Configurations/LevelConfiguration").AllLevels())
    {
        names.push_back(level.LevelName().ToString());
    }
    return names;
}

// Wall time of one frame, split where the renderer's callback starts and ends.
struct FrameTime
{
    double UpdateMicros = 0.0; // the Tick without the drawing
    double RenderMicros = 0.0;
};

class LevelSession
{
public:
    LevelSession(const std::string& assetsRoot, const std::string& level)
    {
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(&_store);
        // A returning player with `level` selected: the start-up goes straight to that level.
        _store.SetInt("IsFreshSave", 0);
        _store.SetString(
            "PlayerData",
            R"({"levelProgresses":[],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":0},"_items":[],"_currentInstanceId":0},"selectedLevelToPlay":{"value":")" +
                level + R"("},"isTutorialCompleted":true})");
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = assetsRoot;
        settings.Seed = Seed;
        _application = std::make_unique<Engine::Application>(settings);
        _application->SetScreenSize(ScreenWidth, ScreenHeight);
        _application->Boot();
        _player = std::make_unique<App::AutoplayPlayer>(
            _application->GetInput(), App::AutoplayPolicy::Careful, [](const App::AutoplayEvent&) {});
        _renderer = std::make_unique<Engine::Render::Renderer>(
            Engine::Render::CreateOffscreenDevice(ScreenWidth, ScreenHeight));
        _application->SetRenderer(
            [this]
            {
                const auto start = Clock::now();
                _renderer->RenderFrame();
                _renderMicros = Micros(Clock::now() - start);
            });
        for (int frame = 0; !LevelStarted(); ++frame)
        {
            if (frame == 1200)
            {
                std::fprintf(stderr, "%s never started in 20 s of game time\n", level.c_str());
                std::exit(1);
            }
            Tick();
        }
    }

    ~LevelSession()
    {
        _player.reset();
        _application.reset();
        _renderer.reset();
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(nullptr);
    }

    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    // One frame of 1/60 s: the player's look (and press, if any), the update, the drawing.
    FrameTime Tick()
    {
        _player->Update();
        _renderMicros = 0.0;
        const auto start = Clock::now();
        _application->Tick(FrameDelta);
        const double total = Micros(Clock::now() - start);
        return {total - _renderMicros, _renderMicros};
    }

    Engine::Application& Application() { return *_application; }
    Engine::Render::Renderer& Renderer() { return *_renderer; }

    // Cups on the line now: spawned, not yet delivered or crashed.
    static int CupsInPlay()
    {
        const auto manager = Game::CoffeeSystem::Scripts::CoffeeManager::Instance();
        int count = 0;
        for (const auto& cup : manager ? manager->Coffees() : NoCups())
        {
            count += cup && !cup->HasCrashed() ? 1 : 0;
        }
        return count;
    }
    // The popup of the level's end ("" while it plays on).
    static std::string LevelEnd()
    {
        const auto manager = Game::CoffeeSystem::Scripts::CoffeeManager::Instance();
        return manager ? manager->LevelEndRequest() : std::string();
    }

private:
    using Clock = std::chrono::steady_clock;

    static double Micros(Clock::duration duration)
    {
        return std::chrono::duration<double, std::micro>(duration).count();
    }
    static const std::vector<Engine::Ref<Game::CoffeeSystem::Scripts::Coffee>>& NoCups()
    {
        static const std::vector<Engine::Ref<Game::CoffeeSystem::Scripts::Coffee>> none;
        return none;
    }

    static bool LevelStarted()
    {
        using Game::GameSystem::Scripts::CustomSceneManager;
        return CustomSceneManager::CurrentSceneName() == CustomSceneManager::GameSceneName &&
               !CustomSceneManager::IsRestarting() &&
               !Game::GameSystem::Scripts::GameSystemManager::SceneSystems().empty() &&
               Game::CoffeeSystem::Scripts::CoffeeManager::Instance();
    }

    Engine::InMemoryPreferenceStore _store;
    std::unique_ptr<Engine::Application> _application;
    std::unique_ptr<Engine::Render::Renderer> _renderer;
    std::unique_ptr<App::AutoplayPlayer> _player;
    double _renderMicros = 0.0;
};

} // namespace Bench
