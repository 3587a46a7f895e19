// Base of the shared identifier classes (levels, coffee kinds): one string value,
// compared by ordinal value, never by object identity. Identifiers are immutable
// values; references returned by Value()/ToString() live as long as the identifier.
#pragma once

#include "Engine/Core/ProjectedRange.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace Game::Scripts
{

class GameId
{
public:
    // Compares identifiers as a dictionary does: by runtime class and value. Also
    // usable as the hash of an unordered container, so one object serves as both
    // the Hash and the KeyEqual template argument.
    class ValueEqualityComparer
    {
    public:
        // True for the same object (two nulls included); false when exactly one is
        // null or the runtime classes differ; otherwise ordinal equality of the values.
        bool Equals(const GameId* x, const GameId* y) const;
        std::size_t GetHashCode(const GameId& x) const { return x.GetHashCode(); }

        bool operator()(const GameId& x, const GameId& y) const { return Equals(&x, &y); }
        std::size_t operator()(const GameId& x) const { return x.GetHashCode(); }
    };

    static const ValueEqualityComparer ValueComparer;

    virtual ~GameId() = default;

    // The identifier's text; empty for an identifier whose value is null.
    const std::string& Value() const { return _value; }
    // False for an identifier created without a value (read as JSON null, for instance).
    bool HasValue() const { return _hasValue; }
    const std::string& ToString() const { return _value; }
    // Converts to a copy: a reference bound to the result of converting a temporary
    // identifier would otherwise dangle. Value() reads without copying.
    operator std::string() const { return _value; }

    // Value equality only: a LevelId and a CoffeeId with the same text are equal here.
    bool Equals(const GameId& other) const { return SameValue(other); }
    // As above; false for a null other.
    bool Equals(const GameId* other) const
    {
        return other != nullptr && (other == this || SameValue(*other));
    }

    // Hash of the value, or 0 when the value is null.
    std::size_t GetHashCode() const;

    // The values of the identifiers the runtime class predeclares, in declaration
    // order. Lazy and re-walkable; the strings live for the whole run.
    auto GetAllIds() const
    {
        return Engine::Project(DeclaredIds(),
                               [](const GameId* id) -> const std::string& { return id->Value(); });
    }

    // Class-aware equality: both the runtime classes and the values must match.
    // std::optional<LevelId> models a nullable reference: two empty optionals are
    // equal and an empty one never equals a present one, as with null references.
    friend bool operator==(const GameId& left, const GameId& right);

protected:
    explicit GameId(std::optional<std::string> value)
        : _value(value ? std::move(*value) : std::string()), _hasValue(value.has_value())
    {
    }

    // Copies are made through the concrete classes only, so a LevelId is never sliced into a GameId.
    GameId(const GameId&) = default;
    GameId(GameId&&) = default;
    GameId& operator=(const GameId&) = default;
    GameId& operator=(GameId&&) = default;

    // The predeclared identifiers of the runtime class itself (not of its bases).
    virtual std::span<const GameId* const> DeclaredIds() const = 0;

private:
    bool SameValue(const GameId& other) const
    {
        return _hasValue == other._hasValue && _value == other._value;
    }

    std::string _value;
    bool _hasValue;
};

inline const GameId::ValueEqualityComparer GameId::ValueComparer{};

} // namespace Game::Scripts
