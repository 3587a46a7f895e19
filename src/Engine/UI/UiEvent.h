// A UI callback list with two kinds of listener: persistent ones (what a template or a
// component's own set-up wires, meant to stay) and run-time ones that code adds and may
// drop as a group with RemoveAllListeners, which leaves the persistent ones. Invoke calls
// persistent listeners first, then run-time ones, each in the order added, over a
// snapshot, so listeners may add or remove listeners while it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine::UI
{

template <class... Args> class UiEvent
{
public:
    using Listener = std::function<void(Args...)>;
    using Handle = std::uint64_t;

    Handle AddListener(Listener listener) { return Push(_runtime, std::move(listener)); }
    Handle AddPersistentListener(Listener listener) { return Push(_persistent, std::move(listener)); }
    // Removes one listener of either kind; false when the handle is unknown.
    bool RemoveListener(Handle handle) { return Erase(_runtime, handle) || Erase(_persistent, handle); }
    // Removes every run-time listener; persistent ones stay.
    void RemoveAllListeners() { _runtime.clear(); }

    int PersistentListenerCount() const { return static_cast<int>(_persistent.size()); }
    int RuntimeListenerCount() const { return static_cast<int>(_runtime.size()); }

    void Invoke(Args... args)
    {
        if (_persistent.empty() && _runtime.empty())
        {
            return;
        }
        std::vector<Entry> snapshot = _persistent;
        snapshot.insert(snapshot.end(), _runtime.begin(), _runtime.end());
        for (Entry& entry : snapshot)
        {
            entry.Call(args...);
        }
    }

private:
    struct Entry
    {
        Handle Id;
        Listener Call;
    };
    Handle Push(std::vector<Entry>& list, Listener listener)
    {
        list.push_back({++_nextHandle, std::move(listener)});
        return _nextHandle;
    }
    static bool Erase(std::vector<Entry>& list, Handle handle)
    {
        return std::erase_if(list, [handle](const Entry& entry) { return entry.Id == handle; }) > 0;
    }

    std::vector<Entry> _persistent;
    std::vector<Entry> _runtime;
    Handle _nextHandle = 0;
};

} // namespace Engine::UI
