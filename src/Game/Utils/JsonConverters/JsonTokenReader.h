// Reads JSON text as a stream of tokens, the way the save format is defined:
// repeated member names stay separate tokens (nothing is merged as a DOM would).
// The reader owns the tokens; a token reference is valid while the reader lives.
// Every failure is a JsonSerializationException whose message ends with the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Scripts::Utils::JsonConverters
{

enum class JsonTokenType
{
    StartObject,
    EndObject,
    StartArray,
    EndArray,
    PropertyName,
    String,
    Integer,
    Float,
    Boolean,
    Null,
};

struct JsonToken
{
    JsonTokenType Type = JsonTokenType::Null;
    // The name or the string, for PropertyName and String.
    std::string Text;
    // Integer tokens: a negative value in Signed, any other in Unsigned.
    bool IsNegative = false;
    std::int64_t Signed = 0;
    std::uint64_t Unsigned = 0;
    bool Boolean = false;
};

class JsonTokenReader
{
public:
    // Tokenises the whole text; JsonSerializationException when it is not one JSON value.
    explicit JsonTokenReader(std::string_view text);

    bool AtEnd() const { return _next >= _tokens.size(); }
    const JsonToken& Peek() const;
    // The next token; fails at the end of the input.
    const JsonToken& Next();
    // Skips the whole value that starts at the next token (objects and arrays included).
    void SkipValue();

    // Typed reads of the next value; each fails for any other token or an out-of-range number.
    std::int32_t ReadInt32();
    std::uint64_t ReadUInt64();
    bool ReadBoolean();
    std::optional<std::string> ReadStringOrNull();
    // True when the next token is null, which is then consumed.
    bool TryReadNull();

    // Where the last token read sits, e.g. "inventory._items[2].amount".
    std::string Path() const;
    // The same place as a JSON pointer ("/inventory/_items/0/level"); "" for the document.
    std::string Pointer() const;
    // Throws JsonSerializationException with the message and the current path.
    [[noreturn]] void Fail(std::string_view message) const;
    [[noreturn]] void FailUnexpected(const JsonToken& token, std::string_view expected) const;

    static std::string Describe(const JsonToken& token);

private:
    struct Frame
    {
        bool IsArray = false;
        std::string Name;
        int Index = -1;
    };

    void Track(const JsonToken& token);

    std::vector<JsonToken> _tokens;
    std::size_t _next = 0;
    std::vector<Frame> _frames;
};

} // namespace Game::Scripts::Utils::JsonConverters
