// --level as a user meets it: a catalogued level becomes the level the game scene plays
// (the player's selection); an unknown one is refused before any frame runs.
#include "Support/Command.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(LevelOptionTest, ACataloguedLevelIsTheOneTheGameScenePlays)
{
    Testing::TemporaryDirectory dataDir;
    const std::string folder = " --data-dir '" + dataDir.Path().string() + "'";
    ASSERT_EQ(Testing::RunGame("--headless --frames 10 --level Level002" + folder).ExitCode, 0);
    const auto dump = Testing::RunGame("--dump-save" + folder);
    ASSERT_EQ(dump.ExitCode, 0);
    EXPECT_NE(dump.Output.find(R"("selectedLevelToPlay":{"value":"Level002"})"), std::string::npos)
        << dump.Output;
}

TEST(LevelOptionTest, AnUnknownLevelIsRefusedWithTheCataloguedNames)
{
    Testing::TemporaryDirectory dataDir;
    const auto result = Testing::RunGame("--headless --frames 10 --level Level099 --data-dir '" +
                                         dataDir.Path().string() + "'");
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_NE(result.ErrorOutput.find("--level Level099 is not in the level catalogue"), std::string::npos)
        << result.ErrorOutput;
}

} // namespace
