// A preference store that lives in memory only: the test and headless backend.
// Counts its writes so tests can tell whether something was saved.
#pragma once

#include "Engine/Storage/PreferenceStore.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Engine
{

class InMemoryPreferenceStore : public PreferenceStore
{
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;

    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    // Number of Set*, DeleteKey and DeleteAll calls so far.
    int WriteCount() const { return _writeCount; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    template <class T> const T* Find(std::string_view key) const
    {
        const auto found = _values.find(key);
        return found == _values.end() ? nullptr : std::get_if<T>(&found->second);
    }
    void Store(std::string_view key, Value value);

    std::map<std::string, Value, std::less<>> _values;
    int _writeCount = 0;
};

} // namespace Engine
