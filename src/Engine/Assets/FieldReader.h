// Reads authored fields from JSON into components and data assets. A type's
// Reflect names each field once: reader.Field("_speed", _speed), or with the values
// it allows: reader.Field("_speed", _speed, Range::AtLeast(0.0f)). Absent fields keep
// their defaults; a wrong type, a number that does not fit its field or its range, an
// unknown field or a dangling reference raises AssetException naming the file and the
// JSON pointer. Integers are never wrapped, floats never become infinite, booleans
// are not numbers.
#pragma once

#include "Engine/Assets/DataAsset.h"
#include "Engine/Assets/EnumNames.h"
#include "Engine/Assets/FieldTraits.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Ref.h"
#include "Engine/Log/TypeName.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine
{

using Json = nlohmann::json;

class AssetDatabase;
class Object;
class Component;
class Template;
class TemplateBuild;

// Where a read happens: the database, the file (for messages) and, inside a
// template, the build that resolves references and the object they are relative to.
struct ReadContext
{
    AssetDatabase* Assets = nullptr;
    std::string File;
    TemplateBuild* Build = nullptr;
    Object* ScopeRoot = nullptr;
};

// "/children/0/_speed" style pointer of a member or element.
std::string JsonPointerAppend(const std::string& pointer, std::string_view key);
std::string JsonPointerAppend(const std::string& pointer, std::size_t index);
// "file: /pointer: message", with "(root)" for the empty pointer.
std::string AssetErrorText(const std::string& file, const std::string& pointer, std::string_view message);
const char* JsonTypeName(const Json& value);
// What a value is, for "got ..." in messages: "number 2.5", "string \"fast\"", "an array".
std::string DescribeJson(const Json& value);
// A number as messages show it: "10000", "0.5", "3.40282e+38".
std::string FormatNumber(double value);

// The values an authored number may take, checked when it is read. Bounds are inclusive
// unless the name says otherwise (Above: strictly greater).
class Range
{
public:
    static constexpr Range AtLeast(double min) { return Range(min, Infinity(), false); }
    static constexpr Range Above(double min) { return Range(min, Infinity(), true); }
    static constexpr Range AtMost(double max) { return Range(-Infinity(), max, false); }
    static constexpr Range Between(double min, double max) { return Range(min, max, false); }
    // Adds an upper bound: Range::Above(0.0).AndAtMost(1.0).
    constexpr Range AndAtMost(double max) const { return Range(_min, max, _minExclusive); }

    constexpr bool Contains(double value) const
    {
        return (_minExclusive ? value > _min : value >= _min) && value <= _max;
    }
    // "at least 0", "greater than 0", "at most 1", "between 1 and 10000".
    std::string Describe() const;

private:
    constexpr Range(double min, double max, bool minExclusive)
        : _min(min), _max(max), _minExclusive(minExclusive)
    {
    }
    static constexpr double Infinity() { return std::numeric_limits<double>::infinity(); }

    double _min;
    double _max;
    bool _minExclusive;
};

// A JSON value being read, with its location.
struct FieldValue
{
    const Json& Value;
    std::string Pointer;
    ReadContext& Context;

    [[noreturn]] void Fail(std::string_view message) const
    {
        throw AssetException(AssetErrorText(Context.File, Pointer, message));
    }
    [[noreturn]] void Expected(std::string_view what) const
    {
        Fail("expected " + std::string(what) + ", got " + DescribeJson(Value));
    }
    FieldValue Member(std::string_view key) const
    {
        return {Value.at(std::string(key)), JsonPointerAppend(Pointer, key), Context};
    }
    FieldValue Element(std::size_t index) const
    {
        return {Value.at(index), JsonPointerAppend(Pointer, index), Context};
    }
};

class FieldReader
{
public:
    FieldReader(const Json& object, std::string pointer, ReadContext& context);

    template <class T> FieldReader& Field(std::string_view name, T& value)
    {
        _known.emplace_back(name);
        auto it = _object.find(std::string(name));
        if (it != _object.end())
        {
            FieldTraits<T>::Read(FieldValue{*it, JsonPointerAppend(_pointer, name), _context}, value);
        }
        return *this;
    }
    // As above, and the value (each element of an array or vector) must lie in `range`.
    template <class T> FieldReader& Field(std::string_view name, T& value, const Range& range)
    {
        _known.emplace_back(name);
        auto it = _object.find(std::string(name));
        if (it != _object.end())
        {
            const FieldValue field{*it, JsonPointerAppend(_pointer, name), _context};
            // The range is what the author can act on, also for a number too big for the field's type.
            if (field.Value.is_number() && !range.Contains(field.Value.get<double>()))
            {
                field.Fail("must be " + range.Describe() + ", got " + field.Value.dump());
            }
            FieldTraits<T>::Read(field, value);
            CheckRange(field, value, range);
        }
        return *this;
    }

    bool Has(std::string_view name) const { return _object.contains(std::string(name)); }
    const std::string& Pointer() const { return _pointer; }
    ReadContext& Context() const { return _context; }
    [[noreturn]] void Fail(std::string_view message) const
    {
        throw AssetException(AssetErrorText(_context.File, _pointer, message));
    }
    // Raises at the member `name`, for faults that involve more than one field.
    [[noreturn]] void FailField(std::string_view name, std::string_view message) const
    {
        throw AssetException(AssetErrorText(_context.File, JsonPointerAppend(_pointer, name), message));
    }
    // Raises for any member that no Field call named (besides `ignored`).
    void RejectUnknownFields(std::initializer_list<std::string_view> ignored, std::string_view owner) const;

private:
    const Json& _object;
    std::string _pointer;
    ReadContext& _context;
    std::vector<std::string> _known;
};

// Defers a reference until the template is fully built; `assign` returns false when
// the object at the path lacks what the field needs (its message then says what).
// `target` is the field written into, so that rereading it (an override) can drop the old
// reference before its storage goes away.
void DeferReference(const FieldValue& field, std::string path, std::string_view wanted,
                    std::function<bool(Object&)> assign, const void* target = nullptr);
// Drops references not yet resolved into fields in [begin, end) (see TemplateBuild).
void ForgetDeferredReferences(const FieldValue& field, const void* begin, const void* end);
DataAsset& LoadDataAssetField(const FieldValue& field, std::string_view path);
const Template& LoadTemplateField(const FieldValue& field, std::string_view path);

template <> struct FieldTraits<bool>
{
    static void Read(const FieldValue& field, bool& value)
    {
        if (!field.Value.is_boolean())
        {
            field.Expected("a boolean");
        }
        value = field.Value.get<bool>();
    }
};

// Any JSON integer into T, or an error: never wrapped, never truncated from a float.
template <std::integral T> T ReadInteger(const FieldValue& field)
{
    if (!field.Value.is_number_integer())
    {
        field.Expected("an integer");
    }
    constexpr auto low = std::numeric_limits<T>::min();
    constexpr auto high = std::numeric_limits<T>::max();
    const auto outOfRange = [&field](const std::string& got)
    {
        field.Fail("integer " + got + " does not fit this field (allowed: " + std::to_string(low) + " to " +
                   std::to_string(high) + ")");
    };
    if (field.Value.is_number_unsigned())
    {
        const auto raw = field.Value.get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(high))
        {
            outOfRange(std::to_string(raw));
        }
        return static_cast<T>(raw);
    }
    const auto raw = field.Value.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>)
    {
        if (raw < static_cast<std::int64_t>(low) || raw > static_cast<std::int64_t>(high))
        {
            outOfRange(std::to_string(raw));
        }
    }
    else
    {
        if (raw < 0 || static_cast<std::uint64_t>(raw) > static_cast<std::uint64_t>(high))
        {
            outOfRange(std::to_string(raw));
        }
    }
    return static_cast<T>(raw);
}

template <std::integral T> struct FieldTraits<T, std::enable_if_t<!std::is_same_v<T, bool>>>
{
    static void Read(const FieldValue& field, T& value) { value = ReadInteger<T>(field); }
};

// Any JSON number into T, or an error when it would not be finite in T (1e300 into a float).
template <std::floating_point T> T ReadFloat(const FieldValue& field)
{
    if (!field.Value.is_number())
    {
        field.Expected("a number");
    }
    const double raw = field.Value.get<double>();
    if (!std::isfinite(raw) || std::abs(raw) > static_cast<double>(std::numeric_limits<T>::max()))
    {
        field.Fail("number " + field.Value.dump() +
                   " is too large for this field (allowed magnitude: at most " +
                   FormatNumber(static_cast<double>(std::numeric_limits<T>::max())) + ")");
    }
    return static_cast<T>(raw);
}

template <std::floating_point T> struct FieldTraits<T>
{
    static void Read(const FieldValue& field, T& value) { value = ReadFloat<T>(field); }
};

template <> struct FieldTraits<std::string>
{
    static void Read(const FieldValue& field, std::string& value)
    {
        if (!field.Value.is_string())
        {
            field.Expected("a string");
        }
        value = field.Value.get<std::string>();
    }
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires
{
    EnumNames<E>::Values;
};

template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static std::string KnownNames()
    {
        std::string known;
        if constexpr (NamedEnum<E>)
        {
            for (const auto& [entry, entryName] : EnumNames<E>::Values)
            {
                known += (known.empty() ? "" : ", ") + std::string(entryName);
            }
        }
        return known;
    }

    static void Read(const FieldValue& field, E& value)
    {
        if constexpr (NamedEnum<E>)
        {
            if (field.Value.is_string())
            {
                const auto name = field.Value.get<std::string>();
                for (const auto& [entry, entryName] : EnumNames<E>::Values)
                {
                    if (entryName == name)
                    {
                        value = entry;
                        return;
                    }
                }
                field.Fail("unknown value '" + name + "' (expected one of: " + KnownNames() + ")");
            }
        }
        if (!field.Value.is_number_integer())
        {
            field.Expected(NamedEnum<E> ? "a value name or an integer" : "an integer");
        }
        const auto raw = ReadInteger<std::underlying_type_t<E>>(field);
        if constexpr (NamedEnum<E>)
        {
            for (const auto& [entry, entryName] : EnumNames<E>::Values)
            {
                if (static_cast<std::underlying_type_t<E>>(entry) == raw)
                {
                    value = entry;
                    return;
                }
            }
            field.Fail("no value numbered " + std::to_string(raw) + " (expected one of: " + KnownNames() +
                       ")");
        }
        value = static_cast<E>(raw);
    }
};

// Raw JSON, for content that another reader interprets (a save-format record).
template <> struct FieldTraits<Json>
{
    static void Read(const FieldValue& field, Json& value) { value = field.Value; }
};

template <int N, class V> void ReadFloats(const FieldValue& field, V& value)
{
    if (!field.Value.is_array() || field.Value.size() != static_cast<std::size_t>(N))
    {
        field.Expected("an array of " + std::to_string(N) + " numbers");
    }
    for (int i = 0; i < N; ++i)
    {
        value[i] = ReadFloat<float>(field.Element(static_cast<std::size_t>(i)));
    }
}

template <> struct FieldTraits<glm::vec2>
{
    static void Read(const FieldValue& field, glm::vec2& value) { ReadFloats<2>(field, value); }
};
template <> struct FieldTraits<glm::vec3>
{
    static void Read(const FieldValue& field, glm::vec3& value) { ReadFloats<3>(field, value); }
};
// Colours are RGBA arrays of 0..1 floats, or "#RRGGBB" / "#RRGGBBAA" strings.
template <> struct FieldTraits<glm::vec4>
{
    static void Read(const FieldValue& field, glm::vec4& value);
};
// Rotations are Euler angles in degrees, [x, y, z].
template <> struct FieldTraits<glm::quat>
{
    static void Read(const FieldValue& field, glm::quat& value)
    {
        glm::vec3 degrees{0.0f};
        ReadFloats<3>(field, degrees);
        value = Math::Euler(degrees);
    }
};

template <class T> struct FieldTraits<std::vector<T>>
{
    static void Read(const FieldValue& field, std::vector<T>& value)
    {
        if (!field.Value.is_array())
        {
            field.Expected("an array");
        }
        if constexpr (!std::is_same_v<T, bool>)
        {
            // An override rereads the array: references still waiting to be written into the
            // old elements must not outlive them.
            if (!value.empty())
            {
                ForgetDeferredReferences(field, value.data(), value.data() + value.size());
            }
        }
        value.clear();
        // Sized before reading: deferred references keep pointers to the elements.
        value.resize(field.Value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
        {
            FieldTraits<T>::Read(field.Element(i), value[i]);
        }
    }
};

template <class T> struct FieldTraits<std::optional<T>>
{
    static void Read(const FieldValue& field, std::optional<T>& value)
    {
        if (field.Value.is_null())
        {
            value.reset();
            return;
        }
        value.emplace();
        FieldTraits<T>::Read(field, *value);
    }
};

// Plain records with their own Reflect, read from a nested object.
template <class T>
concept Reflectable = std::is_class_v<T> && requires(T& record, FieldReader& reader)
{
    record.Reflect(reader);
} && !std::derived_from<T, DataAsset>;

template <Reflectable T> struct FieldTraits<T>
{
    static void Read(const FieldValue& field, T& value)
    {
        if (!field.Value.is_object())
        {
            field.Expected("an object");
        }
        FieldReader reader(field.Value, field.Pointer, field.Context);
        value.Reflect(reader);
        reader.RejectUnknownFields({}, "record");
    }
};

std::string ReadReferencePath(const FieldValue& field, std::string_view key);

// {"ref": "Child/Grandchild"}: an object of the same template, relative to its root ("" is the root).
template <class T> struct FieldTraits<Ref<T>>
{
    static void Read(const FieldValue& field, Ref<T>& value)
    {
        value.Reset();
        if (field.Value.is_null())
        {
            return;
        }
        std::string path = ReadReferencePath(field, "ref");
        Ref<T>* target = &value;
        if constexpr (std::is_same_v<T, Object>)
        {
            DeferReference(
                field, std::move(path), "an object",
                [target](Object& object)
                {
                    *target = Ref<Object>(object);
                    return true;
                },
                target);
        }
        else
        {
            const std::string wanted = "a " + std::string(SimpleName(TypeNameOf<T>())) + " component";
            DeferReference(
                field, std::move(path), wanted,
                [target](Object& object)
                {
                    T* component = object.template GetComponent<T>();
                    *target = Ref<T>(component);
                    return component != nullptr;
                },
                target);
        }
    }
};

// {"asset": "Configurations/LevelConfiguration"}: another data asset.
template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<DataAsset, std::remove_const_t<T>>>>
{
    static void Read(const FieldValue& field, T*& value)
    {
        value = nullptr;
        if (field.Value.is_null())
        {
            return;
        }
        DataAsset& asset = LoadDataAssetField(field, ReadReferencePath(field, "asset"));
        value = dynamic_cast<T*>(&asset);
        if (value == nullptr)
        {
            field.Fail("asset '" + asset.AssetPath() + "' is not of the type this field needs");
        }
    }
};

// Range checks behind FieldReader::Field(name, value, range).
template <class T>
requires std::is_arithmetic_v<T> &&
    (!std::is_same_v<T, bool>)void CheckRange(const FieldValue& field, const T& value, const Range& range)
{
    if (!range.Contains(static_cast<double>(value)))
    {
        field.Fail("must be " + range.Describe() + ", got " + field.Value.dump());
    }
}
template <class T> void CheckRange(const FieldValue& field, const std::vector<T>& value, const Range& range)
{
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        CheckRange(field.Element(i), value[i], range);
    }
}
template <class T> void CheckRange(const FieldValue& field, const std::optional<T>& value, const Range& range)
{
    if (value.has_value())
    {
        CheckRange(field, *value, range);
    }
}
template <glm::length_t N>
void CheckRange(const FieldValue& field, const glm::vec<N, float, glm::defaultp>& value, const Range& range)
{
    for (glm::length_t i = 0; i < N; ++i)
    {
        if (!range.Contains(static_cast<double>(value[i])))
        {
            const FieldValue element =
                field.Value.is_array() ? field.Element(static_cast<std::size_t>(i)) : field;
            element.Fail("must be " + range.Describe() + ", got " +
                         FormatNumber(static_cast<double>(value[i])));
        }
    }
}

} // namespace Engine
