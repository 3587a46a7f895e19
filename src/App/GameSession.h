// The game's one boot sequence, shared by every mode that runs it (the window, the
// headless runner, screenshots): resolve the data dir and lock it, open the log file, attach the
// preference store, open the analytics sink, make the Application (seeded with the run's seed) at
// the window's size, install the sink into it and boot it. The session owns all of that; the
// Application lives as long as the session.
#pragma once

#include "App/AttachedPreferences.h"
#include "App/DataDirectory.h"
#include "App/Options.h"

#include "Engine/Analytics/Analytics.h"
#include "Engine/Analytics/AnalyticsSink.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace App
{

// The window's default size in logical pixels: portrait, as on a phone.
inline constexpr int DefaultScreenWidth = 540;
inline constexpr int DefaultScreenHeight = 960;
// Game time per frame when a mode steps frames itself.
inline constexpr float FixedFrameDelta = 1.0f / 60.0f;

class SceneLoadFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class SaveData
{
    DataDir, // the data dir's store: progress is kept
    // The data dir's store; if it cannot be opened, an in-memory one and StoreProblem() says why.
    DataDirOrThrowaway,
    Throwaway, // an in-memory store: the run changes no saved file (unless --data-dir names one)
};

class GameSession
{
public:
    // Throws what the boot throws (bad content, an unwritable data dir).
    GameSession(const Options& options, SaveData saveData);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    Engine::Application& Application() { return *_application; }
    // Why the data dir's store could not be opened (DataDirOrThrowaway only), or empty.
    const std::string& StoreProblem() const { return _storeProblem; }
    // One frame. Throws SceneLoadFailed when a scene load failed during it: the game without
    // its scene is not the game, so no mode runs on.
    void Tick(float delta);

private:
    std::optional<DataDirectoryLock> _lock; // held from before the store opens until after it closes
    std::optional<AttachedPreferences> _preferences;
    std::unique_ptr<Engine::InMemoryPreferenceStore> _throwawayStore;
    // Installed into the application while both live, also when the boot throws half way.
    struct UninstallSink
    {
        void operator()(Engine::Analytics::AnalyticsSink* sink) const
        {
            Engine::Analytics::Analytics::Uninstall(*sink);
            delete sink;
        }
    };
    // The data dir's analytics file, or a recording sink that keeps the run's events in memory.
    std::unique_ptr<Engine::Analytics::AnalyticsSink, UninstallSink> _analytics;
    std::unique_ptr<Engine::Application> _application;
    std::string _storeProblem;
};

} // namespace App
