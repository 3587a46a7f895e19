// Money abbreviations, the clock format and the clamp.
#include "Orvik/OrvikUtils/Runtime/Extensions/IntegerExtensions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Orvik::OrvikUtils::Runtime::Extensions;

TEST(IntegerExtensionsTest, AbbreviatesLikeAMoneyCounter)
{
    // The unit is chosen before rounding: 999999 is still below a million, so 999.999 prints as
    // "1000.00K". 1125 is a tie at 1.125 and rounds up to 1.13. INT_MIN has no positive int
    // counterpart, so its magnitude cannot be computed by plain int negation.
    const std::vector<std::pair<int, std::string>> cases{{0, "0"},
                                                         {999, "999"},
                                                         {1000, "1.00K"},
                                                         {1500, "1.50K"},
                                                         {-1500, "-1.50K"},
                                                         {1125, "1.13K"},
                                                         {999999, "1000.00K"},
                                                         {1000000, "1.00M"},
                                                         {2000000000, "2.00B"},
                                                         {INT_MIN, "-2.15B"}};
    for (const auto& [value, text] : cases)
    {
        EXPECT_EQ(IntegerExtensions::AsAbbreviated(value), text) << value;
    }
}

TEST(IntegerExtensionsTest, FormatsMinutesAndSecondsAndClampsUpperFirst)
{
    EXPECT_EQ(IntegerExtensions::FormatToMmss(0), "00 : 00");
    EXPECT_EQ(IntegerExtensions::FormatToMmss(65), "01 : 05");
    EXPECT_EQ(IntegerExtensions::FormatToMmss(600), "10 : 00");
    // Minutes do not roll over into hours: 6000 / 60 gives 100, which widens the field to three
    // digits.
    EXPECT_EQ(IntegerExtensions::FormatToMmss(6000), "100 : 00");
    // The bounds are reversed here, which exposes the order of the checks: 7 exceeds the upper
    // bound 5 and returns 5, although it is also below the lower bound 10.
    EXPECT_EQ(IntegerExtensions::ClampBetween(7, 10, 5), 5);
    EXPECT_EQ(IntegerExtensions::ClampBetween(3, 10, 5), 10);
    EXPECT_EQ(IntegerExtensions::ClampBetween(4, 1, 5), 4);
}

} // namespace
