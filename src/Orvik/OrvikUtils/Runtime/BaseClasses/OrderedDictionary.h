// A hash dictionary that enumerates its entries in the order their keys were
// first added (removing an entry keeps the order of the others). The base of the
// studio's serialisable dictionaries. References and iterators into it stay valid
// until the next Add, Set of a new key, Remove or Clear.
#pragma once

#include "Engine/Core/Exceptions.h"
#include "Engine/Core/ProjectedRange.h"
#include "Orvik/OrvikUtils/Runtime/BaseClasses/DictionaryKey.h"

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Orvik::OrvikUtils::Runtime::BaseClasses
{

template <class TKey, class TValue, class THash = std::hash<TKey>, class TKeyEqual = std::equal_to<TKey>>
class OrderedDictionary
{
public:
    using Entry = std::pair<TKey, TValue>;
    using ConstIterator = typename std::vector<Entry>::const_iterator;

    OrderedDictionary() = default;
    explicit OrderedDictionary(std::size_t capacity, const THash& hash = THash(),
                               const TKeyEqual& keyEqual = TKeyEqual())
        : _positions(capacity, hash, keyEqual)
    {
        _entries.reserve(capacity);
    }

    std::size_t Count() const { return _entries.size(); }
    bool ContainsKey(const TKey& key) const { return _positions.find(key) != _positions.end(); }

    // The value of the key; KeyNotFoundException when it is absent.
    const TValue& At(const TKey& key) const { return _entries[PositionOf(key)].second; }
    TValue& At(const TKey& key) { return _entries[PositionOf(key)].second; }

    // Null when the key is absent; valid until the dictionary changes shape.
    const TValue* Find(const TKey& key) const
    {
        const auto found = _positions.find(key);
        return found == _positions.end() ? nullptr : &_entries[found->second].second;
    }

    bool TryGetValue(const TKey& key, TValue& value) const
    {
        const TValue* found = Find(key);
        if (found == nullptr)
        {
            value = TValue();
            return false;
        }
        value = *found;
        return true;
    }

    // Sets the value of the key, adding the key at the end when it is new.
    void Set(const TKey& key, TValue value)
    {
        RejectNull(key);
        const auto found = _positions.find(key);
        if (found != _positions.end())
        {
            _entries[found->second].second = std::move(value);
            return;
        }
        Append(key, std::move(value));
    }

    // Adds a new key; ArgumentException when the key is already present.
    void Add(const TKey& key, TValue value)
    {
        RejectNull(key);
        if (ContainsKey(key))
        {
            throw Engine::ArgumentException("An item with the same key has already been added. Key: " +
                                            DictionaryKey::Describe(key));
        }
        Append(key, std::move(value));
    }

    bool Remove(const TKey& key)
    {
        const auto found = _positions.find(key);
        if (found == _positions.end())
        {
            return false;
        }
        const std::size_t position = found->second;
        _positions.erase(found);
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(position));
        for (auto& [otherKey, otherPosition] : _positions)
        {
            if (otherPosition > position)
            {
                --otherPosition;
            }
        }
        return true;
    }

    void Clear()
    {
        _entries.clear();
        _positions.clear();
    }

    ConstIterator begin() const { return _entries.begin(); }
    ConstIterator end() const { return _entries.end(); }

    auto Keys() const
    {
        return Engine::Project(_entries, [](const Entry& entry) -> const TKey& { return entry.first; });
    }
    auto Values() const
    {
        return Engine::Project(_entries, [](const Entry& entry) -> const TValue& { return entry.second; });
    }

private:
    std::size_t PositionOf(const TKey& key) const
    {
        const auto found = _positions.find(key);
        if (found == _positions.end())
        {
            throw Engine::KeyNotFoundException("The given key '" + DictionaryKey::Describe(key) +
                                               "' was not present in the dictionary.");
        }
        return found->second;
    }

    static void RejectNull(const TKey& key)
    {
        if (DictionaryKey::IsNull(key))
        {
            throw Engine::ArgumentException(std::string(DictionaryKey::NullKeyMessage));
        }
    }

    void Append(const TKey& key, TValue value)
    {
        _entries.emplace_back(key, std::move(value));
        _positions.emplace(key, _entries.size() - 1);
    }

    std::vector<Entry> _entries;
    std::unordered_map<TKey, std::size_t, THash, TKeyEqual> _positions;
};

} // namespace Orvik::OrvikUtils::Runtime::BaseClasses
