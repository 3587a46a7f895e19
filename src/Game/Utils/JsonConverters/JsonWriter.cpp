/*
 * Appends property names, strings and 64-bit integers as JSON text to the borrowed string. One
 * flag, _needsComma, links the calls: a finished value sets it, a property name or opening bracket
 * clears it, and the next name or value reads it to decide on a comma. Names and string values
 * share one escaping routine, which copies plain ASCII in runs and checks other bytes as UTF-8.
 * Nesting is not tracked, so the caller must give each name exactly one value.
 */
#include "Game/Utils/JsonConverters/JsonWriter.h"

#include <charconv>
#include <cstddef>

namespace Game::Scripts::Utils::JsonConverters
{

namespace
{
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at `at`, or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, so the range begins at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        // A lead of 0xE0 or 0xED narrows the second byte: ED A0 80 would be the surrogate U+D800,
        // and A0 is above 9F, so it is refused.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
    {
        return 0;
    }
    // The size test must come first: it keeps byte(at + 1) from being read past the end of a
    // cut-off sequence.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
    {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i)
    {
        if (!IsContinuation(byte(at + i)))
        {
            return 0;
        }
    }
    return length;
}
} // namespace

void JsonWriter::PropertyName(std::string_view name)
{
    Separate();
    Quoted(name);
    _output.push_back(':');
    // The value belongs to this name, so no comma may come between them.
    _needsComma = false;
}

void JsonWriter::String(std::string_view value)
{
    Separate();
    Quoted(value);
    _needsComma = true;
}

void JsonWriter::Integer(std::int64_t value)
{
    Separate();
    // The longest value, -9223372036854775808, has 20 characters, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    _output.append(digits, result.ptr);
    _needsComma = true;
}

void JsonWriter::Unsigned(std::uint64_t value)
{
    Separate();
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    _output.append(digits, result.ptr);
    _needsComma = true;
}

// Escapes exactly as nlohmann's dump() does without ensure_ascii, so the two
// writers agree byte for byte. Bytes that are not UTF-8 become U+FFFD: a save
// must always be readable again, and the reader rejects malformed UTF-8.
void JsonWriter::Quoted(std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    _output.push_back('"');
    std::size_t i = 0;
    while (i < text.size())
    {
        // Copy the run of characters that need no escaping in one go.
        std::size_t run = i;
        while (run < text.size())
        {
            // Without the cast, a signed char of 0x80 or more would be negative and look like a
            // control character.
            const auto c = static_cast<unsigned char>(text[run]);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
            {
                break;
            }
            ++run;
        }
        _output.append(text.data() + i, run - i);
        i = run;
        if (i == text.size())
        {
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80)
        {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0)
            {
                _output.append(ReplacementCharacter);
                // Skip just the one bad byte, so valid text after it survives: E2 41 becomes
                // U+FFFD followed by "A".
                ++i;
            }
            else
            {
                _output.append(text.data() + i, length);
                i += length;
            }
            continue;
        }
        switch (c)
        {
        case '"':
            _output.append("\\\"");
            break;
        case '\\':
            _output.append("\\\\");
            break;
        case '\b':
            _output.append("\\b");
            break;
        case '\f':
            _output.append("\\f");
            break;
        case '\n':
            _output.append("\\n");
            break;
        case '\r':
            _output.append("\\r");
            break;
        case '\t':
            _output.append("\\t");
            break;
        default:
            _output.append("\\u00");
            _output.push_back(Hex[c >> 4]);
            _output.push_back(Hex[c & 0xF]);
            break;
        }
        ++i;
    }
    _output.push_back('"');
}

} // namespace Game::Scripts::Utils::JsonConverters
