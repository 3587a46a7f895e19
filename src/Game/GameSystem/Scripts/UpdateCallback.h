// One registration with the loop dispatcher: the hook to call and the name of
// the system it belongs to (the key for removal). Immutable once built; the hook is shared,
// so a pass can hold on to it while it runs without copying (and allocating) the callable.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Game::GameSystem::Scripts
{

class UpdateCallback
{
public:
    UpdateCallback(std::function<void()> callback, std::string systemName)
        : _callback(std::make_shared<const std::function<void()>>(std::move(callback))),
          _systemName(std::move(systemName))
    {
    }

    const std::function<void()>& Callback() const { return *_callback; }
    const std::shared_ptr<const std::function<void()>>& SharedCallback() const { return _callback; }
    const std::string& SystemName() const { return _systemName; }

private:
    std::shared_ptr<const std::function<void()>> _callback;
    std::string _systemName;
};

} // namespace Game::GameSystem::Scripts
