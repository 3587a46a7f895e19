// A dictionary that content can author: for storage it mirrors its entries into
// a key list and a value list and rebuilds itself from them. The content reader
// fills KeyData()/ValueData() and then calls OnAfterDeserialize(); the lists are
// only meaningful around those two notifications.
#pragma once

#include "Orvik/OrvikUtils/Runtime/BaseClasses/OrderedDictionary.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace Orvik::OrvikUtils::Runtime::BaseClasses
{

template <class TKey, class TValue, class THash = std::hash<TKey>, class TKeyEqual = std::equal_to<TKey>>
class SerializedDictionary : public OrderedDictionary<TKey, TValue, THash, TKeyEqual>
{
public:
    std::vector<TKey>& KeyData() { return _keyData; }
    std::vector<TValue>& ValueData() { return _valueData; }
    const std::vector<TKey>& KeyData() const { return _keyData; }
    const std::vector<TValue>& ValueData() const { return _valueData; }

    // The engine is about to store the object: mirror the entries, in order.
    void OnBeforeSerialize()
    {
        _keyData.clear();
        _valueData.clear();
        for (const auto& [key, value] : *this)
        {
            _keyData.push_back(key);
            _valueData.push_back(value);
        }
    }

    // The engine has just filled the lists: rebuild from them. A repeated key keeps
    // its last value; keys or values past the shorter list are ignored.
    void OnAfterDeserialize()
    {
        this->Clear();
        const std::size_t count = std::min(_keyData.size(), _valueData.size());
        for (std::size_t i = 0; i < count; ++i)
        {
            this->Set(_keyData[i], _valueData[i]);
        }
    }

protected:
    // Used through a subclass that fixes the key and value types.
    SerializedDictionary() = default;

private:
    std::vector<TKey> _keyData;
    std::vector<TValue> _valueData;
};

} // namespace Orvik::OrvikUtils::Runtime::BaseClasses
