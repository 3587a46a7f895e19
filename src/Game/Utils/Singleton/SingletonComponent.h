// Base of single components that are not systems: Instance() finds the one
// component of type T in the loaded scenes (inactive ones included) and caches it.
// With none or several it answers null and caches nothing.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/ObjectQueries.h"
#include "Engine/Core/Ref.h"

namespace Utils::Singleton
{

template <class T> class SingletonComponent : public Engine::Component
{
public:
    static Engine::Ref<T> Instance()
    {
        if (_instance)
        {
            return _instance;
        }
        auto found = Engine::FindObjectsOfType<T>(true);
        if (found.size() != 1)
        {
            return {};
        }
        _instance = Engine::Ref<T>(found.front());
        return _instance;
    }

private:
    static inline Engine::Ref<T> _instance;
};

} // namespace Utils::Singleton
