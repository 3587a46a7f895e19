/*
 * Converts a player record to JSON text and back. Writing walks the record top down, and the
 * helpers append to one shared JsonWriter in a fixed member order. Reading runs on one shared
 * JsonTokenReader: ReadObject matches each member name against a table and passes its index to a
 * callback, which reads the value into the result. Each callback must consume exactly one value,
 * or the next member is read from the wrong place. The order of names in a table and the case
 * numbers in its callback therefore have to change together.
 */
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"

#include "Game/Utils/JsonConverters/JsonTokenReader.h"
#include "Game/Utils/JsonConverters/JsonWriter.h"
#include "Game/Utils/JsonConverters/ResourceContainerConverter.h"

#include <array>
#include <optional>
#include <vector>

namespace Game::Scripts::Utils::JsonConverters
{

namespace
{

using Game::InventorySystem::Scripts::PlayerInventory;
using Game::Scripts::Data::Item::InventoryItem;
using Game::Scripts::Data::Item::ItemId;
using Game::Scripts::Data::Player::LevelPlayCount;
using Game::Scripts::Data::Player::LevelProgress;
using Game::Scripts::Level::LevelId;
using Game::Scripts::Player::Data::PlayerData;

// ---- Writing ----

void WriteIdValue(const std::string& value, bool hasValue, JsonWriter& writer)
{
    // The wrapper object stays even for an id without a value, giving {"value":null}. hasValue
    // decides this, not the text.
    writer.StartObject();
    writer.PropertyName("value");
    if (hasValue)
    {
        writer.String(value);
    }
    else
    {
        writer.Null();
    }
    writer.EndObject();
}

void WriteLevelId(const std::optional<LevelId>& id, JsonWriter& writer)
{
    // Two kinds of absence stay apart: no id at all is a bare null, while an id without a value is
    // {"value":null}. ReadLevelId makes the same distinction.
    if (!id)
    {
        writer.Null();
        return;
    }
    WriteIdValue(id->Value(), id->HasValue(), writer);
}

void WriteLevelProgresses(const std::optional<std::vector<LevelProgress>>& progresses, JsonWriter& writer)
{
    // A missing list is null and an empty one is []. ReadList turns them back into nullopt and an
    // empty vector, so the difference survives a round trip.
    if (!progresses)
    {
        writer.Null();
        return;
    }
    writer.StartArray();
    for (const LevelProgress& progress : *progresses)
    {
        writer.StartObject();
        writer.PropertyName("levelName");
        WriteLevelId(progress.LevelName, writer);
        writer.EndObject();
    }
    writer.EndArray();
}

void WriteLevelPlayCounts(const std::optional<std::vector<LevelPlayCount>>& counts, JsonWriter& writer)
{
    if (!counts)
    {
        writer.Null();
        return;
    }
    writer.StartArray();
    for (const LevelPlayCount& count : *counts)
    {
        writer.StartObject();
        writer.PropertyName("worldName");
        // The world name is a plain string or null, not wrapped in a "value" object as level ids
        // are. An entry without a name and with 3 plays becomes {"worldName":null,"playCount":3}.
        if (count.WorldName)
        {
            writer.String(*count.WorldName);
        }
        else
        {
            writer.Null();
        }
        writer.PropertyName("playCount");
        writer.Integer(count.PlayCount);
        writer.EndObject();
    }
    writer.EndArray();
}

void WriteInventory(const PlayerInventory* inventory, JsonWriter& writer)
{
    if (inventory == nullptr)
    {
        writer.Null();
        return;
    }
    // An inventory read without a container ({"inventory":{}}) is written without one, as it was
    // read: null is no currencies object, and the reader refuses it. Every inventory the game
    // makes has a container, so it writes both members.
    const bool hasCurrencies = inventory->Currencies() != nullptr;
    writer.StartObject();
    if (hasCurrencies)
    {
        writer.PropertyName("_currencies");
        ResourceContainerConverter::Write(inventory->Currencies().get(), writer);
    }
    writer.PropertyName("_items");
    // The array is written even when there are no items, as [].
    writer.StartArray();
    for (const InventoryItem& item : inventory->Items())
    {
        writer.StartObject();
        writer.PropertyName("itemId");
        WriteIdValue(item.ItemId().Value(), item.ItemId().HasValue(), writer);
        writer.PropertyName("instanceId");
        // Instance ids use the unsigned form because ReadInventoryItem takes them back with
        // ReadUInt64, so values above the signed 64-bit range keep their meaning.
        writer.Unsigned(item.InstanceId());
        writer.PropertyName("level");
        writer.Integer(item.Level());
        writer.PropertyName("amount");
        writer.Integer(item.Amount());
        writer.EndObject();
    }
    writer.EndArray();
    writer.PropertyName("_currentInstanceId");
    writer.Unsigned(inventory->CurrentInstanceId());
    // The public accessor of the same container is part of the format: written, never read.
    if (hasCurrencies)
    {
        writer.PropertyName("currencies");
        ResourceContainerConverter::Write(inventory->Currencies().get(), writer);
    }
    writer.EndObject();
}

// ---- Reading ----

bool EqualsIgnoringCase(std::string_view left, std::string_view right)
{
    // Equal lengths are required first, which also keeps right[i] in range in the loop.
    if (left.size() != right.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        // Only ASCII letters are folded, independent of the locale: 'C' is 67, and 67 - 65 + 97
        // gives 99, 'c'. Other bytes have to match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(left[i]) != lower(right[i]))
        {
            return false;
        }
    }
    return true;
}

// Index of the member among `names`: the exact match first, then one that
// differs only in letter case; -1 for a member the class does not have.
template <std::size_t N> int MatchMember(std::string_view name, const std::array<std::string_view, N>& names)
{
    for (std::size_t i = 0; i < N; ++i)
    {
        if (names[i] == name)
        {
            return static_cast<int>(i);
        }
    }
    // Reached only when no name matched exactly. With ItemMembers, "ITEMID" fails the first pass
    // and gives 0 here.
    for (std::size_t i = 0; i < N; ++i)
    {
        if (EqualsIgnoringCase(names[i], name))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Walks the members of the object starting at the next token, handing each known
// member's index to `readMember` (which reads its value) and skipping the others.
template <std::size_t N, class ReadMember>
void ReadObject(JsonTokenReader& reader, const std::array<std::string_view, N>& names, std::string_view what,
                ReadMember&& readMember)
{
    const JsonToken& start = reader.Next();
    if (start.Type != JsonTokenType::StartObject)
    {
        // The loop below assumes that the opening brace has been taken, so it relies on
        // FailUnexpected not returning.
        reader.FailUnexpected(start, what);
    }
    while (true)
    {
        const JsonToken& token = reader.Next();
        // An empty object ends here on the first turn without calling readMember, so the caller's
        // defaults stay in place.
        if (token.Type == JsonTokenType::EndObject)
        {
            return;
        }
        if (token.Type != JsonTokenType::PropertyName)
        {
            reader.FailUnexpected(token, "a member name");
        }
        // The name is turned into an index before the value is read, so token is not used after
        // the reader moves on.
        const int member = MatchMember(token.Text, names);
        if (member < 0)
        {
            // The value of an unknown member must still be consumed, otherwise the next turn would
            // meet a value where it expects a name.
            reader.SkipValue();
        }
        else
        {
            // Repeated members are not detected: the callback runs again, and where it simply
            // assigns, the last value wins.
            readMember(member);
        }
    }
}

// An array of records, or null. Null elements carry nothing and are dropped, so
// the lists never hold a hole that later code would trip over.
template <class T, class ReadElement>
std::optional<std::vector<T>> ReadList(JsonTokenReader& reader, ReadElement&& readElement)
{
    // Null is tried before Next takes a token, because a list that is present must still have its
    // opening bracket ahead.
    if (reader.TryReadNull())
    {
        return std::nullopt;
    }
    std::vector<T> list;
    const JsonToken& start = reader.Next();
    if (start.Type != JsonTokenType::StartArray)
    {
        reader.FailUnexpected(start, "an array or null");
    }
    // Peek leaves the token in place, so an element's first token is still there for readElement.
    while (reader.Peek().Type != JsonTokenType::EndArray)
    {
        // TryReadNull takes the null itself, which moves the loop on. For example,
        // [null,{"levelName":null}] gives a list with one element whose level name is unset.
        if (!reader.TryReadNull())
        {
            list.push_back(readElement(reader));
        }
    }
    // Take the closing bracket that Peek left behind, so the enclosing object continues at its
    // next member.
    reader.Next();
    return list;
}

constexpr std::array<std::string_view, 1> IdMembers = {"value"};

// An identifier object {"value": ...}; a missing value reads as null.
std::optional<std::string> ReadIdValue(JsonTokenReader& reader)
{
    std::optional<std::string> value;
    // The table has one name, so the index is ignored. Both {} and {"value":null} leave the result
    // as nullopt.
    ReadObject(reader, IdMembers, "an identifier object", [&](int) { value = reader.ReadStringOrNull(); });
    return value;
}

std::optional<LevelId> ReadLevelId(JsonTokenReader& reader)
{
    if (reader.TryReadNull())
    {
        return std::nullopt;
    }
    // An object without a value still produces a LevelId, built from nullopt, unlike the bare null
    // above, which produces no id.
    return LevelId(ReadIdValue(reader));
}

ItemId ReadItemId(JsonTokenReader& reader)
{
    // An item id is a value: null reads as its default, the null id.
    if (reader.TryReadNull())
    {
        return ItemId();
    }
    return ItemId(ReadIdValue(reader));
}

// A single-name table: the callback in ReadLevelProgress needs no branch on the index. A second
// name here would need one.
constexpr std::array<std::string_view, 1> ProgressMembers = {"levelName"};

LevelProgress ReadLevelProgress(JsonTokenReader& reader)
{
    // Stays unset when "levelName" is missing, so {} and {"levelName":null} read the same.
    std::optional<LevelId> levelName;
    ReadObject(reader, ProgressMembers, "a level progress object",
               [&](int) { levelName = ReadLevelId(reader); });
    return LevelProgress(std::move(levelName));
}

constexpr std::array<std::string_view, 2> PlayCountMembers = {"worldName", "playCount"};

LevelPlayCount ReadLevelPlayCount(JsonTokenReader& reader)
{
    // Members missing from the text keep the values a new LevelPlayCount starts with.
    LevelPlayCount count;
    ReadObject(reader, PlayCountMembers, "a level play count object",
               [&](int member)
               {
                   if (member == 0)
                   {
                       count.WorldName = reader.ReadStringOrNull();
                   }
                   else
                   {
                       count.PlayCount = reader.ReadInt32();
                   }
               });
    return count;
}

// Positions are the case numbers in ReadInventoryItem. "amount" is handled by the default branch,
// so a name added at the end needs its own case or its value would land in amount.
constexpr std::array<std::string_view, 4> ItemMembers = {"itemId", "instanceId", "level", "amount"};

InventoryItem ReadInventoryItem(JsonTokenReader& reader)
{
    // Members may come in any order while the item is constructed from all four at once, so they
    // are collected here first. {"amount":5} gives a default id, instance id 0, level 0 and amount
    // 5.
    ItemId itemId;
    std::uint64_t instanceId = 0;
    std::int32_t level = 0;
    std::int32_t amount = 0;
    ReadObject(reader, ItemMembers, "an inventory item object",
               [&](int member)
               {
                   switch (member)
                   {
                   case 0:
                       itemId = ReadItemId(reader);
                       break;
                   case 1:
                       instanceId = reader.ReadUInt64();
                       break;
                   case 2:
                       level = reader.ReadInt32();
                       break;
                   default:
                       amount = reader.ReadInt32();
                       break;
                   }
               });
    return InventoryItem(std::move(itemId), instanceId, level, amount);
}

// Positions are the case numbers in PlayerDataSerializer::Read, with the last name handled by its
// default branch. The names must match those Write puts out, or saved values would be skipped as
// unknown.
constexpr std::array<std::string_view, 5> RecordMembers = {"levelProgresses", "levelPlayCounts", "inventory",
                                                           "selectedLevelToPlay", "isTutorialCompleted"};

// Positions are the case numbers in ReadInventory. Ignoring case cannot confuse "_currencies" with
// "currencies", since their lengths differ.
constexpr std::array<std::string_view, 4> InventoryMembers = {"_currencies", "_items", "_currentInstanceId",
                                                              "currencies"};

} // namespace

std::string PlayerDataSerializer::Write(const PlayerData& record)
{
    std::string text;
    Write(record, text);
    return text;
}

void PlayerDataSerializer::Write(const PlayerData& record, std::string& output)
{
    // JsonWriter only appends, so text from an earlier save would otherwise stay in front of the
    // new record.
    output.clear();
    JsonWriter writer(output);
    writer.StartObject();
    writer.PropertyName("levelProgresses");
    WriteLevelProgresses(record.LevelProgresses, writer);
    writer.PropertyName("levelPlayCounts");
    WriteLevelPlayCounts(record.LevelPlayCounts, writer);
    writer.PropertyName("inventory");
    WriteInventory(record.Inventory.get(), writer);
    writer.PropertyName("selectedLevelToPlay");
    WriteLevelId(record.SelectedLevelToPlay, writer);
    writer.PropertyName("isTutorialCompleted");
    writer.Boolean(record.IsTutorialCompleted);
    writer.EndObject();
}

PlayerData PlayerDataSerializer::Read(std::string_view text)
{
    JsonTokenReader reader(text);
    PlayerData record;
    // Each member is stored as soon as it is read, so order in the text does not matter.
    // {"levelPlayCounts":null} gives index 1 and sets that list to nullopt, while the other fields
    // keep their defaults.
    ReadObject(reader, RecordMembers, "a player record object",
               [&](int member)
               {
                   switch (member)
                   {
                   case 0:
                       record.LevelProgresses = ReadList<LevelProgress>(reader, ReadLevelProgress);
                       break;
                   case 1:
                       record.LevelPlayCounts = ReadList<LevelPlayCount>(reader, ReadLevelPlayCount);
                       break;
                   case 2:
                       // TryReadNull takes the token only when it is null. Otherwise the opening
                       // brace is still ahead for ReadInventory, which does not accept null
                       // itself.
                       record.Inventory = reader.TryReadNull() ? nullptr : ReadInventory(reader);
                       break;
                   case 3:
                       record.SelectedLevelToPlay = ReadLevelId(reader);
                       break;
                   // Only index 4 arrives here, because ReadObject passes on no index outside the
                   // table.
                   default:
                       record.IsTutorialCompleted = reader.ReadBoolean();
                       break;
                   }
               });
    return record;
}

std::shared_ptr<PlayerInventory> PlayerDataSerializer::ReadInventory(JsonTokenReader& reader)
{
    // Starts from a default-constructed inventory, so any member missing from the text leaves that
    // part as the constructor made it.
    auto inventory = std::make_shared<PlayerInventory>();
    ReadObject(reader, InventoryMembers, "an inventory object",
               [&](int member)
               {
                   switch (member)
                   {
                   case 0:
                       // The converter consumes the whole object and refuses null, so the setter
                       // runs only after a complete read.
                       inventory->SetCurrencies(ResourceContainerConverter::Read(reader));
                       break;
                   case 1:
                       // The constructor's list is filled in place: a second "_items" adds to it.
                       // Null leaves it as it is rather than leaving the inventory without a list.
                       if (auto items = ReadList<InventoryItem>(reader, ReadInventoryItem))
                       {
                           // Appending at the end keeps the order of the text: an "_items" of A
                           // and B followed by another holding C gives A, B, C.
                           inventory->_items.insert(inventory->_items.end(), items->begin(), items->end());
                       }
                       break;
                   case 2:
                       // Taken from the text as it stands, not derived from the items. If the
                       // member is repeated, the last value wins.
                       inventory->_currentInstanceId = reader.ReadUInt64();
                       break;
                   default:
                       // "currencies" repeats "_currencies" for readers of the text; it is never read back.
                       reader.SkipValue();
                       break;
                   }
               });
    return inventory;
}

} // namespace Game::Scripts::Utils::JsonConverters
