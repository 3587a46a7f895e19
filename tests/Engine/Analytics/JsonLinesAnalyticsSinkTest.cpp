// The store-and-forward sink: one complete JSON line per event, appended and on disk as
// soon as the call returns, and a file it cannot write costs the game nothing.
#include "Engine/Analytics/JsonLinesAnalyticsSink.h"
#include "Engine/Analytics/Analytics.h"
#include "Engine/Analytics/RecordingAnalyticsSink.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace
{

using Engine::Analytics::JsonLinesAnalyticsSink;
using Engine::Analytics::Parameters;

// The sink tests send events straight to a JsonLinesAnalyticsSink, then read its file back as
// lines and parse each one, covering order, appending, an unwritable path and the size limit. The
// AnalyticsTest fixture takes the other side: calls go through the static Analytics functions, and
// recording sinks, which install themselves on construction, show which of them was reached. Sink
// lifetimes matter throughout, so inner scopes mark where one sink ends before the next step.
// ReadLines gives an empty list for a file that cannot be opened, so a missing file shows up as a
// wrong count.
std::vector<std::string> ReadLines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

TEST(JsonLinesAnalyticsSinkTest, EachEventIsOneLineOnDiskBeforeTheCallReturns)
{
    Testing::TemporaryDirectory directory;
    const auto file = directory / "analytics.jsonl";
    JsonLinesAnalyticsSink sink(file);
    sink.SetUp();
    const Parameters parameters{{"missionName", "Level_4"}};

    sink.MissionStarted(4, parameters);
    // Read while the sink is still open: nothing waits in a buffer of ours.
    ASSERT_EQ(ReadLines(file).size(), 1u);
    // The later events go through the same open sink, so the three lines must stand in call order.
    sink.MissionComplete(parameters);
    sink.MissionFailed({{"missionName", "Level_5"}});

    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    const auto started = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(started["event"], "missionStarted");
    EXPECT_EQ(started["missionId"], 4);
    // The doubled braces make an object, not an array: nlohmann::json turns a list into an object
    // when each element is a pair that starts with a string.
    EXPECT_EQ(started["parameters"], nlohmann::json({{"missionName", "Level_4"}}));
    const auto complete = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(complete["event"], "missionComplete");
    EXPECT_FALSE(complete.contains("missionId")) << "the complete call carries no mission id";
    EXPECT_EQ(complete["parameters"]["missionName"], "Level_4");
    const auto failed = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(failed["event"], "missionFailed");
    EXPECT_EQ(failed["parameters"]["missionName"], "Level_5");

    // Fixes the width of each field, with exactly three digits of milliseconds and a closing Z for
    // UTC. regex_match must cover the whole string, so extra text before or after the time fails.
    const std::regex utc(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    for (const auto& line : lines)
    {
        EXPECT_TRUE(std::regex_match(nlohmann::json::parse(line)["time"].get<std::string>(), utc)) << line;
    }
}

TEST(JsonLinesAnalyticsSinkTest, ALaterRunAppendsToTheEventsOfEarlierOnes)
{
    Testing::TemporaryDirectory directory;
    const auto file = directory / "analytics.jsonl";
    {
        // The scope destroys the first sink before the second one opens the same file, as when one
        // run ends and another starts.
        JsonLinesAnalyticsSink first(file);
        first.SetUp();
        first.MissionStarted(1, {{"missionName", "Level_1"}});
    }
    JsonLinesAnalyticsSink second(file);
    second.MissionStarted(2, {{"missionName", "Level_2"}}); // without SetUp: opens by itself
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    // Finding id 1 still in the first line proves that opening the file again did not truncate it.
    EXPECT_EQ(nlohmann::json::parse(lines[0])["missionId"], 1);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["missionId"], 2);
}

TEST(JsonLinesAnalyticsSinkTest, AFileThatCannotBeWrittenIsOneWarningAndNoFailure)
{
    Testing::TemporaryDirectory directory;
    Engine::LogCapture log;
    // The parent folder does not exist and the sink is not expected to create it, so the file
    // cannot be opened.
    JsonLinesAnalyticsSink sink(directory / "no-such-folder" / "analytics.jsonl");
    EXPECT_NO_THROW(sink.SetUp());
    EXPECT_NO_THROW(sink.MissionStarted(1, {}));
    EXPECT_NO_THROW(sink.MissionFailed({}));
    // Three calls meet the unwritable file, yet the warning is logged once, so a long game does
    // not fill its log with it.
    EXPECT_EQ(log.Count("Analytics events are not kept"), 1);
    for (const auto& entry : log.Entries())
    {
        EXPECT_NE(entry.Level, Engine::LogLevel::Error) << entry.Message;
    }
}

TEST(JsonLinesAnalyticsSinkTest, AFullFileMovesAsideSoTheEventsStayBounded)
{
    Testing::TemporaryDirectory directory;
    const auto file = directory / "analytics.jsonl";
    constexpr std::uintmax_t limit = 2000;
    // Declared outside the block because it is needed after the sink is gone: it is both the next
    // mission id and, at the end, the number of events sent.
    int written = 0;
    {
        JsonLinesAnalyticsSink sink(file, limit);
        // Enough events for several files' worth: only the newest two files remain.
        for (; written < 60; ++written)
        {
            sink.MissionStarted(written, {{"missionName", "Level_" + std::to_string(written)}});
            // Checked after each event, not just at the end: the file has to move aside before the
            // line that would take it past the limit, never after.
            ASSERT_LE(std::filesystem::file_size(file), limit) << "event " << written;
        }
        // The older file's name is the full file name with ".1" added, so it stays in the same
        // folder.
        EXPECT_EQ(sink.OlderFile(), directory / "analytics.jsonl.1");
    }
    const auto older = ReadLines(directory / "analytics.jsonl.1");
    const auto newer = ReadLines(file);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    EXPECT_LE(std::filesystem::file_size(directory / "analytics.jsonl.1"), limit);
    // The two files hold the latest events, in order, with none missing between them.
    std::vector<std::string> kept = older;
    kept.insert(kept.end(), newer.begin(), newer.end());
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        // Ids run from 0 to 59, so the kept lines must be the last ones. If 28 lines were kept,
        // the first would need id 60 - 28 + 0 = 32 and the last 60 - 28 + 27 = 59; a gap or a
        // swapped line breaks the run.
        const int expected = written - static_cast<int>(kept.size()) + static_cast<int>(i);
        EXPECT_EQ(nlohmann::json::parse(kept[i])["missionId"], expected);
    }

    // A later run counts what the file already holds.
    const auto sizeBefore = std::filesystem::file_size(file);
    // Only 10 bytes are left under this limit, and the time in a line alone takes 24 characters.
    // The next event cannot fit, provided the new sink starts from the size on disk and not from
    // zero.
    JsonLinesAnalyticsSink later(file, sizeBefore + 10);
    later.MissionFailed({{"missionName", "Level_99"}});
    EXPECT_LT(std::filesystem::file_size(file), sizeBefore) << "the full file moved aside first";
    // The file that moved aside replaced the previous ".1" file, whose events are gone; the two
    // were not joined.
    EXPECT_EQ(ReadLines(directory / "analytics.jsonl.1"), newer);
}

class AnalyticsTest : public Testing::EngineFixture
{
};

// Follows the current sink through nesting, the end of the inner sink, the end of the application
// and the start of a new one.
TEST_F(AnalyticsTest, CallsGoToTheInnermostSinkOfTheApplicationAndAreDroppedWithoutOne)
{
    EXPECT_EQ(Engine::Analytics::Analytics::Current(), nullptr);
    EXPECT_NO_THROW(Engine::Analytics::Analytics::MissionStarted(1, {}));
    Engine::Analytics::RecordingAnalyticsSink outer;
    {
        // Built while outer is alive, so it becomes the current sink until this scope closes.
        Engine::Analytics::RecordingAnalyticsSink inner;
        Engine::Analytics::Analytics::SetUp();
        Engine::Analytics::Analytics::MissionStarted(7, {{"missionName", "Level_7"}});
        ASSERT_EQ(inner.Events().size(), 1u);
        EXPECT_EQ(inner.Events()[0].MissionId, 7);
        EXPECT_EQ(inner.SetUpCalls(), 1);
    }
    // With inner destroyed, outer is current again and gets this call. Its SetUp count stays 0,
    // because the earlier SetUp went to inner alone and was not passed on.
    Engine::Analytics::Analytics::MissionComplete({});
    EXPECT_EQ(outer.SetUpCalls(), 0);
    ASSERT_EQ(outer.Events().size(), 1u);
    EXPECT_EQ(outer.Events()[0].Name, "missionComplete");

    // The sinks go with the application: without one the calls are dropped and there is
    // nothing to install into, and the next application starts with no sink.
    App.reset();
    EXPECT_EQ(Engine::Analytics::Analytics::Current(), nullptr);
    EXPECT_NO_THROW(Engine::Analytics::Analytics::MissionFailed({}));
    EXPECT_THROW(Engine::Analytics::RecordingAnalyticsSink{}, Engine::InvalidOperationException);
    // The fixture's own set-up builds a new application in place of the one just reset.
    SetUp();
    EXPECT_EQ(Engine::Analytics::Analytics::Current(), nullptr);
    Engine::Analytics::Analytics::MissionFailed({});
    // The outer object is still in scope but belongs to the application that ended, so its count
    // stays at the one event from before.
    EXPECT_EQ(outer.Events().size(), 1u);
}

} // namespace
