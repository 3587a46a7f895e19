// Studio logging and formatting helpers: colour tags, component prefixes,
// money abbreviations, the clock format, the clamp and title case.
#include "Orvik/OrvikLogger/Runtime/Scripts/OrvikLogger.h"
#include "Engine/Log/Log.h"
#include "Engine/Core/Object.h"
#include "Orvik/OrvikUtils/Runtime/Extensions/ComponentLogExtensions.h"
#include "Orvik/OrvikUtils/Runtime/Extensions/IntegerExtensions.h"
#include "Orvik/OrvikUtils/Runtime/Extensions/StringExtensions.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace LoggerTest
{

using Orvik::OrvikLogger::Runtime::Scripts::OrvikLogger;
using namespace Orvik::OrvikUtils::Runtime::Extensions;

class MoneyIndicator : public Engine::Component
{
};

TEST(OrvikLoggerTest, EveryLineIsInformationalAndMarkedOnlyByColour)
{
    Engine::LogCapture log;
    OrvikLogger::Log("plain");
    OrvikLogger::LogWarning("w");
    OrvikLogger::LogError("x");
    OrvikLogger::LogSuccess("s");
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 4u);
    const std::vector<std::string> expected{"plain", "<color=yellow>w</color>", "<color=red>x</color>",
                                            "<color=green>s</color>"};
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].Message, expected[i]);
        EXPECT_EQ(entries[i].Level, Engine::LogLevel::Info);
    }
}

class ComponentLogTest : public Testing::EngineFixture
{
};

TEST_F(ComponentLogTest, PrefixesTheFullTypeName)
{
    Engine::LogCapture log;
    auto& indicator = Engine::Object::Create("Coins").AddComponent<MoneyIndicator>();
    OrvikLog(indicator, "counted");
    OrvikLogError(indicator, "lost");
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"[LoggerTest::MoneyIndicator]: counted",
                                        "<color=red>[LoggerTest::MoneyIndicator]: lost</color>"}));
}

TEST(IntegerExtensionsTest, AbbreviatesLikeAMoneyCounter)
{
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
    EXPECT_EQ(IntegerExtensions::FormatToMmss(6000), "100 : 00");
    EXPECT_EQ(IntegerExtensions::ClampBetween(7, 10, 5), 5);
    EXPECT_EQ(IntegerExtensions::ClampBetween(3, 10, 5), 10);
    EXPECT_EQ(IntegerExtensions::ClampBetween(4, 1, 5), 4);
}

TEST(StringExtensionsTest, CapitalisesEachSpaceSeparatedWord)
{
    EXPECT_EQ(StringExtensions::ToFirstLettersUpper("hELLO wORLD"), "Hello World");
    EXPECT_EQ(StringExtensions::ToFirstLettersUpper("flat  white"), "Flat  White");
    EXPECT_EQ(StringExtensions::ToFirstLettersUpper("oat\tmilk"), "Oat\tmilk");
    EXPECT_EQ(StringExtensions::ToFirstLettersUpper(" lead"), " Lead");
}

} // namespace LoggerTest
