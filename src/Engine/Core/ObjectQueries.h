// Searches over every loaded scene, the persistent one included. Results are
// plain pointers valid until the end of the frame (store a Ref to keep one).
#pragma once

#include "Engine/Core/Context.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"

#include <vector>

namespace Engine
{

template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive)
{
    std::vector<T*> found;
    auto& context = Context::Current();
    auto collect = [&](const Scene& scene)
    {
        for (Object* root : scene.RootObjects())
        {
            for (T* component : root->GetComponentsInChildren<T>(includeInactive))
            {
                if (!component->IsDestroying())
                {
                    found.push_back(component);
                }
            }
        }
    };
    for (Scene* scene : context.LoadedScenes())
    {
        collect(*scene);
    }
    collect(context.PersistentScene());
    return found;
}

} // namespace Engine
