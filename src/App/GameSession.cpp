#include "App/GameSession.h"

#include "App/DataDirectory.h"
#include "App/DataDirectoryHeld.h"

#include "Engine/Analytics/Analytics.h"
#include "Engine/Analytics/JsonLinesAnalyticsSink.h"
#include "Engine/Analytics/RecordingAnalyticsSink.h"
#include "Engine/Log/Log.h"
#include "Engine/Runtime/SceneManager.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

namespace App
{

namespace fs = std::filesystem;
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

GameSession::GameSession(const Options& options, SaveData saveData)
{
    if (saveData != SaveData::Throwaway || options.DataDir.has_value())
    {
        try
        {
            const fs::path dataDir = PrepareDataDir(options.DataDir);
            _lock.emplace(dataDir);
            Engine::Log::OpenFile((dataDir / "latte-line.log").string());
            _preferences.emplace(dataDir);
            _analytics.reset(new Engine::Analytics::JsonLinesAnalyticsSink(
                dataDir / Engine::Analytics::JsonLinesAnalyticsSink::DefaultFileName));
        }
        catch (const DataDirectoryHeld&)
        {
            // Another game on the folder is always refused: two games would overwrite each other.
            throw;
        }
        catch (const std::exception& error)
        {
            if (saveData != SaveData::DataDirOrThrowaway)
            {
                throw;
            }
            // The window plays on from memory and says so; nothing is written to the data dir.
            Engine::Log::Error(std::string("Progress cannot be saved: ") + error.what());
            _storeProblem = error.what();
            _preferences.reset();
            _analytics.reset();
            _lock.reset();
        }
    }
    if (!_preferences.has_value())
    {
        _throwawayStore = std::make_unique<Engine::InMemoryPreferenceStore>();
        OrvikPlayerDataManager::SetStore(_throwawayStore.get());
    }
    Engine::ApplicationSettings settings;
    settings.AssetsRoot = AssetsRoot(options);
    settings.Seed = options.Seed;
    _application = std::make_unique<Engine::Application>(settings);
    // The sink goes into the application before its boot, which sets analytics up.
    if (_analytics == nullptr)
    {
        // Installs itself: the run's events stay in memory and go with the session.
        _analytics.reset(new Engine::Analytics::RecordingAnalyticsSink());
    }
    else
    {
        Engine::Analytics::Analytics::Install(*_analytics);
    }
    _application->SetScreenSize(DefaultScreenWidth, DefaultScreenHeight);
    _application->Boot();
}

GameSession::~GameSession()
{
    _application.reset();
    _analytics.reset();
    if (_throwawayStore != nullptr)
    {
        OrvikPlayerDataManager::SetStore(nullptr);
    }
}

void GameSession::Tick(float delta)
{
    _application->Tick(delta);
    if (const auto& failure = _application->Scenes().LastLoadError())
    {
        throw SceneLoadFailed("a scene failed to load: " + *failure);
    }
}

} // namespace App
