/*
 * Owns the loaded scenes and the persistent scene, and carries out loads and unloads, either at
 * once or spread over frames. Asynchronous requests join a list that Update counts down; a
 * finished load goes through the same LoadScene as a direct one. LoadScene stages the new content
 * in a separate Scene, removes the old scenes only once that has succeeded, and wakes the new
 * objects last. Update must run once per frame for operations to progress, and it reports failures
 * through the operation rather than by throwing.
 */
#include "Engine/Runtime/SceneManager.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/AssetKind.h"
#include "Engine/Assets/StagedBuild.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"
#include "Engine/Log/Log.h"

#include <algorithm>

namespace Engine
{

const std::string& AsyncOperation::Error() const
{
    // A static empty string gives the returned reference something lasting to refer to when there
    // is no error.
    static const std::string none;
    return _error ? *_error : none;
}

SceneManager::SceneManager(AssetDatabase& assets, World& world)
    : _assets(assets), _world(world), _persistent(std::make_unique<Scene>(PersistentSceneName))
{
}

SceneManager::~SceneManager() = default;

bool SceneManager::SetActiveScene(Scene& scene)
{
    // The persistent scene cannot be active, nor can a scene being removed, because RemoveScene
    // clears its loaded flag first.
    if (&scene == _persistent.get() || !scene.IsLoaded())
    {
        return false;
    }
    _active = &scene;
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const
{
    for (const auto& scene : _scenes)
    {
        if (scene->Name() == name)
        {
            return scene.get();
        }
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const
{
    std::vector<Scene*> scenes;
    for (const auto& scene : _scenes)
    {
        scenes.push_back(scene.get());
    }
    return scenes;
}

bool SceneManager::SceneExists(std::string_view name) const
{
    // The path check comes first, so a malformed name yields false without a lookup.
    return AssetDatabase::IsValidPath(name) && _assets.Exists(SceneAssetPath(name));
}

Scene& SceneManager::CreateScene(std::string_view name)
{
    _scenes.push_back(std::make_unique<Scene>(std::string(name)));
    Scene& scene = *_scenes.back();
    if (_active == nullptr)
    {
        _active = &scene;
    }
    return scene;
}

Scene& SceneManager::CreateEmptyScene(std::string_view name)
{
    return CreateScene(name);
}

void SceneManager::RemoveScene(Scene& scene)
{
    // Cleared before the objects go, so a callback run by their destruction cannot make this scene
    // active again.
    scene._loaded = false;
    for (Object* root : scene.RootObjects())
    {
        _world.DestroyNow(*root);
    }
    // Looked up only after the objects are destroyed, so the iterator cannot be invalidated by
    // callbacks that add or remove scenes.
    auto it = std::find_if(_scenes.begin(), _scenes.end(),
                           [&](const auto& owned) { return owned.get() == &scene; });
    // Keeps the Scene alive until the function returns, by which time the list and the active
    // pointer no longer refer to it.
    std::unique_ptr<Scene> removed;
    if (it != _scenes.end())
    {
        removed = std::move(*it);
        _scenes.erase(it);
    }
    if (_active == &scene)
    {
        // The longest-loaded remaining scene takes over.
        _active = _scenes.empty() ? nullptr : _scenes.front().get();
    }
}

std::unique_ptr<Scene> SceneManager::StageScene(std::string_view name)
{
    const std::string file = _assets.DisplayName(SceneAssetPath(name));
    const Json& objects = _assets.GetSceneObjects(name);
    auto staged = std::make_unique<Scene>(std::string(name));
    try
    {
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            const std::string pointer = JsonPointerAppend("/objects", i);
            // Each root is checked as soon as it is built, with its JSON pointer (such as
            // /objects/2 for the third) at hand for the error.
            ValidateTree(BuildUnwoken(_assets, objects[i], pointer, file, *staged), file, pointer);
        }
    }
    catch (...)
    {
        // The roots built so far are destroyed through the world before the staged Scene itself
        // goes; the error then travels on to the caller.
        for (Object* root : staged->RootObjects())
        {
            _world.DestroyNow(*root);
        }
        throw;
    }
    return staged;
}

Scene& SceneManager::LoadScene(std::string_view name, LoadSceneMode mode)
{
    std::unique_ptr<Scene> staged;
    try
    {
        if (!SceneExists(name))
        {
            throw ArgumentException("Scene '" + std::string(name) +
                                    "' couldn't be loaded: there is no scene asset " + SceneAssetPath(name) +
                                    ".");
        }
        staged = StageScene(name);
    }
    catch (const std::exception& error)
    {
        // Records both a missing asset and broken content. A later successful load does not clear
        // it.
        _lastLoadError = error.what();
        throw;
    }
    // The new content is complete and sound: only now do the old scenes go.
    if (mode == LoadSceneMode::Single)
    {
        while (!_scenes.empty())
        {
            RemoveScene(*_scenes.back());
        }
    }
    _scenes.push_back(std::move(staged));
    Scene& scene = *_scenes.back();
    // Chosen before waking, so Awake already sees the right active scene. An additive load takes
    // over only when no scene is active.
    if (mode == LoadSceneMode::Single || _active == nullptr)
    {
        _active = &scene;
    }
    // Everything exists before anything wakes, so Awake may look at the whole scene.
    for (Object* root : scene.RootObjects())
    {
        _world.WakeHierarchy(*root);
    }
    return scene;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode)
{
    // A missing asset is reported to the caller here; broken content shows up only when the load
    // completes, since nothing is built yet.
    if (!SceneExists(name))
    {
        throw ArgumentException("Scene '" + std::string(name) +
                                "' couldn't be loaded: there is no scene asset " + SceneAssetPath(name) +
                                ".");
    }
    auto operation = std::make_shared<AsyncOperation>();
    operation->_kind = AsyncOperation::Kind::Load;
    operation->_sceneName = std::string(name);
    operation->_mode = mode;
    operation->_framesLeft = OperationFrames;
    _operations.push_back(operation);
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name)
{
    // Only the name is kept, and the scene is looked up again on completion.
    if (GetSceneByName(name) == nullptr)
    {
        throw ArgumentException("Scene '" + std::string(name) + "' cannot be unloaded: it is not loaded.");
    }
    auto operation = std::make_shared<AsyncOperation>();
    operation->_kind = AsyncOperation::Kind::Unload;
    operation->_sceneName = std::string(name);
    operation->_framesLeft = OperationFrames;
    _operations.push_back(operation);
    return operation;
}

void SceneManager::MoveToPersistent(Object& root)
{
    if (root.ParentObject() != nullptr)
    {
        throw InvalidOperationException("Only root objects survive scene loads: '" + root.HierarchyPath() +
                                        "'.");
    }
    Scene& current = root.GetScene();
    // A root that is already persistent stays where it is, so a repeated call does nothing.
    if (&current == _persistent.get())
    {
        return;
    }
    _persistent->Adopt(current.Release(root));
}

void SceneManager::CompleteLoad(AsyncOperation& operation)
{
    LoadScene(operation._sceneName, operation._mode);
}

void SceneManager::CompleteUnload(AsyncOperation& operation)
{
    // If the scene has gone in the meantime, the unload still finishes as a success.
    if (Scene* scene = GetSceneByName(operation._sceneName))
    {
        RemoveScene(*scene);
    }
}

void SceneManager::Update()
{
    // Operations started by completion callbacks wait for the next frame.
    auto pending = _operations;
    // Runs over a copy of the list, whose shared pointers also keep an operation alive after it is
    // erased from _operations below.
    for (const auto& operation : pending)
    {
        // With two frames per operation, the first Update lowers the count to 1 and sets progress
        // to 0.9 * 1 / 2 = 0.45; the second completes it. Progress stays below 1 until the work is
        // done.
        if (operation->_framesLeft > 1)
        {
            --operation->_framesLeft;
            operation->_progress = 0.9f * static_cast<float>(OperationFrames - operation->_framesLeft) /
                                   static_cast<float>(OperationFrames);
            continue;
        }
        // Taken off the list before it runs, so it is not picked up again next frame, even if it
        // fails.
        _operations.erase(std::find(_operations.begin(), _operations.end(), operation));
        try
        {
            if (operation->_kind == AsyncOperation::Kind::Load)
            {
                CompleteLoad(*operation);
            }
            else
            {
                CompleteUnload(*operation);
            }
        }
        catch (const std::exception& error)
        {
            operation->_error = error.what();
        }
        catch (...)
        {
            operation->_error = "the scene operation failed with an unknown error";
        }
        // The final state is set before Completed is raised, so listeners can already read IsDone,
        // IsFailed and Error.
        operation->_progress = 1.0f;
        operation->_done = true;
        // A throwing listener is logged and does not hold up the other operations.
        try
        {
            operation->Completed.Invoke(*operation);
        }
        catch (...)
        {
            Log::CurrentException();
        }
    }
}

void SceneManager::UnloadEverything()
{
    // Pending operations are dropped without being marked done or raising Completed.
    _operations.clear();
    while (!_scenes.empty())
    {
        RemoveScene(*_scenes.back());
    }
    // Persistent objects go after those of the loaded scenes; the persistent Scene itself lives as
    // long as the manager.
    for (Object* root : _persistent->RootObjects())
    {
        _world.DestroyNow(*root);
    }
}

} // namespace Engine
