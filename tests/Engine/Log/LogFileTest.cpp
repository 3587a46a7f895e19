// The data dir's log file stays bounded: a full file moves aside and logging goes on.
#include "Engine/Log/Log.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

TEST(LogFileTest, AFullLogFileMovesAsideAndTheTwoFilesStayBounded)
{
    Testing::TemporaryDirectory directory;
    const auto file = directory / "latte-line.log";
    constexpr std::size_t limit = 4096;
    Engine::Log::OpenFile(file.string(), limit);
    const std::string filler(100, 'x');
    // Each message is over 100 characters, so 400 of them come to more than 40,000 bytes, about
    // ten times the limit. The file has to move aside repeatedly, which also tests replacing an
    // older file that already exists.
    for (int line = 0; line < 400; ++line)
    {
        Engine::Log::Warning("line " + std::to_string(line) + " " + filler);
    }
    Engine::Log::Warning("the last line");
    // The sizes and text are read from disk below, so buffered lines have to be written out first.
    Engine::Log::Flush();

    const auto older = directory / "latte-line.1.log";
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(file), limit);
    EXPECT_LE(std::filesystem::file_size(older), limit);
    EXPECT_FALSE(std::filesystem::exists(directory / "latte-line.2.log")) << "one older file only";
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("the last line"), std::string::npos) << "logging goes on after the move";
}

} // namespace
