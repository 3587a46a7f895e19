// A multicast event. Handlers are called in the order they were added. A dispatch sees
// the handlers registered when it began: a handler may add or remove handlers (itself
// included) while it runs, and the change applies from the next dispatch.
// Dispatch allocates nothing: changes made during a dispatch are parked and applied
// when the outermost dispatch ends, so the handler list never moves while it is walked.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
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
        (_dispatchDepth == 0 ? _entries : _added).push_back({handle, std::move(handler), NotRemoved});
        return handle;
    }

    // Removing a handle that is not (or no longer) registered does nothing.
    void Remove(EventHandle handle)
    {
        if (_dispatchDepth == 0)
        {
            std::erase_if(_entries, [handle](const Entry& entry) { return entry.Handle == handle; });
            return;
        }
        // Running dispatches still call it; later ones, nested ones included, do not.
        for (Entry& entry : _entries)
        {
            if (entry.Handle == handle && entry.RemovedAt == NotRemoved)
            {
                entry.RemovedAt = _dispatchSerial;
                _hasRemovals = true;
                return;
            }
        }
        std::erase_if(_added, [handle](const Entry& entry) { return entry.Handle == handle; });
    }

    void Invoke(Args... args)
    {
        if (_entries.empty())
        {
            return;
        }
        DispatchScope scope(*this);
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            const Entry& entry = _entries[i];
            if (entry.RemovedAt >= scope.Serial)
            {
                entry.Callback(args...);
            }
        }
    }

    void Clear()
    {
        if (_dispatchDepth == 0)
        {
            _entries.clear();
            return;
        }
        for (Entry& entry : _entries)
        {
            if (entry.RemovedAt == NotRemoved)
            {
                entry.RemovedAt = _dispatchSerial;
            }
        }
        _hasRemovals = true;
        _added.clear();
    }

    // Handlers registered now, those added during a running dispatch included.
    std::size_t Count() const
    {
        const auto live = std::count_if(_entries.begin(), _entries.end(),
                                        [](const Entry& entry) { return entry.RemovedAt == NotRemoved; });
        return static_cast<std::size_t>(live) + _added.size();
    }

private:
    static constexpr std::uint64_t NotRemoved = ~std::uint64_t{0};

    struct Entry
    {
        EventHandle Handle;
        Handler Callback;
        // Serial of the latest dispatch running when the handler was removed: dispatches
        // begun up to then still call it.
        std::uint64_t RemovedAt;
    };

    // Counts nested dispatches and applies parked changes when the outermost one ends,
    // also when a handler throws.
    class DispatchScope
    {
    public:
        explicit DispatchScope(Event& event) : _event(event)
        {
            ++_event._dispatchDepth;
            Serial = ++_event._dispatchSerial;
        }
        ~DispatchScope()
        {
            if (--_event._dispatchDepth == 0)
            {
                _event.ApplyParkedChanges();
            }
        }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

        std::uint64_t Serial = 0;

    private:
        Event& _event;
    };

    void ApplyParkedChanges()
    {
        if (_hasRemovals)
        {
            std::erase_if(_entries, [](const Entry& entry) { return entry.RemovedAt != NotRemoved; });
            _hasRemovals = false;
        }
        if (!_added.empty())
        {
            for (Entry& entry : _added)
            {
                _entries.push_back(std::move(entry));
            }
            _added.clear();
        }
    }

    std::vector<Entry> _entries;
    std::vector<Entry> _added; // added while a dispatch ran
    std::uint64_t _nextId = 0;
    std::uint64_t _dispatchSerial = 0;
    int _dispatchDepth = 0;
    bool _hasRemovals = false;
};

} // namespace Engine
