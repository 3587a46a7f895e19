/*
 * Checks a dictionary that is saved as two parallel lists, one of keys and one of values.
 * OnBeforeSerialize writes the entries into the lists, and OnAfterDeserialize replaces the entries
 * with what the lists hold.
 */
#include "Orvik/OrvikUtils/Runtime/BaseClasses/SerializedDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

class Amounts final : public Orvik::OrvikUtils::Runtime::BaseClasses::SerializedDictionary<std::string, int>
{
};

std::vector<std::pair<std::string, int>> Pairs(const Amounts& amounts)
{
    return {amounts.begin(), amounts.end()};
}

struct RebuildCase
{
    std::vector<std::string> Keys;
    std::vector<int> Values;
    std::vector<std::pair<std::string, int>> Expected;
};

TEST(SerializedDictionaryTest, RebuildsFromTheListsWithLastRepeatWinningAndShorterListLimiting)
{
    // A repeated key keeps its first place but takes the last value, so "a" becomes 3 ahead of
    // "b". Pairs stop at the shorter list: three keys with one value give one entry.
    const std::vector<RebuildCase> cases = {
        {{"a", "b", "a"}, {1, 2, 3}, {{"a", 3}, {"b", 2}}},
        {{"a", "b", "a"}, {1}, {{"a", 1}}},
        {{"a"}, {1, 2, 3}, {{"a", 1}}},
        {{}, {1}, {}},
    };
    for (const RebuildCase& rebuild : cases)
    {
        Amounts amounts;
        // This entry is in neither list, so it survives only if the rebuild fails to clear old
        // contents.
        amounts.Set("stale", 9);
        amounts.KeyData() = rebuild.Keys;
        amounts.ValueData() = rebuild.Values;
        amounts.OnAfterDeserialize();
        EXPECT_EQ(Pairs(amounts), rebuild.Expected)
            << "keys " << rebuild.Keys.size() << ", values " << rebuild.Values.size();
    }
}

TEST(SerializedDictionaryTest, StoreAndRebuildKeepsPairsAndOrder)
{
    Amounts amounts;
    amounts.Set("zeta", 1);
    amounts.Set("alpha", 2);
    amounts.Set("mid", 3);
    amounts.Set("zeta", 4);
    amounts.OnBeforeSerialize();
    // "zeta" was set again last but keeps its first place, with the new value 4.
    EXPECT_EQ(amounts.KeyData(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(amounts.ValueData(), (std::vector<int>{4, 2, 3}));

    const auto before = Pairs(amounts);
    amounts.OnAfterDeserialize();
    EXPECT_EQ(Pairs(amounts), before);

    // Storing again replaces the lists rather than appending to them.
    amounts.OnBeforeSerialize();
    EXPECT_EQ(amounts.KeyData().size(), 3u);
}

} // namespace
