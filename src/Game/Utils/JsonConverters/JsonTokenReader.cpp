/*
 * Parses the whole JSON text up front into a flat token list, then hands the tokens out one at a
 * time. The collector receives nlohmann's SAX events and appends a token for each. Tokens are
 * consumed through Next, which also feeds Track; that keeps a stack of the open objects and
 * arrays, from which Path and Pointer work out the current place. The typed reads consume their
 * token before checking it, so a failure reports that token's own place.
 */
#include "Game/Utils/JsonConverters/JsonTokenReader.h"

#include "Game/Utils/JsonConverters/JsonSerializationException.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace Game::Scripts::Utils::JsonConverters
{

namespace
{

// Collects nlohmann's parse events as tokens.
class TokenCollector
{
public:
    explicit TokenCollector(std::vector<JsonToken>& tokens) : _tokens(tokens) {}

    bool null() { return Mark(JsonTokenType::Null); }
    bool boolean(bool value)
    {
        Push(JsonTokenType::Boolean).Boolean = value;
        return true;
    }
    bool number_integer(nlohmann::json::number_integer_t value)
    {
        JsonToken& token = Push(JsonTokenType::Integer);
        // Upholds the rule that Signed carries only negative values, whichever callback a number
        // arrives through.
        if (value < 0)
        {
            token.IsNegative = true;
            token.Signed = value;
        }
        else
        {
            token.Unsigned = static_cast<std::uint64_t>(value);
        }
        return true;
    }
    bool number_unsigned(nlohmann::json::number_unsigned_t value)
    {
        Push(JsonTokenType::Integer).Unsigned = value;
        return true;
    }
    bool number_float(nlohmann::json::number_float_t, const std::string& text)
    {
        // Keeps the number as written. nlohmann also reports integers too large for 64 bits here,
        // so they become Float tokens, which the integer reads refuse.
        Push(JsonTokenType::Float).Text = text;
        return true;
    }
    bool string(std::string& value)
    {
        Push(JsonTokenType::String).Text = std::move(value);
        return true;
    }
    // Belongs to nlohmann's binary formats, not to JSON text; returning false would stop the
    // parse.
    bool binary(nlohmann::json::binary_t&) { return false; }
    bool start_object(std::size_t) { return Mark(JsonTokenType::StartObject); }
    bool key(std::string& name)
    {
        Push(JsonTokenType::PropertyName).Text = std::move(name);
        return true;
    }
    bool end_object() { return Mark(JsonTokenType::EndObject); }
    bool start_array(std::size_t) { return Mark(JsonTokenType::StartArray); }
    bool end_array() { return Mark(JsonTokenType::EndArray); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        // Kept rather than thrown: returning false makes sax_parse fail, and the reader's
        // constructor then throws with this text.
        _error = error.what();
        return false;
    }

    const std::string& Error() const { return _error; }

private:
    bool Mark(JsonTokenType type)
    {
        Push(type);
        return true;
    }
    JsonToken& Push(JsonTokenType type)
    {
        // The reference holds only until the next token is added, which may move the vector's
        // contents, so callers fill it in at once.
        JsonToken& token = _tokens.emplace_back();
        token.Type = type;
        return token;
    }

    std::vector<JsonToken>& _tokens;
    std::string _error;
};

bool StartsValue(JsonTokenType type)
{
    return type != JsonTokenType::EndObject && type != JsonTokenType::EndArray &&
           type != JsonTokenType::PropertyName;
}

} // namespace

JsonTokenReader::JsonTokenReader(std::string_view text)
{
    TokenCollector collector(_tokens);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &collector))
    {
        throw JsonSerializationException("The text is not valid JSON: " + collector.Error());
    }
}

const JsonToken& JsonTokenReader::Peek() const
{
    if (AtEnd())
    {
        Fail("Unexpected end of the JSON text.");
    }
    return _tokens[_next];
}

const JsonToken& JsonTokenReader::Next()
{
    const JsonToken& token = Peek();
    ++_next;
    // Done before the caller checks the type, so an error path already points at this token.
    Track(token);
    return token;
}

void JsonTokenReader::SkipValue()
{
    // Iterative, so deeply nested unknown members cannot exhaust the stack.
    int depth = 0;
    // A scalar leaves the depth at 0 and ends after one pass. For [1,[2]] the depth runs 1, 1, 2,
    // 2, 1, 0. The next token must start a value: on a member name, only the name would be
    // skipped.
    do
    {
        switch (Next().Type)
        {
        case JsonTokenType::StartObject:
        case JsonTokenType::StartArray:
            ++depth;
            break;
        case JsonTokenType::EndObject:
        case JsonTokenType::EndArray:
            --depth;
            break;
        default:
            break;
        }
    } while (depth > 0);
}

std::int32_t JsonTokenReader::ReadInt32()
{
    const JsonToken& token = Next();
    if (token.Type == JsonTokenType::Integer)
    {
        // The sign decides which field holds the value, so each limit is tested separately.
        // 2147483647 passes, while 2147483648 falls through to the failure, as does a Float token
        // such as 1.0.
        if (token.IsNegative && token.Signed >= std::numeric_limits<std::int32_t>::min())
        {
            return static_cast<std::int32_t>(token.Signed);
        }
        if (!token.IsNegative &&
            token.Unsigned <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        {
            return static_cast<std::int32_t>(token.Unsigned);
        }
    }
    FailUnexpected(token, "a 32-bit integer");
}

std::uint64_t JsonTokenReader::ReadUInt64()
{
    const JsonToken& token = Next();
    if (token.Type != JsonTokenType::Integer || token.IsNegative)
    {
        FailUnexpected(token, "an unsigned 64-bit integer");
    }
    return token.Unsigned;
}

bool JsonTokenReader::ReadBoolean()
{
    const JsonToken& token = Next();
    if (token.Type != JsonTokenType::Boolean)
    {
        FailUnexpected(token, "true or false");
    }
    return token.Boolean;
}

std::optional<std::string> JsonTokenReader::ReadStringOrNull()
{
    const JsonToken& token = Next();
    if (token.Type == JsonTokenType::Null)
    {
        return std::nullopt;
    }
    if (token.Type != JsonTokenType::String)
    {
        FailUnexpected(token, "a string or null");
    }
    return token.Text;
}

bool JsonTokenReader::TryReadNull()
{
    // Peeking leaves any other token in place for the read that follows. At the end of the input
    // this throws instead of returning false.
    if (Peek().Type != JsonTokenType::Null)
    {
        return false;
    }
    Next();
    return true;
}

void JsonTokenReader::Track(const JsonToken& token)
{
    // Counts the element in the enclosing array before a nested container pushes its own frame,
    // which would otherwise receive the count.
    if (!_frames.empty() && _frames.back().IsArray && StartsValue(token.Type))
    {
        ++_frames.back().Index;
    }
    switch (token.Type)
    {
    case JsonTokenType::StartObject:
        // The index starts at -1 so that an array's first element brings it to 0; until then the
        // path shows no index.
        _frames.push_back({false, {}, -1});
        break;
    case JsonTokenType::StartArray:
        _frames.push_back({true, {}, -1});
        break;
    case JsonTokenType::EndObject:
    case JsonTokenType::EndArray:
        if (!_frames.empty())
        {
            // The parent is on top again and still holds the name or index of the container just
            // closed, so the path now names that container.
            _frames.pop_back();
        }
        break;
    case JsonTokenType::PropertyName:
        if (!_frames.empty())
        {
            _frames.back().Name = token.Text;
        }
        break;
    default:
        break;
    }
}

// After reading the 1 in {"a":[5,{"b":1}]}, the frames are member a, index 1 and member b, which
// gives a[1].b here and /a/1/b from Pointer.
std::string JsonTokenReader::Path() const
{
    std::string path;
    for (const Frame& frame : _frames)
    {
        if (frame.IsArray)
        {
            if (frame.Index >= 0)
            {
                path += '[';
                path += std::to_string(frame.Index);
                path += ']';
            }
        }
        else if (!frame.Name.empty())
        {
            if (!path.empty())
            {
                path += '.';
            }
            path += frame.Name;
        }
    }
    return path;
}

std::string JsonTokenReader::Pointer() const
{
    std::string pointer;
    for (const Frame& frame : _frames)
    {
        if (frame.IsArray)
        {
            if (frame.Index >= 0)
            {
                pointer += '/';
                pointer += std::to_string(frame.Index);
            }
            continue;
        }
        if (frame.Name.empty())
        {
            continue;
        }
        pointer += '/';
        for (const char c : frame.Name)
        {
            // JSON Pointer reserves both characters, so a member named a/b is written a~1b and is
            // not read as two levels.
            pointer += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        }
    }
    return pointer;
}

void JsonTokenReader::Fail(std::string_view message) const
{
    // The bare message and the pointer travel beside the combined text, so a catcher need not cut
    // them out of it.
    throw JsonSerializationException(std::string(message) + " Path '" + Path() + "'.", std::string(message),
                                     Pointer());
}

void JsonTokenReader::FailUnexpected(const JsonToken& token, std::string_view expected) const
{
    Fail("Unexpected " + Describe(token) + ", expected " + std::string(expected) + ".");
}

std::string JsonTokenReader::Describe(const JsonToken& token)
{
    switch (token.Type)
    {
    case JsonTokenType::StartObject:
        return "start of an object";
    case JsonTokenType::EndObject:
        return "end of an object";
    case JsonTokenType::StartArray:
        return "start of an array";
    case JsonTokenType::EndArray:
        return "end of an array";
    case JsonTokenType::PropertyName:
        return "member name '" + token.Text + "'";
    case JsonTokenType::String:
        return "string";
    case JsonTokenType::Integer:
        // Reads the field that the sign flag marks as filled; the other one is still 0.
        return "integer " +
               (token.IsNegative ? std::to_string(token.Signed) : std::to_string(token.Unsigned));
    case JsonTokenType::Float:
        return "number " + token.Text;
    case JsonTokenType::Boolean:
        return token.Boolean ? "true" : "false";
    case JsonTokenType::Null:
        return "null";
    }
    return "token";
}

} // namespace Game::Scripts::Utils::JsonConverters
