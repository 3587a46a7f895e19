/*
 * Checks the JSON form of a resource container in both directions: an object with one member per
 * resource type, whose value is a 32-bit integer amount. Contents are compared as ordered lists of
 * name and amount, so a change of entry order fails just as a wrong amount does. The two
 * directions differ for a missing container, which is written as null although reading null
 * throws.
 */
#include "Game/Utils/JsonConverters/ResourceContainerConverter.h"

#include "Game/Utils/JsonConverters/JsonSerializationException.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using Game::ResourcesSystem::ResourceContainer;
using Game::ResourcesSystem::ResourceType;
using Game::Scripts::Data::ResourceData::Resource;
using Game::Scripts::Utils::JsonConverters::JsonSerializationException;
using Game::Scripts::Utils::JsonConverters::ResourceContainerConverter;

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Flattens the container in its own iteration order, so that comparing two vectors checks order as
// well as amounts.
Entries EntriesOf(const ResourceContainer& container)
{
    Entries entries;
    for (const auto& [type, amount] : container)
    {
        entries.emplace_back(type.Value(), amount);
    }
    return entries;
}

TEST(ResourceContainerConverterTest, WritesOneMemberPerEntryInEntryOrder)
{
    ResourceContainer container;
    EXPECT_EQ(ResourceContainerConverter::Write(container), "{}");
    container.Add(Resource(ResourceType::Coin, 40));
    EXPECT_EQ(ResourceContainerConverter::Write(container), R"({"Coin":40})");
    // The quotes in this type name must come out escaped in the member name. Adding Coin again
    // then merges into the entry already there, 40 + 1 = 41, which keeps its first position.
    container.Add(Resource(ResourceType("Gem \"blue\""), -2));
    container.Add(Resource(ResourceType::Coin, 1));
    EXPECT_EQ(ResourceContainerConverter::Write(container), R"({"Coin":41,"Gem \"blue\"":-2})");
}

TEST(ResourceContainerConverterTest, ReadsMembersAsTypesAddingRepeatsAndNulls)
{
    // Repeated members add up, 5 + 7 = 12, and a null amount still creates an entry, with 0. Names
    // are case-sensitive, so "coin" and "Coin" stay separate entries.
    const std::vector<std::pair<std::string, Entries>> cases = {
        {R"({"Coin":5,"Coin":7})", {{"Coin", 12}}},
        {R"({"Coin":null})", {{"Coin", 0}}},
        {R"({})", {}},
        {R"({"Gem":-3,"coin":1,"Coin":2147483647})", {{"Gem", -3}, {"coin", 1}, {"Coin", 2147483647}}},
        {R"({"Coin":-2147483648})", {{"Coin", -2147483648}}},
    };
    for (const auto& [text, expected] : cases)
    {
        const auto container = ResourceContainerConverter::Read(text);
        EXPECT_EQ(EntriesOf(*container), expected) << text;
        // Compares addresses, not contents: even a text without members must not yield the object
        // that Empty() returns.
        EXPECT_FALSE(container.get() == ResourceContainer::Empty().get()) << "always a new container";
    }
}

TEST(ResourceContainerConverterTest, RejectsAnythingButACurrenciesObject)
{
    // The two large numbers lie one past either end of the 32-bit range. Truncated and empty texts
    // must raise the same exception type as well-formed JSON of the wrong shape.
    const std::vector<std::string> texts = {
        "[]",
        "null",
        "5",
        R"("Coin")",
        R"({"Coin":"5"})",
        R"({"Coin":1.5})",
        R"({"Coin":2147483648})",
        R"({"Coin":-2147483649})",
        R"({"Coin":{}})",
        R"({"Coin":[1]})",
        R"({"Coin":true})",
        R"({"Coin":)",
        R"({"Coin":1)",
        "",
    };
    for (const std::string& text : texts)
    {
        EXPECT_THROW(ResourceContainerConverter::Read(text), JsonSerializationException) << text;
    }
}

TEST(ResourceContainerConverterTest, NullContainerIsWrittenAsNullWhichReadRejects)
{
    std::string text;
    Game::Scripts::Utils::JsonConverters::JsonWriter writer(text);
    ResourceContainerConverter::Write(nullptr, writer);
    EXPECT_EQ(text, "null");
    EXPECT_THROW(ResourceContainerConverter::Read(text), JsonSerializationException);
}

} // namespace
