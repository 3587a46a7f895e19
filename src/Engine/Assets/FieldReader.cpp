/*
 * Does the part of reading authored JSON that needs no template code: it builds JSON pointers and
 * message wording, checks references and parses colours. Faults found here are raised as
 * AssetException with the file and pointer of the value concerned. References to objects are
 * queued on the template build and bound later, while references to assets are checked for path,
 * existence and kind, in that order, and then loaded at once.
 */
#include "Engine/Assets/FieldReader.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/AssetKind.h"
#include "Engine/Assets/Template.h"

#include <fmt/format.h>

#include <algorithm>

namespace Engine
{

// Escapes the key as one pointer token: "a/b~c" under "/x" gives "/x/a~1b~0c". Working character
// by character keeps the "~" of an inserted "~1" from being escaped again.
std::string JsonPointerAppend(const std::string& pointer, std::string_view key)
{
    std::string result = pointer + "/";
    for (char c : key)
    {
        if (c == '~')
        {
            result += "~0";
        }
        else if (c == '/')
        {
            result += "~1";
        }
        else
        {
            result += c;
        }
    }
    return result;
}

std::string JsonPointerAppend(const std::string& pointer, std::size_t index)
{
    return pointer + "/" + std::to_string(index);
}

const char* JsonTypeName(const Json& value)
{
    return value.type_name();
}

std::string DescribeJson(const Json& value)
{
    switch (value.type())
    {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "number " + value.dump();
    case Json::value_t::boolean:
        return std::string("boolean ") + (value.get<bool>() ? "true" : "false");
    case Json::value_t::string:
    {
        // Long strings are cut: the message names the place, the author sees the rest there.
        constexpr std::size_t Shown = 40;
        // dump() adds the quotes and escapes, and these count towards the limit. A cut text keeps
        // its opening quote, so only the closing one is put back.
        const std::string text = value.dump();
        return "string " + (text.size() > Shown ? text.substr(0, Shown) + "...\"" : text);
    }
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::null:
        return "null";
    default:
        return value.type_name();
    }
}

std::string FormatNumber(double value)
{
    return fmt::format("{}", value);
}

std::string Range::Describe() const
{
    const bool hasMin = _min > -Infinity();
    const bool hasMax = _max < Infinity();
    // "Between" reads as inclusive, so an exclusive minimum takes the longer wording below:
    // Above(0).AndAtMost(1) becomes "greater than 0 and at most 1".
    if (hasMin && hasMax && !_minExclusive)
    {
        return "between " + FormatNumber(_min) + " and " + FormatNumber(_max);
    }
    std::string text;
    if (hasMin)
    {
        text = (_minExclusive ? "greater than " : "at least ") + FormatNumber(_min);
    }
    if (hasMax)
    {
        text += (text.empty() ? "" : " and ") + std::string("at most ") + FormatNumber(_max);
    }
    return text.empty() ? "any number" : text;
}

FieldReader::FieldReader(const Json& object, std::string pointer, ReadContext& context)
    : _object(object), _pointer(std::move(pointer)), _context(context)
{
    // Refused at construction, so the later lookups by member name can rely on having an object.
    if (!_object.is_object())
    {
        FieldValue{_object, _pointer, _context}.Expected("an object");
    }
}

// Call this after Reflect has run: _known holds just the names passed to Field so far, whether or
// not the JSON contained them.
void FieldReader::RejectUnknownFields(std::initializer_list<std::string_view> ignored,
                                      std::string_view owner) const
{
    for (const auto& [key, value] : _object.items())
    {
        const bool known = std::find(_known.begin(), _known.end(), key) != _known.end() ||
                           std::find(ignored.begin(), ignored.end(), key) != ignored.end();
        if (!known)
        {
            throw AssetException(AssetErrorText(_context.File, JsonPointerAppend(_pointer, key),
                                                "unknown field '" + key + "' of " + std::string(owner)));
        }
    }
}

std::string ReadReferencePath(const FieldValue& field, std::string_view key)
{
    // Exactly one member is allowed, so {"ref": "A", "x": 1} is refused instead of the extra
    // member being silently dropped.
    if (!field.Value.is_object() || field.Value.size() != 1 || !field.Value.contains(std::string(key)))
    {
        field.Expected("{\"" + std::string(key) + "\": \"...\"}");
    }
    const FieldValue path = field.Member(key);
    if (!path.Value.is_string())
    {
        path.Expected("a string");
    }
    return path.Value.get<std::string>();
}

void DeferReference(const FieldValue& field, std::string path, std::string_view wanted,
                    std::function<bool(Object&)> assign, const void* target)
{
    if (field.Context.Build == nullptr || field.Context.ScopeRoot == nullptr)
    {
        field.Fail("references to objects are only allowed inside templates");
    }
    // File and pointer travel with the request, so a reference that fails to resolve later can
    // still be reported at this field.
    field.Context.Build->Defer({field.Context.ScopeRoot, std::move(path), std::string(wanted),
                                field.Context.File, field.Pointer, std::move(assign), target});
}

void ForgetDeferredReferences(const FieldValue& field, const void* begin, const void* end)
{
    // Without a build DeferReference throws, so nothing can be waiting.
    if (field.Context.Build != nullptr)
    {
        field.Context.Build->ForgetReferencesInto(begin, end);
    }
}

DataAsset& LoadDataAssetField(const FieldValue& field, std::string_view path)
{
    // Each check comes before the call that would meet the same fault, so the error points at the
    // referring field and not at the file it names.
    if (!AssetDatabase::IsValidPath(path))
    {
        field.Fail("asset path '" + std::string(path) + "' leaves the assets folder");
    }
    if (!field.Context.Assets->Exists(path))
    {
        field.Fail("asset '" + std::string(path) + "' not found");
    }
    const Json& root = field.Context.Assets->LoadJson(path);
    // Naming "ProjectSettings" here, for example, reports that it "is the project settings, but
    // this member needs a data asset".
    if (const AssetKind kind = ClassifyAsset(path, root); kind != AssetKind::DataAsset)
    {
        field.Fail("'" + std::string(path) + "' is " + DescribeAssetKind(kind) +
                   ", but this member needs a data asset");
    }
    return field.Context.Assets->LoadDataAsset(path);
}

const Template& LoadTemplateField(const FieldValue& field, std::string_view path)
{
    if (!AssetDatabase::IsValidPath(path))
    {
        field.Fail("asset path '" + std::string(path) + "' leaves the assets folder");
    }
    if (!field.Context.Assets->Exists(path))
    {
        field.Fail("template '" + std::string(path) + "' not found");
    }
    // A reference to the wrong kind of asset is the referring member's fault.
    const Json& root = field.Context.Assets->LoadJson(path);
    // Template is the fallback of ClassifyAsset, so this turns away the other three kinds but does
    // not prove that the file is a well-formed template.
    if (const AssetKind kind = ClassifyAsset(path, root); kind != AssetKind::Template)
    {
        field.Fail("'" + std::string(path) + "' is " + DescribeAssetKind(kind) +
                   ", but this member needs a template");
    }
    return field.Context.Assets->GetTemplate(path);
}

namespace
{
// Gives -1 for anything but a hexadecimal digit; 'a' and 'A' both give 10.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}
} // namespace

void FieldTraits<glm::vec4>::Read(const FieldValue& field, glm::vec4& value)
{
    if (field.Value.is_string())
    {
        const auto text = field.Value.get<std::string>();
        // Seven or nine bytes are the "#" plus three or four digit pairs, which keeps both digit
        // reads in the loop within the text.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        {
            field.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
        }
        // Starting at 1 leaves a colour without an alpha pair opaque. The local copy means value
        // is untouched if a digit is bad.
        glm::vec4 colour{1.0f};
        // channel * 2 + 1 is where a pair starts: 1, 3 and 5 for seven bytes, and also 7 for nine.
        for (std::size_t channel = 0; channel * 2 + 1 < text.size(); ++channel)
        {
            const int high = HexDigit(text[1 + channel * 2]);
            const int low = HexDigit(text[2 + channel * 2]);
            if (high < 0 || low < 0)
            {
                field.Fail("expected hexadecimal digits in colour \"" + text + "\"");
            }
            // "#FF8000" gives 255, 128 and 0, stored as 1.0, about 0.502 and 0.0. A pair cannot
            // exceed 255, so this form needs no range check.
            colour[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        value = colour;
        return;
    }
    ReadFloats<4>(field, value);
    for (int channel = 0; channel < 4; ++channel)
    {
        // Reported at the single element, so a bad third number has a pointer ending in "/2".
        if (value[channel] < 0.0f || value[channel] > 1.0f)
        {
            field.Element(static_cast<std::size_t>(channel))
                .Fail("a colour channel must be between 0 and 1, got " + FormatNumber(value[channel]));
        }
    }
}

} // namespace Engine
