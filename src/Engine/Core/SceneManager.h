// Scenes by name: single and additive loads that complete in a later frame
// with progress, unloads, the active scene and the persistent scene that holds
// objects marked DontDestroyOnLoad. Scene content comes from assets/Scenes/<name>.json.
#pragma once

#include "Engine/Core/Event.h"

#include <memory>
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

// A scene load or unload in progress. Completed is raised once, in the frame it finishes.
class AsyncOperation
{
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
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
    // Loads at once; only the engine's start-up uses it for the first scene.
    Scene& LoadScene(std::string_view name, LoadSceneMode mode);
    // Throws ArgumentException for a scene that has no asset.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode);
    // Throws ArgumentException when no scene of that name is loaded.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    void MoveToPersistent(Object& root);

    // Advances pending operations; called once per frame before Start and Update.
    void Update();
    // Destroys every scene and its objects (application teardown).
    void UnloadEverything();

private:
    void CompleteLoad(AsyncOperation& operation);
    void CompleteUnload(AsyncOperation& operation);
    Scene& CreateScene(std::string_view name);
    void RemoveScene(Scene& scene);

    AssetDatabase& _assets;
    World& _world;
    std::unique_ptr<Scene> _persistent;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _active = nullptr;
    std::vector<std::shared_ptr<AsyncOperation>> _operations;
};

} // namespace Engine
