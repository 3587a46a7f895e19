/*
 * Compares the text produced by a streaming JSON writer with what nlohmann produces for the same
 * values, for well-formed and malformed strings, and then checks comma placement on a small nested
 * document. The nlohmann output serves as the reference, so the expected escapes are not spelled
 * out here.
 */
#include "Game/Utils/JsonConverters/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Game::Scripts::Utils::JsonConverters::JsonWriter;

// The writer fills the string it was given, so the text must outlive the writer and can be
// returned without a closing call.
std::string Written(const std::string& value)
{
    std::string text;
    JsonWriter writer(text);
    writer.String(value);
    return text;
}

TEST(JsonWriterTest, EscapesStringsExactlyAsNlohmannDumps)
{
    std::string everyByteBelowSpace;
    // Starts at 1 and ends at 0x1F. The zero byte is covered by a separate value below, which
    // passes its length of 10 because a plain literal would be cut off at the zero.
    for (char c = 1; c < 0x20; ++c)
    {
        everyByteBelowSpace.push_back(c);
    }
    const std::vector<std::string> values = {
        "",
        "Level003",
        "quote \" backslash \\ slash /",
        everyByteBelowSpace,
        std::string("nul\0inside", 10),
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\xB5 \x7F",
    };
    for (const std::string& value : values)
    {
        // With its default arguments dump throws on malformed UTF-8, so this list may hold only
        // well-formed strings.
        EXPECT_EQ(Written(value), nlohmann::json(value).dump()) << value;
    }
}

TEST(JsonWriterTest, MalformedUtf8BecomesReplacementCharactersSoTheTextStaysReadable)
{
    const std::vector<std::string> values = {
        "\xFF",             // never valid
        "a\xC3",            // truncated sequence
        "\xC0\xAF",         // overlong slash
        "\xED\xA0\x80",     // surrogate half
        "\xF4\x90\x80\x80", // past U+10FFFF
        "ok\x80tail",       // stray continuation byte
    };
    for (const std::string& value : values)
    {
        const std::string text = Written(value);
        EXPECT_TRUE(nlohmann::json::accept(text)) << text;
        // The arguments ask for compact output with non-ASCII characters left unescaped, so the
        // replace handler is the one difference from a plain dump.
        EXPECT_EQ(text, nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
            << "same replacement as nlohmann's replace handler";
    }
}

TEST(JsonWriterTest, PlacesCommasBetweenMembersAndElements)
{
    std::string text;
    JsonWriter writer(text);
    writer.StartObject();
    writer.PropertyName("a");
    writer.StartArray();
    writer.Integer(-1);
    // The largest unsigned 64-bit value; passing through a signed type would turn it into -1.
    writer.Unsigned(18446744073709551615ull);
    // Empty containers in mid-list check that closing one restores the outer state: the next
    // element still needs a comma, while the first inside a new container must have none.
    writer.StartObject();
    writer.EndObject();
    writer.StartArray();
    writer.EndArray();
    writer.Null();
    writer.EndArray();
    writer.PropertyName("b");
    writer.Boolean(true);
    writer.EndObject();
    EXPECT_EQ(text, R"({"a":[-1,18446744073709551615,{},[],null],"b":true})");
}

} // namespace
