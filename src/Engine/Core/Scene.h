// A loaded scene: a name and the root objects it owns. Scenes are created and
// removed by the SceneManager; a Scene reference stays valid until its unload completes.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class Object;

class Scene
{
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    bool IsLoaded() const { return _loaded; }
    std::vector<Object*> RootObjects() const;
    int RootCount() const { return static_cast<int>(_roots.size()); }

private:
    friend class Object;
    friend class Transform;
    friend class SceneManager;
    friend class World;

    void Adopt(std::unique_ptr<Object> root);
    std::unique_ptr<Object> Release(Object& root);

    std::string _name;
    bool _loaded = true;
    std::vector<std::unique_ptr<Object>> _roots;
};

} // namespace Engine
