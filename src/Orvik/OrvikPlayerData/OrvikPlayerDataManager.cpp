/*
 * Reads and writes player preferences of four types through one PreferenceStore that must be set
 * before use. The typed public methods forward to two templates, GetPlayerPref and SetPlayerPref,
 * which pick the store call at compile time and run optional callbacks before and after it.
 * Booleans have no form of their own in the store and travel as integers.
 */
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

#include "Engine/Core/Exceptions.h"

namespace OrvikPlayerData::Scripts
{

namespace
{
// Callbacks are optional: an empty one is skipped.
void Run(const OrvikPlayerDataManager::Callback& callback)
{
    if (callback)
    {
        callback();
    }
}
} // namespace

// Single gateway to the store pointer, so a missing SetStore surfaces as an exception with a clear
// message instead of a null dereference.
Engine::PreferenceStore& OrvikPlayerDataManager::Store()
{
    if (_store == nullptr)
    {
        throw Engine::InvalidOperationException(
            "OrvikPlayerDataManager has no preference store; call SetStore at start-up.");
    }
    return *_store;
}

template <class T>
T OrvikPlayerDataManager::GetPlayerPref(std::string_view key, const T& defaultValue,
                                        const Callback& doBeforeGetting, const Callback& doAfterGetting)
{
    static_assert(IsSupported<T>, "Unsupported type for player prefs");
    // Fetched before the first callback, so with no store set the call throws and neither callback
    // runs.
    Engine::PreferenceStore& store = Store();
    Run(doBeforeGetting);
    T value;
    if constexpr (std::is_same_v<T, bool>)
    {
        // The default goes in as 1 or 0, and any non-zero integer comes back as true: a stored 2
        // reads as true.
        value = store.GetInt(key, defaultValue ? 1 : 0) != 0;
    }
    else if constexpr (std::is_same_v<T, std::int32_t>)
    {
        value = store.GetInt(key, defaultValue);
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        value = store.GetFloat(key, defaultValue);
    }
    else
    {
        // Everything not matched above lands here, so a type newly allowed by IsSupported needs
        // its own branch unless the string calls suit it.
        value = store.GetString(key, defaultValue);
    }
    // The value has already been read, so a callback that changes the preference does not alter
    // what this call returns. It is not reached if the read throws.
    Run(doAfterGetting);
    return value;
}

// Takes the value before the key, the reverse of the public setters, so each wrapper swaps the two
// when forwarding.
template <class T>
void OrvikPlayerDataManager::SetPlayerPref(const T& value, std::string_view key,
                                           const Callback& doBeforeSetting, const Callback& doAfterSetting)
{
    static_assert(IsSupported<T>, "Unsupported type for player prefs");
    Engine::PreferenceStore& store = Store();
    Run(doBeforeSetting);
    if constexpr (std::is_same_v<T, bool>)
    {
        // Shares the integer calls with SetIntPlayerPref; true is written as 1, matching the
        // non-zero test in GetPlayerPref.
        store.SetInt(key, value ? 1 : 0);
    }
    else if constexpr (std::is_same_v<T, std::int32_t>)
    {
        store.SetInt(key, value);
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        store.SetFloat(key, value);
    }
    else
    {
        store.SetString(key, value);
    }
    Run(doAfterSetting);
}

bool OrvikPlayerDataManager::GetBooleanPlayerPref(std::string_view key, bool defaultValue,
                                                  const Callback& doBeforeGetting,
                                                  const Callback& doAfterGetting)
{
    return GetPlayerPref<bool>(key, defaultValue, doBeforeGetting, doAfterGetting);
}

void OrvikPlayerDataManager::SetBooleanPlayerPref(std::string_view key, bool value,
                                                  const Callback& doBeforeSetting,
                                                  const Callback& doAfterSetting)
{
    SetPlayerPref<bool>(value, key, doBeforeSetting, doAfterSetting);
}

std::string OrvikPlayerDataManager::GetStringPlayerPref(std::string_view key, std::string_view defaultValue,
                                                        const Callback& doBeforeGetting,
                                                        const Callback& doAfterGetting)
{
    // The template works on std::string, so the view is copied; the temporary lives until the call
    // has returned its own string.
    return GetPlayerPref<std::string>(key, std::string(defaultValue), doBeforeGetting, doAfterGetting);
}

void OrvikPlayerDataManager::SetStringPlayerPref(std::string_view key, std::string_view value,
                                                 const Callback& doBeforeSetting,
                                                 const Callback& doAfterSetting)
{
    SetPlayerPref<std::string>(std::string(value), key, doBeforeSetting, doAfterSetting);
}

float OrvikPlayerDataManager::GetFloatPlayerPref(std::string_view key, float defaultValue,
                                                 const Callback& doBeforeGetting,
                                                 const Callback& doAfterGetting)
{
    return GetPlayerPref<float>(key, defaultValue, doBeforeGetting, doAfterGetting);
}

void OrvikPlayerDataManager::SetFloatPlayerPref(std::string_view key, float value,
                                                const Callback& doBeforeSetting,
                                                const Callback& doAfterSetting)
{
    SetPlayerPref<float>(value, key, doBeforeSetting, doAfterSetting);
}

std::int32_t OrvikPlayerDataManager::GetIntPlayerPref(std::string_view key, std::int32_t defaultValue,
                                                      const Callback& doBeforeGetting,
                                                      const Callback& doAfterGetting)
{
    return GetPlayerPref<std::int32_t>(key, defaultValue, doBeforeGetting, doAfterGetting);
}

void OrvikPlayerDataManager::SetIntPlayerPref(std::string_view key, std::int32_t value,
                                              const Callback& doBeforeSetting, const Callback& doAfterSetting)
{
    SetPlayerPref<std::int32_t>(value, key, doBeforeSetting, doAfterSetting);
}

void OrvikPlayerDataManager::DeleteAll()
{
    // Runs no callbacks, unlike the getters and setters, and throws like them when no store is
    // set.
    Store().DeleteAll();
}

} // namespace OrvikPlayerData::Scripts
