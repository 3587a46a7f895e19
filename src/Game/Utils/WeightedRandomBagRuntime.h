// A weighted random bag filled by code, over an entry array rented from the shared
// array pool and given back on Dispose or destruction. Draws allocate nothing; what
// GetOne returns refers into the rented array and stays valid until the bag is disposed.
#pragma once

#include "Engine/Core/Exceptions.h"
#include "Game/Utils/WeightedRandomDraw.h"
#include "Orvik/OrvikUtils/Runtime/Collections/ArrayPool.h"

#include <concepts>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace Game::Scripts::Utils
{

template <std::default_initializable T> class WeightedRandomBagRuntime
{
public:
    struct WeightedRandomEntry
    {
        T Entry{};
        float Weight = 0.0f;

        WeightedRandomEntry() = default;
        WeightedRandomEntry(T entry, float weight) : Entry(std::move(entry)), Weight(weight) {}
    };

    // Rents room for at least entryCount entries; the bag starts with none.
    explicit WeightedRandomBagRuntime(int entryCount) : _entries(Pool::Shared().Rent(entryCount)) {}

    ~WeightedRandomBagRuntime() { Dispose(); }

    // One owner per rented array, so it goes back to the pool exactly once.
    WeightedRandomBagRuntime(const WeightedRandomBagRuntime&) = delete;
    WeightedRandomBagRuntime& operator=(const WeightedRandomBagRuntime&) = delete;

    WeightedRandomBagRuntime(WeightedRandomBagRuntime&& other) noexcept
        : _entries(std::move(other._entries)), _idx(std::exchange(other._idx, -1))
    {
        other._entries.clear();
    }

    WeightedRandomBagRuntime& operator=(WeightedRandomBagRuntime&& other) noexcept
    {
        if (this != &other)
        {
            Dispose();
            _entries = std::move(other._entries);
            other._entries.clear();
            _idx = std::exchange(other._idx, -1);
        }
        return *this;
    }

    // Does not check against the entryCount given at construction (the caller keeps to it);
    // past the end of the rented array it throws IndexOutOfRangeException and stores nothing.
    void AddEntryUnsafe(T entry, float weight)
    {
        const auto next = static_cast<std::size_t>(_idx + 1);
        if (next >= _entries.size())
        {
            throw Engine::IndexOutOfRangeException();
        }
        _entries[next] = WeightedRandomEntry(std::move(entry), weight);
        ++_idx;
    }

    // Throws InvalidOperationException "Weighted random bag has no entry." when nothing can be drawn.
    const T& GetOne() const { return DrawWeighted(AddedEntries()); }

    // Writes `count` independent draws into the first `count` positions of `entries`.
    void GetMany(int count, std::span<T> entries) const { DrawWeightedInto(AddedEntries(), count, entries); }

    std::vector<T> GetAllEntries() const
    {
        std::vector<T> values;
        values.reserve(static_cast<std::size_t>(Count()));
        for (const WeightedRandomEntry& entry : AddedEntries())
        {
            values.push_back(entry.Entry);
        }
        return values;
    }

    // Gives the entry array back to the pool as it is (entries are not cleared). The bag is
    // left empty: draws fail and adds throw until it is assigned a new bag.
    void Dispose()
    {
        if (!_entries.empty())
        {
            Pool::Shared().Return(std::move(_entries));
        }
        _entries.clear();
        _idx = -1;
    }

private:
    using Pool = Orvik::OrvikUtils::Runtime::Collections::ArrayPool<WeightedRandomEntry>;

    int Count() const { return _idx + 1; }

    // The rented array may be longer than what was added; only the added entries take part.
    std::span<const WeightedRandomEntry> AddedEntries() const
    {
        return std::span<const WeightedRandomEntry>(_entries).first(static_cast<std::size_t>(Count()));
    }

    std::vector<WeightedRandomEntry> _entries;
    int _idx = -1;
};

} // namespace Game::Scripts::Utils
