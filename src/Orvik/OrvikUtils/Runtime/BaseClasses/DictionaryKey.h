// Key helpers shared by the studio's dictionaries: what counts as a null key
// (an empty pointer or optional) and how a key is named in an error message.
// Pure functions; nothing is kept.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Orvik::OrvikUtils::Runtime::BaseClasses::DictionaryKey
{

template <class T> struct IsOptional : std::false_type
{
};
template <class T> struct IsOptional<std::optional<T>> : std::true_type
{
};

// Only keys that can be empty can be null: raw and smart pointers, optionals.
template <class TKey> bool IsNull(const TKey& key)
{
    if constexpr (std::is_pointer_v<TKey> || std::is_null_pointer_v<TKey>)
    {
        return key == nullptr;
    }
    else if constexpr (IsOptional<TKey>::value)
    {
        return !key.has_value();
    }
    else if constexpr (requires { key == nullptr; })
    {
        return key == nullptr;
    }
    else
    {
        return false;
    }
}

// The key as text for messages, "?" when the type has no text form.
template <class TKey> std::string Describe(const TKey& key)
{
    if constexpr (std::is_convertible_v<const TKey&, std::string_view>)
    {
        return std::string(std::string_view(key));
    }
    else if constexpr (requires { std::string(key.ToString()); })
    {
        return std::string(key.ToString());
    }
    else if constexpr (std::is_arithmetic_v<TKey>)
    {
        return std::to_string(key);
    }
    else if constexpr (IsOptional<TKey>::value)
    {
        return key ? Describe(*key) : std::string("null");
    }
    else
    {
        return "?";
    }
}

inline constexpr std::string_view NullKeyMessage = "Value cannot be null. (Parameter 'key')";

} // namespace Orvik::OrvikUtils::Runtime::BaseClasses::DictionaryKey
