// Scenes by name: single and additive loads that complete in a later frame
// with progress, unloads, the active scene and the persistent scene that holds
// objects marked DontDestroyOnLoad. Scene content comes from assets/Scenes/<name>.json.
// A load builds and checks the whole new scene before it touches the loaded ones, so
// broken content leaves every loaded scene as it was.
#pragma once

#include "Engine/Core/Event.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class AssetDatabase;
class Object;
class Scene;
class World;

enum class LoadSceneMode
{
    Single,   // replaces every loaded scene; persistent objects survive
    Additive, // adds the scene beside the loaded ones
};

// A scene load or unload in progress. Completed is raised once, in the frame it finishes,
// whether it succeeded or failed; a failed operation is done and carries the error.
class AsyncOperation
{
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    // Done without effect: the scene's content was missing or broken (see Error()).
    bool IsFailed() const { return _error.has_value(); }
    // What went wrong, naming the file and the JSON pointer; empty unless failed.
    const std::string& Error() const;
    const std::string& SceneName() const { return _sceneName; }
    Event<AsyncOperation&> Completed;

private:
    friend class SceneManager;
    enum class Kind
    {
        Load,
        Unload
    };
    Kind _kind = Kind::Load;
    std::string _sceneName;
    LoadSceneMode _mode = LoadSceneMode::Single;
    int _framesLeft = 0;
    float _progress = 0.0f;
    bool _done = false;
    std::optional<std::string> _error;
};

class SceneManager
{
public:
    static constexpr const char* PersistentSceneName = "DontDestroyOnLoad";
    // Frames a load or unload takes before it completes.
    static constexpr int OperationFrames = 2;

    SceneManager(AssetDatabase& assets, World& world);
    ~SceneManager();

    Scene* ActiveScene() const { return _active; }
    bool SetActiveScene(Scene& scene);
    Scene* GetSceneByName(std::string_view name) const;
    // Loaded scenes in load order, the persistent scene not included.
    std::vector<Scene*> LoadedScenes() const;
    Scene& PersistentScene() { return *_persistent; }
    bool SceneExists(std::string_view name) const;

    // An empty scene that is not backed by an asset (tools and tests build into it).
    Scene& CreateEmptyScene(std::string_view name);
    // Loads at once; only the engine's start-up uses it for the first scene. Throws
    // ArgumentException for a scene without an asset and AssetException for broken content;
    // either way the loaded scenes are untouched and the failure is recorded (LastLoadError).
    Scene& LoadScene(std::string_view name, LoadSceneMode mode);
    // Throws ArgumentException for a scene that has no asset. Content that turns out broken when
    // the load completes fails the operation instead: nothing is replaced or made active.
    // Failures are not logged here; the operation carries them to whoever started it.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode);
    // Throws ArgumentException when no scene of that name is loaded.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    void MoveToPersistent(Object& root);

    // The error of the most recent load that failed, if any load has (runners that must not
    // carry on after broken content ask here).
    const std::optional<std::string>& LastLoadError() const { return _lastLoadError; }

    // Advances pending operations; called once per frame before Start and Update.
    void Update();
    // Destroys every scene and its objects (application teardown).
    void UnloadEverything();

private:
    void CompleteLoad(AsyncOperation& operation);
    void CompleteUnload(AsyncOperation& operation);
    Scene& CreateScene(std::string_view name);
    void RemoveScene(Scene& scene);
    // Builds and checks every root of the scene's content into a scene of its own, unwoken.
    std::unique_ptr<Scene> StageScene(std::string_view name);

    AssetDatabase& _assets;
    World& _world;
    std::unique_ptr<Scene> _persistent;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _active = nullptr;
    std::vector<std::shared_ptr<AsyncOperation>> _operations;
    std::optional<std::string> _lastLoadError;
};

} // namespace Engine
