/*
 * Owns a scene's root objects: Adopt takes one in, Release hands it back, and RootObjects lists
 * them without ownership.
 */
#include "Engine/Core/Scene.h"

#include "Engine/Core/Object.h"

#include <algorithm>

namespace Engine
{

// Defaulted here, where Object is a complete type, so the roots can be deleted.
Scene::~Scene() = default;

std::vector<Object*> Scene::RootObjects() const
{
    std::vector<Object*> roots;
    roots.reserve(_roots.size());
    for (const auto& root : _roots)
    {
        roots.push_back(root.get());
    }
    return roots;
}

void Scene::Adopt(std::unique_ptr<Object> root)
{
    root->_scene = this;
    root->_parent = nullptr;
    _roots.push_back(std::move(root));
}

std::unique_ptr<Object> Scene::Release(Object& root)
{
    auto it =
        std::find_if(_roots.begin(), _roots.end(), [&](const auto& owned) { return owned.get() == &root; });
    // Null tells the caller that this object is not among the roots.
    if (it == _roots.end())
    {
        return nullptr;
    }
    std::unique_ptr<Object> released = std::move(*it);
    _roots.erase(it);
    return released;
}

} // namespace Engine
