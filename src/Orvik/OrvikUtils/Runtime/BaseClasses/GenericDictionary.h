// A dictionary authored as a list of key-value pairs that may repeat or miss
// keys. The list is the stored form and stays the source of truth for authoring;
// the lookup is rebuilt from it by OnAfterDeserialize(), which flags collisions.
// Code that changes the dictionary keeps list and lookup in step. References
// returned stay valid until the next change.
#pragma once

#include "Engine/Core/Exceptions.h"
#include "Orvik/OrvikUtils/Runtime/BaseClasses/DictionaryKey.h"
#include "Orvik/OrvikUtils/Runtime/BaseClasses/OrderedDictionary.h"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

template <class TKey, class TValue, class THash = std::hash<TKey>, class TKeyEqual = std::equal_to<TKey>>
class GenericDictionary
{
public:
    struct KeyValuePair
    {
        KeyValuePair() = default;
        KeyValuePair(TKey key, TValue value) : Key(std::move(key)), Value(std::move(value)) {}

        TKey Key{};
        TValue Value{};
    };

    using Lookup = Orvik::OrvikUtils::Runtime::BaseClasses::OrderedDictionary<TKey, TValue, THash, TKeyEqual>;
    using Pair = typename Lookup::Entry;

    GenericDictionary() = default;

    // The authored pairs in authoring order, including any rejected at the last
    // rebuild. The content reader fills it and then calls OnAfterDeserialize().
    std::vector<KeyValuePair>& List() { return _list; }
    const std::vector<KeyValuePair>& List() const { return _list; }
    // The list position of every key the lookup holds.
    const std::unordered_map<TKey, int, THash, TKeyEqual>& IndexByKey() const { return _indexByKey; }
    // The last rebuild met a repeated or missing key.
    bool KeyCollision() const { return _keyCollision; }

    // Reported only; nothing blocks changes when it is set.
    bool IsReadOnly() const { return _isReadOnly; }
    void SetIsReadOnly(bool isReadOnly) { _isReadOnly = isReadOnly; }

    std::size_t Count() const { return _dict.Count(); }
    bool ContainsKey(const TKey& key) const { return _dict.ContainsKey(key); }
    bool TryGetValue(const TKey& key, TValue& value) const { return _dict.TryGetValue(key, value); }
    // KeyNotFoundException when the key is absent.
    const TValue& At(const TKey& key) const { return _dict.At(key); }

    // Sets the value; the pair recorded for the key is replaced in the list, or a
    // new pair is appended for a new key.
    void Set(const TKey& key, const TValue& value)
    {
        _dict.Set(key, value);
        const auto found = _indexByKey.find(key);
        if (found != _indexByKey.end())
        {
            _list[CheckedPosition(found->second)] = KeyValuePair(key, value);
            return;
        }
        _list.emplace_back(key, value);
        _indexByKey[key] = static_cast<int>(_list.size() - 1);
    }

    // ArgumentException when the key is present (or null).
    void Add(const TKey& key, const TValue& value)
    {
        _dict.Add(key, value);
        _list.emplace_back(key, value);
        _indexByKey[key] = static_cast<int>(_list.size() - 1);
    }
    void Add(const KeyValuePair& pair) { Add(pair.Key, pair.Value); }

    bool Remove(const TKey& key)
    {
        const auto found = _indexByKey.find(key);
        if (!_dict.ContainsKey(key) || found == _indexByKey.end())
        {
            return _dict.Remove(key);
        }
        const int removed = found->second;
        CheckedPosition(removed);
        _dict.Remove(key);
        _indexByKey.erase(found);
        _list.erase(_list.begin() + removed);
        ShiftPositionsAfter(removed);
        return true;
    }

    bool Remove(const KeyValuePair& pair) { return Contains(pair) && Remove(pair.Key); }

    bool Contains(const KeyValuePair& pair) const
    {
        const TValue* value = _dict.Find(pair.Key);
        return value != nullptr && *value == pair.Value;
    }

    void Clear()
    {
        _dict.Clear();
        _list.clear();
        _indexByKey.clear();
    }

    // Copies the pairs of the lookup, in its order, into `array` from `arrayIndex`
    // on. The vector stands for a fixed-size array: it is never resized.
    void CopyTo(std::vector<Pair>* array, int arrayIndex) const
    {
        if (array == nullptr)
        {
            throw Engine::ArgumentException("The array cannot be null.");
        }
        if (arrayIndex < 0)
        {
            throw Engine::ArgumentOutOfRangeException("The starting array index cannot be negative.");
        }
        if (static_cast<std::ptrdiff_t>(array->size()) - arrayIndex < static_cast<std::ptrdiff_t>(Count()))
        {
            throw Engine::ArgumentException("The destination array has fewer elements than the collection.");
        }
        std::size_t position = static_cast<std::size_t>(arrayIndex);
        for (const auto& pair : _dict)
        {
            (*array)[position++] = pair;
        }
    }

    auto begin() const { return _dict.begin(); }
    auto end() const { return _dict.end(); }
    auto Keys() const { return _dict.Keys(); }
    auto Values() const { return _dict.Values(); }

    // The list already is the stored form.
    void OnBeforeSerialize() {}

    // Rebuilds the lookup from the list. A repeated or missing key is skipped (its
    // pair stays in the list) and sets KeyCollision().
    void OnAfterDeserialize()
    {
        _dict.Clear();
        _indexByKey.clear();
        _keyCollision = false;
        for (std::size_t i = 0; i < _list.size(); ++i)
        {
            const KeyValuePair& pair = _list[i];
            if (Orvik::OrvikUtils::Runtime::BaseClasses::DictionaryKey::IsNull(pair.Key) ||
                _dict.ContainsKey(pair.Key))
            {
                _keyCollision = true;
                continue;
            }
            _dict.Add(pair.Key, pair.Value);
            _indexByKey[pair.Key] = static_cast<int>(i);
        }
    }

private:
    // After the pair at `removed` left the list, every recorded pair behind it moved
    // up by one. Rejected pairs behind it have no position of their own: a repeated
    // key's recorded position belongs to its earlier, accepted pair, so only a key
    // recorded at exactly the old position of the pair is shifted.
    void ShiftPositionsAfter(int removed)
    {
        for (std::size_t i = static_cast<std::size_t>(removed); i < _list.size(); ++i)
        {
            const TKey& key = _list[i].Key;
            if (Orvik::OrvikUtils::Runtime::BaseClasses::DictionaryKey::IsNull(key))
            {
                continue;
            }
            const auto recorded = _indexByKey.find(key);
            if (recorded != _indexByKey.end() && recorded->second == static_cast<int>(i) + 1)
            {
                recorded->second = static_cast<int>(i);
            }
        }
    }

    // The list is public for the content reader; a list changed without a rebuild
    // must not turn into an out-of-bounds write.
    std::size_t CheckedPosition(int position) const
    {
        if (position < 0 || static_cast<std::size_t>(position) >= _list.size())
        {
            throw Engine::InvalidOperationException(
                "GenericDictionary: the pair list was changed without OnAfterDeserialize().");
        }
        return static_cast<std::size_t>(position);
    }

    std::vector<KeyValuePair> _list;
    std::unordered_map<TKey, int, THash, TKeyEqual> _indexByKey;
    Lookup _dict;
    bool _keyCollision = false;
    bool _isReadOnly = false;
};
