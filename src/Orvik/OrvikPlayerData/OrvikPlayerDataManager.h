// Typed reads and writes (bool, int, float, string) over the platform's
// preference store, which keeps only integers, floats and strings; bools are
// stored as 1 and 0. A static facade over one borrowed store: the application
// sets the durable store at start-up, tests set an in-memory one.
#pragma once

#include "Engine/Storage/PreferenceStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace OrvikPlayerData::Scripts
{

class OrvikPlayerDataManager
{
public:
    using Callback = std::function<void()>;

    // The store must outlive its use here; nullptr detaches it.
    static void SetStore(Engine::PreferenceStore* store) { _store = store; }
    // InvalidOperationException when no store was set.
    static Engine::PreferenceStore& Store();

    // Each operation runs `doBefore…`, then the store access, then `doAfter…`;
    // an empty callback is skipped.
    static bool GetBooleanPlayerPref(std::string_view key, bool defaultValue,
                                     const Callback& doBeforeGetting = {},
                                     const Callback& doAfterGetting = {});
    static void SetBooleanPlayerPref(std::string_view key, bool value, const Callback& doBeforeSetting = {},
                                     const Callback& doAfterSetting = {});
    static std::string GetStringPlayerPref(std::string_view key, std::string_view defaultValue = {},
                                           const Callback& doBeforeGetting = {},
                                           const Callback& doAfterGetting = {});
    static void SetStringPlayerPref(std::string_view key, std::string_view value,
                                    const Callback& doBeforeSetting = {},
                                    const Callback& doAfterSetting = {});
    static float GetFloatPlayerPref(std::string_view key, float defaultValue,
                                    const Callback& doBeforeGetting = {},
                                    const Callback& doAfterGetting = {});
    static void SetFloatPlayerPref(std::string_view key, float value, const Callback& doBeforeSetting = {},
                                   const Callback& doAfterSetting = {});
    static std::int32_t GetIntPlayerPref(std::string_view key, std::int32_t defaultValue,
                                         const Callback& doBeforeGetting = {},
                                         const Callback& doAfterGetting = {});
    static void SetIntPlayerPref(std::string_view key, std::int32_t value,
                                 const Callback& doBeforeSetting = {}, const Callback& doAfterSetting = {});

    // Deletes every key: the next start is a fresh install.
    static void DeleteAll();

private:
    // Only the four value types the store can hold compile; any other is a build error.
    template <class T>
    static constexpr bool IsSupported = std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> ||
                                        std::is_same_v<T, float> || std::is_same_v<T, std::string>;

    template <class T>
    static T GetPlayerPref(std::string_view key, const T& defaultValue, const Callback& doBeforeGetting,
                           const Callback& doAfterGetting);
    template <class T>
    static void SetPlayerPref(const T& value, std::string_view key, const Callback& doBeforeSetting,
                              const Callback& doAfterSetting);

    static inline Engine::PreferenceStore* _store = nullptr;
};

} // namespace OrvikPlayerData::Scripts
