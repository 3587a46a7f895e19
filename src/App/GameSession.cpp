#include "App/GameSession.h"

#include "App/DataDirectory.h"

#include "Engine/Core/SceneManager.h"
#include "Engine/Log/Log.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

namespace App
{

namespace fs = std::filesystem;
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

GameSession::GameSession(const Options& options, SaveData saveData)
{
    if (saveData == SaveData::DataDir || options.DataDir.has_value())
    {
        const fs::path dataDir = PrepareDataDir(options.DataDir);
        _lock.emplace(dataDir);
        Engine::Log::OpenFile((dataDir / "latte-line.log").string());
        _preferences.emplace(dataDir);
    }
    else
    {
        _throwawayStore = std::make_unique<Engine::InMemoryPreferenceStore>();
        OrvikPlayerDataManager::SetStore(_throwawayStore.get());
    }
    Engine::ApplicationSettings settings;
    settings.AssetsRoot = AssetsRoot(options);
    _application = std::make_unique<Engine::Application>(settings);
    _application->SetScreenSize(DefaultScreenWidth, DefaultScreenHeight);
    _application->Boot();
}

GameSession::~GameSession()
{
    _application.reset();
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
