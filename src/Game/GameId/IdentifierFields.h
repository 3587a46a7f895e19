// Identifiers in authored content are plain strings: "_levelName": "Level003".
#pragma once

#include "Engine/Assets/FieldReader.h"

#include <concepts>
#include <optional>
#include <string>

namespace Engine
{

template <class T>
concept StringIdentifier = std::constructible_from<T, std::optional<std::string>> && requires(const T& id)
{
    {
        id.Value()
        } -> std::convertible_to<const std::string&>;
    {
        id.HasValue()
        } -> std::convertible_to<bool>;
};

// Chosen for any type that meets the concept, so LevelId, CoffeeId and ItemId need no reader of
// their own.
template <StringIdentifier T> struct FieldTraits<T>
{
    static void Read(const FieldValue& field, T& value)
    {
        // JSON null is accepted and gives an identifier whose HasValue is false, unlike "", which
        // counts as a present value.
        if (field.Value.is_null())
        {
            value = T(std::optional<std::string>());
            return;
        }
        if (!field.Value.is_string())
        {
            field.Expected("an identifier string");
        }
        value = T(std::optional<std::string>(field.Value.get<std::string>()));
    }
};

} // namespace Engine
