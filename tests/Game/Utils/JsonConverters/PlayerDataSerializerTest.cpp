/*
 * Checks how a player record is turned into JSON text and back. Read builds a PlayerData from text
 * and Write produces the one canonical form, so many tests compare Write(Read(text)) with an
 * expected string. They also fix what the reader tolerates, such as other letter case, unknown
 * members and missing ones, and what it refuses with a JsonSerializationException that names the
 * path. FirstWin is the shared reference record, and changing the written format means changing it
 * too.
 */
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"

#include "Game/Utils/JsonConverters/JsonSerializationException.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using Game::InventorySystem::Scripts::PlayerInventory;
using Game::ResourcesSystem::ResourceContainer;
using Game::ResourcesSystem::ResourceType;
using Game::Scripts::Data::Item::InventoryItem;
using Game::Scripts::Data::Item::ItemId;
using Game::Scripts::Data::ResourceData::Resource;
using Game::Scripts::Level::LevelId;
using Game::Scripts::Player::Data::PlayerData;
using Game::Scripts::Utils::JsonConverters::JsonSerializationException;
using Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;

// A record after the first level was won, holding 40 coins and no items.
constexpr const char* FirstWin =
    R"({"levelProgresses":[{"levelName":{"value":"Level000"}}],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":40},"_items":[],"_currentInstanceId":0,"currencies":{"Coin":40}},"selectedLevelToPlay":{"value":"Level001"},"isTutorialCompleted":false})";

// Requires a record with an inventory and a currency container; either may be null after reading a
// partial text, so use it only where the text supplies both.
std::int32_t Coins(const PlayerData& record)
{
    return (*record.Inventory->Currencies())[ResourceType::Coin];
}

TEST(PlayerDataSerializerTest, WritesTheFirstWinRecordExactly)
{
    PlayerData record;
    record.LevelProgresses.emplace();
    record.LevelProgresses->emplace_back(LevelId::Level000);
    // Creates an empty list, which is written as []. A list that was never set is written as null,
    // so leaving this out would change the text.
    record.LevelPlayCounts.emplace();
    record.Inventory = std::make_shared<PlayerInventory>();
    // The container has to be set before Add can be called through Currencies().
    record.Inventory->SetCurrencies(std::make_shared<ResourceContainer>());
    record.Inventory->Currencies()->Add(Resource(ResourceType::Coin, 40));
    record.SelectedLevelToPlay = LevelId::Level001;
    // The coins appear twice in the text, under _currencies and under currencies, although they
    // were added once: the writer emits the same container under both names.
    EXPECT_EQ(PlayerDataSerializer::Write(record), FirstWin);
}

TEST(PlayerDataSerializerTest, FirstWinRecordRoundTripsByteForByte)
{
    const PlayerData record = PlayerDataSerializer::Read(FirstWin);
    ASSERT_TRUE(record.LevelProgresses);
    ASSERT_EQ(record.LevelProgresses->size(), 1u);
    EXPECT_EQ(record.LevelProgresses->front().LevelName, LevelId::Level000);
    ASSERT_TRUE(record.LevelPlayCounts);
    EXPECT_TRUE(record.LevelPlayCounts->empty());
    EXPECT_EQ(Coins(record), 40);
    EXPECT_TRUE(record.Inventory->Items().empty());
    EXPECT_EQ(record.SelectedLevelToPlay, LevelId::Level001);
    EXPECT_FALSE(record.IsTutorialCompleted);
    // The reader takes the coins from one of the two currency members, so the amount is still 40
    // after the round trip and not 80.
    EXPECT_EQ(PlayerDataSerializer::Write(record), FirstWin);
}

// Gathers the less common values in one record: a null level name beside one whose value is null,
// negative amounts, escaped characters, and the largest 32-bit play count and 64-bit instance id.
TEST(PlayerDataSerializerTest, FullRecordRoundTrips)
{
    const std::string text =
        R"({"levelProgresses":[{"levelName":{"value":"Level000"}},{"levelName":null},{"levelName":{"value":null}}],)"
        R"("levelPlayCounts":[{"worldName":"Level000","playCount":3},{"worldName":"caf\u00e9 \"x\"\n","playCount":-1},)"
        R"({"worldName":null,"playCount":2147483647}],)"
        R"("inventory":{"_currencies":{"Coin":-5,"Gem":2},"_items":[{"itemId":{"value":"Sword"},"instanceId":18446744073709551615,"level":-2,"amount":7},)"
        R"({"itemId":{"value":null},"instanceId":0,"level":0,"amount":0}],"_currentInstanceId":3,"currencies":{"Coin":-5,"Gem":2}},)"
        R"("selectedLevelToPlay":{"value":"Level025"},"isTutorialCompleted":true})";
    const PlayerData record = PlayerDataSerializer::Read(text);
    // Null and {"value":null} are different states: the first leaves the level name absent, the
    // second gives a present id without a value. The checks at the end make sure the writer keeps
    // them apart.
    EXPECT_EQ(record.LevelProgresses->at(1).LevelName, std::nullopt);
    EXPECT_FALSE(record.LevelProgresses->at(2).LevelName->HasValue());
    EXPECT_EQ(record.LevelPlayCounts->at(1).WorldName, "caf\xC3\xA9 \"x\"\n");
    // The largest unsigned 64-bit number must survive exactly, which reading it through a double
    // or a signed integer would not allow.
    EXPECT_EQ(record.Inventory->Items().at(0).InstanceId(), 18446744073709551615ull);
    EXPECT_EQ(record.Inventory->CurrentInstanceId(), 3u);

    // The writer's string escapes differ from the input's (\u00e9 becomes the raw
    // UTF-8), so compare the writer with itself after a second pass.
    const std::string written = PlayerDataSerializer::Write(record);
    EXPECT_EQ(PlayerDataSerializer::Write(PlayerDataSerializer::Read(written)), written);
    EXPECT_NE(written.find(R"("worldName":"café \"x\"\n")"), std::string::npos) << written;
    EXPECT_NE(written.find(R"("levelName":null)"), std::string::npos);
    EXPECT_NE(written.find(R"("levelName":{"value":null})"), std::string::npos);
}

TEST(PlayerDataSerializerTest, MemberNamesMatchIgnoringCase)
{
    const std::vector<std::string> texts = {
        R"({"LevelProgresses":[{"LevelName":{"Value":"Level000"}}],"LEVELPLAYCOUNTS":[],"Inventory":{"_Currencies":{"Coin":40},"_ITEMS":[],"_currentinstanceid":0},"SelectedLevelToPlay":{"VALUE":"Level001"},"IsTutorialCompleted":false})",
        R"({"levelprogresses":[{"levelname":{"value":"Level000"}}],"levelplaycounts":[],"inventory":{"_currencies":{"Coin":40},"_items":[],"_currentInstanceId":0,"CURRENCIES":{"Coin":1}},"selectedleveltoplay":{"value":"Level001"},"istutorialcompleted":false})",
    };
    for (const std::string& text : texts)
    {
        // Both spellings must lead to the same canonical text. The second also carries CURRENCIES
        // with 1 coin, which has to be ignored in any letter case, or the result would not be 40.
        EXPECT_EQ(PlayerDataSerializer::Write(PlayerDataSerializer::Read(text)), FirstWin) << text;
    }
}

TEST(PlayerDataSerializerTest, CurrenciesComeFromUnderscoreCurrenciesOnly)
{
    // The ignored member is tried before and after the real one, and with an array or null as its
    // value, so it must be skipped without looking at its shape. In the last text the repeated
    // Coin entries are added up: 20 + 20 = 40.
    const std::vector<std::string> texts = {
        R"({"inventory":{"_currencies":{"Coin":40},"currencies":{"Coin":999}}})",
        R"({"inventory":{"currencies":{"Coin":999},"_currencies":{"Coin":40}}})",
        R"({"inventory":{"currencies":[1,2,{"Coin":999}],"_currencies":{"Coin":40}}})",
        R"({"inventory":{"currencies":null,"_currencies":{"Coin":20,"Coin":20}}})",
    };
    for (const std::string& text : texts)
    {
        EXPECT_EQ(Coins(PlayerDataSerializer::Read(text)), 40) << text;
    }
}

TEST(PlayerDataSerializerTest, UnknownMembersAreIgnoredAndAbsentOnesStayEmpty)
{
    const PlayerData record = PlayerDataSerializer::Read(
        R"({"version":7,"extra":{"deep":[[[{"a":[]}]]]},"isTutorialCompleted":true,"inventory":{"bag":"x"}})");
    EXPECT_TRUE(record.IsTutorialCompleted);
    // A missing list stays absent and is not turned into an empty one, a difference the written
    // text below shows as null.
    EXPECT_FALSE(record.LevelProgresses);
    EXPECT_FALSE(record.SelectedLevelToPlay);
    ASSERT_NE(record.Inventory, nullptr);
    // An inventory without _currencies has no container at all, so code that reads a partial
    // record must check for null. The writer then leaves out both currency members, since a null
    // _currencies would be refused on reading.
    EXPECT_EQ(record.Inventory->Currencies(), nullptr);
    EXPECT_EQ(
        PlayerDataSerializer::Write(record),
        R"({"levelProgresses":null,"levelPlayCounts":null,"inventory":{"_items":[],"_currentInstanceId":0},"selectedLevelToPlay":null,"isTutorialCompleted":true})");
    EXPECT_EQ(
        PlayerDataSerializer::Write(PlayerDataSerializer::Read("{}")),
        R"({"levelProgresses":null,"levelPlayCounts":null,"inventory":null,"selectedLevelToPlay":null,"isTutorialCompleted":false})");
}

// Whatever the reader accepts, the writer writes as text the reader accepts again, unchanged:
// a record read from a partial text is stored and must load at the next start.
TEST(PlayerDataSerializerTest, WhatItWritesItReadsBack)
{
    // These texts leave out members at different depths. The one with currencies alone loses its 5
    // coins on reading, which is accepted here: the test asks for a stable text after the first
    // write, not for equality with the input.
    const std::vector<std::string> accepted = {
        "{}",
        R"({"inventory":{}})",
        R"({"inventory":{"_items":null}})",
        R"({"inventory":{"currencies":{"Coin":5}}})",
        R"({"inventory":null,"levelProgresses":[],"levelPlayCounts":[{}]})",
        R"({"levelProgresses":[{}],"selectedLevelToPlay":{}})",
        R"({"inventory":{"_items":[{}],"_currencies":{}}})",
        FirstWin,
    };
    for (const std::string& text : accepted)
    {
        const std::string written = PlayerDataSerializer::Write(PlayerDataSerializer::Read(text));
        std::string again;
        // Uses an assertion so that a text the reader refuses stops the test with both versions in
        // the message, before the comparison runs on an empty string.
        ASSERT_NO_THROW(again = PlayerDataSerializer::Write(PlayerDataSerializer::Read(written)))
            << text << " was written as " << written;
        EXPECT_EQ(again, written) << text;
    }
}

// A reader that called itself for each level could exhaust the stack here. The flag after the junk
// shows that skipping ends at the matching bracket and reading goes on with the next member.
TEST(PlayerDataSerializerTest, DeeplyNestedUnknownMembersAreSkippedWithoutRecursion)
{
    constexpr int Depth = 100000;
    const std::string text =
        R"({"junk":)" + std::string(Depth, '[') + std::string(Depth, ']') + R"(,"isTutorialCompleted":true})";
    EXPECT_TRUE(PlayerDataSerializer::Read(text).IsTutorialCompleted);
}

// Repeats the same member within one object to show how lists are filled. The second
// levelProgresses replaces the first, so Level004 remains alone.
TEST(PlayerDataSerializerTest, ListsAreReplacedExceptTheItemListWhichIsFilledInPlace)
{
    const PlayerData record = PlayerDataSerializer::Read(
        R"({"levelProgresses":[{"levelName":{"value":"Level000"}}],"levelProgresses":[{"levelName":{"value":"Level004"}},null],)"
        R"("inventory":{"_items":[{"itemId":{"value":"A"},"instanceId":0}],"_items":null,"_items":[null,{"itemId":{"value":"B"},"instanceId":1}]}})");
    ASSERT_EQ(record.LevelProgresses->size(), 1u) << "null elements carry nothing and are dropped";
    EXPECT_EQ(record.LevelProgresses->front().LevelName, LevelId::Level004);
    // The later null does not clear A, and the third _items adds B after it. The null element
    // inside that list is dropped, so two items are left.
    ASSERT_EQ(record.Inventory->Items().size(), 2u);
    EXPECT_EQ(record.Inventory->Items()[0].ItemId(), ItemId("A"));
    EXPECT_EQ(record.Inventory->Items()[1].ItemId(), ItemId("B"));
}

TEST(PlayerDataSerializerTest, RejectsTextThatIsNotARecord)
{
    // Covers a wrong root, unfinished or trailing text, and members of the wrong type. Null is
    // refused for _currencies, the tutorial flag and an item's amount, although it is accepted for
    // whole lists and the inventory. The play count 4294967296 is 2 to the power of 32 and does
    // not fit in 32 bits. The last text is an ordinary literal, not a raw one, so that \xFF
    // becomes a real malformed byte.
    const std::vector<std::string> texts = {
        "",
        "null",
        "[]",
        "\"record\"",
        "{",
        "{} {}",
        R"({"inventory":{"_currencies":[]}})",
        R"({"inventory":{"_currencies":null}})",
        R"({"inventory":[]})",
        R"({"levelProgresses":{}})",
        R"({"levelProgresses":[5]})",
        R"({"selectedLevelToPlay":"Level003"})",
        R"({"selectedLevelToPlay":{"value":3}})",
        R"({"isTutorialCompleted":null})",
        R"({"isTutorialCompleted":"true"})",
        R"({"levelPlayCounts":[{"playCount":1.5}]})",
        R"({"levelPlayCounts":[{"playCount":4294967296}]})",
        R"({"inventory":{"_currentInstanceId":-1}})",
        R"({"inventory":{"_items":[{"amount":null}]}})",
        "{\"levelPlayCounts\":[{\"worldName\":\"\xFF\"}]}",
    };
    for (const std::string& text : texts)
    {
        // Each failure must surface as the serializer's own exception type, so callers can catch
        // that one type whether the syntax or a value was wrong.
        EXPECT_THROW(PlayerDataSerializer::Read(text), JsonSerializationException) << text;
    }
}

TEST(PlayerDataSerializerTest, ErrorsSayWhereTheyAre)
{
    // Each text is paired with the path its message must contain. Indices count from zero, so the
    // bad second play count is reported as levelPlayCounts[1].
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"inventory":{"_currencies":[]}})", "Path 'inventory._currencies'"},
        {R"({"levelPlayCounts":[{"playCount":1},{"playCount":"2"}]})", "Path 'levelPlayCounts[1].playCount'"},
        {R"({"inventory":{"_items":[{"itemId":{"value":false}}]}})",
         "Path 'inventory._items[0].itemId.value'"},
    };
    for (const auto& [text, where] : cases)
    {
        // Caught by hand because the message has to be inspected, which EXPECT_THROW does not
        // offer. The check looks for the path within the message, so the rest of the wording may
        // change freely.
        try
        {
            (void)PlayerDataSerializer::Read(text);
            ADD_FAILURE() << text;
        }
        catch (const JsonSerializationException& error)
        {
            EXPECT_NE(std::string(error.what()).find(where), std::string::npos) << error.what();
        }
    }
}

} // namespace
