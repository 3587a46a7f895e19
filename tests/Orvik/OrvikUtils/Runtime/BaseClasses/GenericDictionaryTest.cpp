/*
 * Exercises a dictionary that holds the same data three ways: a serialized pair list, a key
 * lookup, and an index from key to list position. Authored fills the list directly and calls
 * OnAfterDeserialize, which rebuilds the lookup and the index from it. ListOf and LookupOf then
 * turn two of the views into plain pairs for comparison, and ExpectPositionsConsistent checks that
 * all three agree. Tests that edit List() directly must call OnAfterDeserialize again before they
 * read the lookup.
 */
#include "Orvik/OrvikUtils/Runtime/BaseClasses/GenericDictionary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Dictionary = GenericDictionary<std::string, int>;
using Pair = Dictionary::KeyValuePair;

std::vector<std::pair<std::string, int>> ListOf(const Dictionary& dictionary)
{
    std::vector<std::pair<std::string, int>> pairs;
    for (const Pair& pair : dictionary.List())
    {
        pairs.emplace_back(pair.Key, pair.Value);
    }
    return pairs;
}

std::vector<std::pair<std::string, int>> LookupOf(const Dictionary& dictionary)
{
    return {dictionary.begin(), dictionary.end()};
}

// Writes to the list without going through Add, because Add throws on a repeated key and several
// tests need repeats in the list.
Dictionary Authored(const std::vector<std::pair<std::string, int>>& pairs)
{
    Dictionary dictionary;
    for (const auto& [key, value] : pairs)
    {
        dictionary.List().emplace_back(key, value);
    }
    dictionary.OnAfterDeserialize();
    return dictionary;
}

// Every key of the lookup points at a list pair holding that key.
void ExpectPositionsConsistent(const Dictionary& dictionary)
{
    // Without the size check an empty or incomplete index would pass, since the loop visits only
    // the keys that are recorded.
    EXPECT_EQ(dictionary.IndexByKey().size(), dictionary.Count());
    for (const auto& [key, position] : dictionary.IndexByKey())
    {
        // Stops before the subscripts below can read out of range; a negative position turns into
        // a huge value in the cast and fails here too. ASSERT leaves only this helper, so the
        // calling test carries on.
        ASSERT_LT(static_cast<std::size_t>(position), dictionary.List().size()) << key;
        EXPECT_EQ(dictionary.List()[static_cast<std::size_t>(position)].Key, key);
        EXPECT_EQ(dictionary.List()[static_cast<std::size_t>(position)].Value, dictionary.At(key));
    }
}

TEST(GenericDictionaryTest, RebuildSkipsRepeatedKeysButKeepsThemInTheList)
{
    // The first pair of a key wins: "x" keeps 1, and the pair {"x", 2} stays in the list without
    // entering the lookup.
    Dictionary dictionary = Authored({{"x", 1}, {"x", 2}, {"y", 3}});
    EXPECT_EQ(LookupOf(dictionary), (std::vector<std::pair<std::string, int>>{{"x", 1}, {"y", 3}}));
    EXPECT_TRUE(dictionary.KeyCollision());
    EXPECT_EQ(dictionary.List().size(), 3u);
    ExpectPositionsConsistent(dictionary);

    // Erasing position 1 takes out the repeated {"x", 2}. The next rebuild must clear the
    // collision flag, not leave it set from the previous one.
    dictionary.List().erase(dictionary.List().begin() + 1);
    dictionary.OnAfterDeserialize();
    EXPECT_FALSE(dictionary.KeyCollision());
}

TEST(GenericDictionaryTest, MissingKeysCountAsCollisions)
{
    // An optional key makes a missing key expressible; std::nullopt plays that part here.
    GenericDictionary<std::optional<std::string>, int> dictionary;
    dictionary.List().emplace_back(std::nullopt, 1);
    dictionary.List().emplace_back(std::string("a"), 2);
    dictionary.OnAfterDeserialize();
    EXPECT_TRUE(dictionary.KeyCollision());
    EXPECT_EQ(dictionary.Count(), 1u);
    // Positions count list slots, not accepted pairs: the rejected pair still fills slot 0, so "a"
    // is at 1.
    EXPECT_EQ(dictionary.IndexByKey().at(std::string("a")), 1);
    EXPECT_THROW(dictionary.Add(std::nullopt, 3), Engine::ArgumentException);
    // The failed Add must not leave a half-added pair in the list.
    EXPECT_EQ(dictionary.List().size(), 2u);
}

TEST(GenericDictionaryTest, RemoveShiftsPositionsAndLaterWritesReplaceInPlace)
{
    Dictionary dictionary = Authored({{"a", 1}, {"b", 2}, {"c", 3}});
    EXPECT_TRUE(dictionary.Remove("a"));
    EXPECT_EQ(ListOf(dictionary), (std::vector<std::pair<std::string, int>>{{"b", 2}, {"c", 3}}));
    // Removing slot 0 moves "b" from 1 to 0 and "c" from 2 to 1.
    EXPECT_EQ(dictionary.IndexByKey().at("b"), 0);
    EXPECT_EQ(dictionary.IndexByKey().at("c"), 1);

    // This write goes through the shifted position. With the old position 2 it would land past the
    // end of the two-pair list.
    dictionary.Set("c", 5);
    EXPECT_EQ(ListOf(dictionary), (std::vector<std::pair<std::string, int>>{{"b", 2}, {"c", 5}}));
    dictionary.Set("d", 6);
    EXPECT_EQ(dictionary.IndexByKey().at("d"), 2);
    EXPECT_FALSE(dictionary.Remove("a"));
    ExpectPositionsConsistent(dictionary);
}

TEST(GenericDictionaryTest, RemoveBeforeRejectedPairsKeepsEveryRecordedPositionRight)
{
    // The rejected second "b" and "a" pairs sit behind the removed "a": only the
    // accepted pairs move their recorded positions.
    Dictionary dictionary = Authored({{"a", 1}, {"b", 2}, {"b", 20}, {"c", 3}, {"a", 10}, {"d", 4}});
    ASSERT_TRUE(dictionary.KeyCollision());
    EXPECT_TRUE(dictionary.Remove("a"));
    // Only the accepted "a" at slot 0 goes. The rejected {"a", 10} stays in the list although the
    // lookup no longer has that key.
    EXPECT_EQ(ListOf(dictionary),
              (std::vector<std::pair<std::string, int>>{{"b", 2}, {"b", 20}, {"c", 3}, {"a", 10}, {"d", 4}}));
    EXPECT_EQ(dictionary.IndexByKey().at("b"), 0);
    // Each recorded position drops by one: "c" from 3 to 2 and "d" from 5 to 4, with the rejected
    // pairs still counted as slots.
    EXPECT_EQ(dictionary.IndexByKey().at("c"), 2);
    EXPECT_EQ(dictionary.IndexByKey().at("d"), 4);
    ExpectPositionsConsistent(dictionary);

    // Later changes land on the right pairs.
    dictionary.Set("d", 40);
    // Takes the accepted {"b", 2} at slot 0 and leaves {"b", 20}, which puts "c" at 1 and "d" at
    // 3.
    EXPECT_TRUE(dictionary.Remove("b"));
    EXPECT_EQ(ListOf(dictionary),
              (std::vector<std::pair<std::string, int>>{{"b", 20}, {"c", 3}, {"a", 10}, {"d", 40}}));
    ExpectPositionsConsistent(dictionary);
}

TEST(GenericDictionaryTest, CodeChangesKeepListAndLookupInStep)
{
    Dictionary dictionary;
    dictionary.Add("a", 1);
    dictionary.Add(Pair("b", 2));
    // Set on a present key overwrites its pair in slot 0, whereas Add on the same key throws and
    // leaves the 3 in place.
    dictionary.Set("a", 3);
    EXPECT_THROW(dictionary.Add("a", 9), Engine::ArgumentException);
    EXPECT_EQ(ListOf(dictionary), (std::vector<std::pair<std::string, int>>{{"a", 3}, {"b", 2}}));
    EXPECT_THROW((void)dictionary.At("z"), Engine::KeyNotFoundException);

    // The overloads taking a pair match on key and value together, so {"b", 5} is neither found
    // nor removed while "b" holds 2.
    EXPECT_TRUE(dictionary.Contains(Pair("b", 2)));
    EXPECT_FALSE(dictionary.Contains(Pair("b", 5)));
    EXPECT_FALSE(dictionary.Remove(Pair("b", 5)));
    EXPECT_TRUE(dictionary.Remove(Pair("b", 2)));
    EXPECT_EQ(dictionary.Count(), 1u);
    ExpectPositionsConsistent(dictionary);

    dictionary.Clear();
    EXPECT_EQ(dictionary.Count(), 0u);
    EXPECT_TRUE(dictionary.List().empty());
    EXPECT_TRUE(dictionary.IndexByKey().empty());
}

TEST(GenericDictionaryTest, CopyToChecksInOrderThenCopiesLookupOrder)
{
    Dictionary dictionary = Authored({{"a", 1}, {"b", 2}});
    struct Case
    {
        bool NullArray;
        std::size_t Length;
        int Index;
        bool OutOfRange;
        const char* Message;
    };
    // Two pairs are to be copied, so length 2 from index 1 leaves one slot too few, and so does
    // length 1 from index 0.
    const Case failures[] = {
        // A null array is reported before the bad index that comes with it.
        {true, 0, -1, false, "The array cannot be null."},
        {false, 5, -1, true, "The starting array index cannot be negative."},
        {false, 2, 1, false, "The destination array has fewer elements than the collection."},
        {false, 1, 0, false, "The destination array has fewer elements than the collection."},
    };
    for (const Case& failure : failures)
    {
        std::vector<Dictionary::Pair> array(failure.Length);
        try
        {
            dictionary.CopyTo(failure.NullArray ? nullptr : &array, failure.Index);
            // ADD_FAILURE records the missing exception without throwing or returning, so the
            // remaining cases still run.
            ADD_FAILURE() << "expected: " << failure.Message;
        }
        catch (const Engine::ArgumentException& error)
        {
            EXPECT_STREQ(error.what(), failure.Message);
            // The handler catches the base type, so the cast tells whether the more specific
            // out-of-range exception was thrown.
            EXPECT_EQ(dynamic_cast<const Engine::ArgumentOutOfRangeException*>(&error) != nullptr,
                      failure.OutOfRange)
                << failure.Message;
        }
    }
    // The "-" fillers show that slots 0 and 3, outside the copied range, are left alone.
    std::vector<Dictionary::Pair> array(4, {"-", 0});
    dictionary.CopyTo(&array, 1);
    EXPECT_EQ(array, (std::vector<Dictionary::Pair>{{"-", 0}, {"a", 1}, {"b", 2}, {"-", 0}}));

    Dictionary empty;
    std::vector<Dictionary::Pair> none;
    // Index 0 equals the length of the empty array, which is valid when there is nothing to copy.
    EXPECT_NO_THROW(empty.CopyTo(&none, 0));
}

} // namespace
