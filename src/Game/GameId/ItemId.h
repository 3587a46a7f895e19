// Identifier of a catalogue item: a string value copied like a string. The
// default ItemId has a null value. No items are predeclared; they come from the
// item configuration, which keys its table with ValueComparer.
#pragma once

#include "Engine/Core/ProjectedRange.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace Game::Scripts::Data::Item
{

class ItemId
{
public:
    // Ordinal, null-safe equality and the matching hash; serves as both the
    // Hash and the KeyEqual argument of an unordered container.
    class ValueEqualityComparer
    {
    public:
        bool Equals(const ItemId& x, const ItemId& y) const { return x == y; }
        std::size_t GetHashCode(const ItemId& x) const { return x.GetHashCode(); }

        bool operator()(const ItemId& x, const ItemId& y) const { return x == y; }
        std::size_t operator()(const ItemId& x) const { return x.GetHashCode(); }
    };

    static const ValueEqualityComparer ValueComparer;

    ItemId() = default;
    explicit ItemId(std::optional<std::string> value)
        : _value(value ? std::move(*value) : std::string()), _hasValue(value.has_value())
    {
    }
    // A null pointer gives the null value, like the default ItemId.
    explicit ItemId(const char* value) : ItemId(value ? std::optional<std::string>(value) : std::nullopt) {}

    // The text; empty when the value is null.
    const std::string& Value() const { return _value; }
    bool HasValue() const { return _hasValue; }
    const std::string& ToString() const { return _value; }
    // Converts to a copy: a reference bound to the result of converting a temporary
    // identifier would otherwise dangle. Value() reads without copying.
    operator std::string() const { return _value; }

    // Two null values are equal; a null value never equals a present one, not even "".
    bool Equals(const ItemId& other) const { return *this == other; }
    bool operator==(const ItemId& other) const = default;

    std::size_t GetHashCode() const { return _hasValue ? std::hash<std::string>{}(_value) : 0; }

    // The predeclared item ids: none.
    static auto GetAllItemIds()
    {
        return Engine::Project(std::span<const ItemId* const>(),
                               [](const ItemId* id) -> const std::string& { return id->Value(); });
    }

private:
    std::string _value;
    bool _hasValue = false;
};

inline const ItemId::ValueEqualityComparer ItemId::ValueComparer{};

} // namespace Game::Scripts::Data::Item

template <> struct std::hash<Game::Scripts::Data::Item::ItemId>
{
    std::size_t operator()(const Game::Scripts::Data::Item::ItemId& id) const { return id.GetHashCode(); }
};
