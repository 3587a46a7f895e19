// Studio logging: colour tags and component prefixes.
#include "Orvik/OrvikLogger/Runtime/Scripts/OrvikLogger.h"
#include "Engine/Core/Object.h"
#include "Engine/Log/Log.h"
#include "Orvik/OrvikUtils/Runtime/Extensions/ComponentLogExtensions.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace LoggerTest
{

using Orvik::OrvikLogger::Runtime::Scripts::OrvikLogger;
using namespace Orvik::OrvikUtils::Runtime::Extensions;

// Sits in a named namespace on purpose: the expected prefix spells out LoggerTest::MoneyIndicator,
// so renaming or moving the class changes the text the component test must match.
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
    // Fatal on a wrong count, because the loop below indexes expected by the position in entries
    // and a fifth entry would read past its end.
    ASSERT_EQ(entries.size(), 4u);
    const std::vector<std::string> expected{"plain", "<color=yellow>w</color>", "<color=red>x</color>",
                                            "<color=green>s</color>"};
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].Message, expected[i]);
        // Warnings and errors are logged at Info as well, so filtering by level cannot tell them
        // apart; the colour tag in the message is what marks them.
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
    // The prefix lands inside the colour tag. The extra parentheses keep the commas of the braced
    // list from splitting the macro's arguments.
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"[LoggerTest::MoneyIndicator]: counted",
                                        "<color=red>[LoggerTest::MoneyIndicator]: lost</color>"}));
}

} // namespace LoggerTest
