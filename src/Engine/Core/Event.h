// A multicast event. Handlers are called in the order they were added; a
// dispatch walks a snapshot, so a handler may add or remove handlers (itself
// included) while it runs and the change applies from the next dispatch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine
{

struct EventHandle
{
    std::uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    bool operator==(const EventHandle&) const = default;
};

template <class... Args> class Event
{
public:
    using Handler = std::function<void(Args...)>;

    EventHandle Add(Handler handler)
    {
        const EventHandle handle{++_nextId};
        _entries.push_back({handle, std::make_shared<Handler>(std::move(handler))});
        return handle;
    }

    // Removing a handle that is not (or no longer) registered does nothing.
    void Remove(EventHandle handle)
    {
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
        {
            if (it->Handle == handle)
            {
                _entries.erase(it);
                return;
            }
        }
    }

    void Invoke(Args... args) const
    {
        if (_entries.empty())
        {
            return;
        }
        std::vector<std::shared_ptr<Handler>> snapshot;
        snapshot.reserve(_entries.size());
        for (const auto& entry : _entries)
        {
            snapshot.push_back(entry.Callback);
        }
        for (const auto& callback : snapshot)
        {
            (*callback)(args...);
        }
    }

    void Clear() { _entries.clear(); }
    std::size_t Count() const { return _entries.size(); }

private:
    struct Entry
    {
        EventHandle Handle;
        std::shared_ptr<Handler> Callback;
    };
    std::vector<Entry> _entries;
    std::uint64_t _nextId = 0;
};

} // namespace Engine
