// Reads authored fields from JSON into components and data assets. A type's
// Reflect names each field once: reader.Field("_speed", _speed). Absent fields
// keep their defaults; a wrong type, an unknown field or a dangling reference
// raises AssetException naming the file and the JSON pointer.
#pragma once

#include "Engine/Assets/DataAsset.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/TypeName.h"

#include <nlohmann/json.hpp>

#include <array>
#include <concepts>
#include <functional>
#include <initializer_list>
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
        Fail("expected " + std::string(what) + ", got " + JsonTypeName(Value));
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

// Named values of an enum for content: specialise with
// static constexpr std::array<std::pair<E, std::string_view>, N> Values{...}.
template <class E> struct EnumNames;

template <class T, class Enable = void> struct FieldTraits;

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

    bool Has(std::string_view name) const { return _object.contains(std::string(name)); }
    const std::string& Pointer() const { return _pointer; }
    ReadContext& Context() const { return _context; }
    [[noreturn]] void Fail(std::string_view message) const
    {
        throw AssetException(AssetErrorText(_context.File, _pointer, message));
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
void DeferReference(const FieldValue& field, std::string path, std::string_view wanted,
                    std::function<bool(Object&)> assign);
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

template <std::integral T> struct FieldTraits<T, std::enable_if_t<!std::is_same_v<T, bool>>>
{
    static void Read(const FieldValue& field, T& value)
    {
        if (!field.Value.is_number_integer())
        {
            field.Expected("an integer");
        }
        if constexpr (std::is_signed_v<T>)
        {
            const auto raw = field.Value.get<std::int64_t>();
            if (raw < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                raw > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            {
                field.Fail("integer " + std::to_string(raw) + " is out of range");
            }
            value = static_cast<T>(raw);
        }
        else
        {
            if (field.Value.is_number_unsigned() == false && field.Value.get<std::int64_t>() < 0)
            {
                field.Fail("expected a non-negative integer");
            }
            const auto raw = field.Value.get<std::uint64_t>();
            if (raw > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            {
                field.Fail("integer " + std::to_string(raw) + " is out of range");
            }
            value = static_cast<T>(raw);
        }
    }
};

template <std::floating_point T> struct FieldTraits<T>
{
    static void Read(const FieldValue& field, T& value)
    {
        if (!field.Value.is_number())
        {
            field.Expected("a number");
        }
        value = field.Value.get<T>();
    }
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
                std::string known;
                for (const auto& [entry, entryName] : EnumNames<E>::Values)
                {
                    known += (known.empty() ? "" : ", ") + std::string(entryName);
                }
                field.Fail("unknown value '" + name + "' (expected one of: " + known + ")");
            }
        }
        if (!field.Value.is_number_integer())
        {
            field.Expected(NamedEnum<E> ? "a value name or an integer" : "an integer");
        }
        value = static_cast<E>(field.Value.get<std::int64_t>());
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
        const auto& element = field.Value[static_cast<std::size_t>(i)];
        if (!element.is_number())
        {
            field.Element(static_cast<std::size_t>(i)).Expected("a number");
        }
        value[i] = element.get<float>();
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
            DeferReference(field, std::move(path), "an object",
                           [target](Object& object)
                           {
                               *target = Ref<Object>(object);
                               return true;
                           });
        }
        else
        {
            const std::string wanted = "a " + std::string(SimpleName(TypeNameOf<T>())) + " component";
            DeferReference(field, std::move(path), wanted,
                           [target](Object& object)
                           {
                               T* component = object.template GetComponent<T>();
                               *target = Ref<T>(component);
                               return component != nullptr;
                           });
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

} // namespace Engine
