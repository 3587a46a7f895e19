/*
 * Checks a dictionary that enumerates its entries in the order their keys were first added, and
 * the errors it raises for repeated, missing and null keys. Overwriting keeps an entry's place,
 * while removing a key and adding it again moves it to the end.
 */
#include "Orvik/OrvikUtils/Runtime/BaseClasses/OrderedDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Orvik::OrvikUtils::Runtime::BaseClasses::OrderedDictionary;

TEST(OrderedDictionaryTest, EnumeratesInFirstAddOrderAcrossRemovals)
{
    OrderedDictionary<std::string, int> dictionary;
    dictionary.Add("c", 1);
    dictionary.Add("a", 2);
    dictionary.Set("b", 3);
    // "c" takes the value 4 but stays first, since its key is already present.
    dictionary.Set("c", 4);
    EXPECT_TRUE(dictionary.Remove("a"));
    EXPECT_FALSE(dictionary.Remove("a"));
    dictionary.Add("a", 5);
    EXPECT_EQ((std::vector<std::pair<std::string, int>>(dictionary.begin(), dictionary.end())),
              (std::vector<std::pair<std::string, int>>{{"c", 4}, {"b", 3}, {"a", 5}}));
    // Positions of the entries behind a removed one still resolve.
    EXPECT_EQ(dictionary.At("b"), 3);
    EXPECT_EQ(dictionary.At("a"), 5);
}

TEST(OrderedDictionaryTest, FailuresOfTheDictionaryInterface)
{
    OrderedDictionary<std::string, int> dictionary;
    dictionary.Add("a", 1);
    try
    {
        dictionary.Add("a", 2);
        // FAIL records the failure and returns without throwing, so the handler below cannot
        // swallow it.
        FAIL() << "Add of a present key must fail";
    }
    catch (const Engine::ArgumentException& error)
    {
        EXPECT_STREQ(error.what(), "An item with the same key has already been added. Key: a");
    }
    EXPECT_EQ(dictionary.At("a"), 1);
    try
    {
        (void)dictionary.At("missing");
        FAIL() << "reading a missing key must fail";
    }
    catch (const Engine::KeyNotFoundException& error)
    {
        EXPECT_STREQ(error.what(), "The given key 'missing' was not present in the dictionary.");
    }
    // Starting from 7 proves that a failed lookup resets the output to the default value.
    int value = 7;
    EXPECT_FALSE(dictionary.TryGetValue("missing", value));
    EXPECT_EQ(value, 0);

    OrderedDictionary<std::shared_ptr<int>, int> byPointer;
    // Set rejects a null key just as Add would a repeated one, and stores nothing.
    EXPECT_THROW(byPointer.Set(nullptr, 1), Engine::ArgumentException);
    EXPECT_EQ(byPointer.Count(), 0u);
}

} // namespace
