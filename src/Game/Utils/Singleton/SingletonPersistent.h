// A singleton that survives scene loads. A second copy destroys its own object
// when it wakes; the survivor is marked to outlive scene loads and gets OnAwake().
#pragma once

#include "Engine/Core/Object.h"
#include "Game/Utils/Singleton/SingletonComponent.h"

namespace Utils::Singleton
{

template <class T> class SingletonPersistent : public SingletonComponent<T>
{
public:
    void Awake() override
    {
        if (SingletonComponent<T>::Instance().Get() != static_cast<T*>(this))
        {
            Engine::Destroy(this->GetObject());
            return;
        }
        Engine::DontDestroyOnLoad(this->GetObject());
        OnAwake();
    }

protected:
    virtual void OnAwake() {}
};

} // namespace Utils::Singleton
