// The platform's key-value preference store: integer, float and text values
// under string keys. The application owns the one store; everything else borrows
// it. A read never writes, and a read of a key holding another kind of value
// returns the default, as for an absent key. Returned strings are copies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine
{

class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;

    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;

    // Each write replaces whatever the key held, of any kind; a durable store has
    // committed it when the call returns.
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // A quiet moment (a level's end, before the scene reloads): a durable store may
    // fold its journal back into its file here, off the path of every save. Never
    // throws; a store without a journal does nothing.
    virtual void Checkpoint() {}

protected:
    PreferenceStore() = default;
    PreferenceStore(const PreferenceStore&) = default;
    PreferenceStore& operator=(const PreferenceStore&) = default;
};

} // namespace Engine
