// A kind of resource (a currency): a string value copied like a string. Coin
// is the game's only currency and lives for the whole run. The default
// ResourceType has a null value.
#pragma once

#include "Engine/Core/ProjectedRange.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace Game::ResourcesSystem
{

class ResourceType
{
public:
    ResourceType() = default;
    explicit ResourceType(std::optional<std::string> value)
        : _value(value ? std::move(*value) : std::string()), _hasValue(value.has_value())
    {
    }
    // A null pointer gives the null value, like the default ResourceType.
    explicit ResourceType(const char* value)
        : ResourceType(value ? std::optional<std::string>(value) : std::nullopt)
    {
    }

    static const ResourceType Coin;

    // The text; empty when the value is null.
    const std::string& Value() const { return _value; }
    bool HasValue() const { return _hasValue; }
    const std::string& ToString() const { return _value; }
    // Converts to a copy: a reference bound to the result of converting a temporary
    // identifier would otherwise dangle. Value() reads without copying.
    operator std::string() const { return _value; }

    // Ordinal and case-sensitive; two null values are equal.
    bool Equals(const ResourceType& other) const { return *this == other; }
    bool operator==(const ResourceType& other) const = default;

    std::size_t GetHashCode() const { return _hasValue ? std::hash<std::string>{}(_value) : 0; }

    // The predeclared resource types, in declaration order: "Coin".
    static auto GetAllResourceTypes()
    {
        return Engine::Project(std::span<const ResourceType* const>(Declared),
                               [](const ResourceType* type) -> const std::string& { return type->Value(); });
    }

private:
    static const std::array<const ResourceType*, 1> Declared;

    std::string _value;
    bool _hasValue = false;
};

inline const ResourceType ResourceType::Coin{"Coin"};
inline const std::array<const ResourceType*, 1> ResourceType::Declared = {&ResourceType::Coin};

} // namespace Game::ResourcesSystem

template <> struct std::hash<Game::ResourcesSystem::ResourceType>
{
    std::size_t operator()(const Game::ResourcesSystem::ResourceType& type) const
    {
        return type.GetHashCode();
    }
};
