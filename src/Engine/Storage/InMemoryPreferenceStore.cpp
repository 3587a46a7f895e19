/*
 * Keeps preferences in a map whose values hold an integer, a float or a string. Getters return the
 * caller's default when the key is absent or holds another type, without converting: an integer 1
 * read as a float gives the default. Setters all go through Store, which may change the type a key
 * holds.
 */
#include "Engine/Storage/InMemoryPreferenceStore.h"

namespace Engine
{

std::int32_t InMemoryPreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const
{
    const std::int32_t* value = Find<std::int32_t>(key);
    return value ? *value : defaultValue;
}

float InMemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const
{
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string InMemoryPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void InMemoryPreferenceStore::SetInt(std::string_view key, std::int32_t value)
{
    Store(key, value);
}

void InMemoryPreferenceStore::SetFloat(std::string_view key, float value)
{
    Store(key, value);
}

void InMemoryPreferenceStore::SetString(std::string_view key, std::string_view value)
{
    // Copied into an owned string, since the caller's text may not outlive this call.
    Store(key, std::string(value));
}

bool InMemoryPreferenceStore::HasKey(std::string_view key) const
{
    return _values.find(key) != _values.end();
}

void InMemoryPreferenceStore::DeleteKey(std::string_view key)
{
    // Counts the call even when the key is absent.
    ++_writeCount;
    const auto found = _values.find(key);
    if (found != _values.end())
    {
        _values.erase(found);
    }
}

void InMemoryPreferenceStore::DeleteAll()
{
    ++_writeCount;
    _values.clear();
}

void InMemoryPreferenceStore::Store(std::string_view key, Value value)
{
    ++_writeCount;
    // Searches by view, so a key string is built only for a new entry.
    const auto found = _values.find(key);
    if (found != _values.end())
    {
        found->second = std::move(value);
    }
    else
    {
        _values.emplace(std::string(key), std::move(value));
    }
}

} // namespace Engine
