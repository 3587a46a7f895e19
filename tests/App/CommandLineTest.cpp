// The command line as a user meets it: what cannot work together is refused with one
// line naming the problem, before any file is touched.
#include "Support/Command.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace
{

// Runs the game through Testing::RunGame with one argument string at a time and checks its exit
// code and its two output streams. Each Refusal pairs arguments with a piece of the message
// expected on the error stream, and a single parameterized body judges them all, so a new rule
// needs only a new row. Two plain tests follow: one for --help, which has to succeed, and one that
// looks on disk for what a refused reset left behind.
struct Refusal
{
    // Handed on as one string, with shell-style quotes where a row needs an empty value or one
    // with a space, as in --data-dir '' or --level 'Level 3'.
    const char* Arguments;
    // Looked for anywhere in the error output, so a fragment is enough: the nan row asks only for
    // "--at" and leaves the rest of the wording open.
    const char* Message;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing row by its
// arguments; without it the struct would be shown as raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.Arguments;
}

class RefusedCommandLineTest : public ::testing::TestWithParam<Refusal>
{
};

TEST_P(RefusedCommandLineTest, ExitsWithUsageErrorAndOneClearLine)
{
    const std::string arguments = std::string(GetParam().Arguments);
    const auto result = Testing::RunGame(arguments);
    EXPECT_EQ(result.ExitCode, 2) << arguments;
    EXPECT_NE(result.ErrorOutput.find(GetParam().Message), std::string::npos) << result.ErrorOutput;
    // The message belongs on the error stream alone, so a script reading standard output gets
    // nothing from a refused command.
    EXPECT_TRUE(result.Output.empty()) << result.Output;
}

// Tests are numbered by their row's position, so a row put in the middle renumbers those after it;
// adding at the end keeps existing test names stable.
INSTANTIATE_TEST_SUITE_P(
    Modes, RefusedCommandLineTest,
    ::testing::Values(
        Refusal{"--data-dir ''", "--data-dir needs a folder"},
        Refusal{"--headless --data-dir ''", "--data-dir needs a folder"},
        Refusal{"--headless --check-assets", "--headless and --check-assets cannot be used together"},
        Refusal{"--check-assets --dump-save", "--check-assets and --dump-save cannot be used together"},
        Refusal{"--dump-save --reset-preferences",
                "--dump-save and --reset-preferences cannot be used together"},
        Refusal{"--headless --reset-preferences",
                "--headless and --reset-preferences cannot be used together"},
        Refusal{"--dump-save --frames 3", "--dump-save runs no frames"},
        Refusal{"--check-assets --data-dir /tmp", "--check-assets reads no saved data"},
        Refusal{"--frames -1 --headless", "--frames"}, Refusal{"--no-such-option", "no-such-option"},
        Refusal{"--screenshot /tmp/x.png", "--screenshot needs --at SECONDS"},
        Refusal{"--screenshot '' --at 1", "--screenshot needs a file name"},
        Refusal{"--screenshot /tmp/x.png --at -1", "--at takes seconds from 0 to 3600"},
        Refusal{"--screenshot /tmp/x.png --at nan", "--at"},
        Refusal{"--screenshot /tmp/x.png --at 1 --frames 3", "--frames does not apply"},
        Refusal{"--screenshot /tmp/x.png --at 1 --headless",
                "--screenshot and --headless cannot be used together"},
        Refusal{"--check-assets --screenshot /tmp/x.png --at 1",
                "--screenshot and --check-assets cannot be used together"},
        Refusal{"--at 2", "--at goes with --screenshot"},
        Refusal{"--in-window", "--in-window goes with --screenshot"},
        Refusal{"--headless --in-window", "--in-window goes with --screenshot"},
        Refusal{"--check-assets --level Level003",
                "--level goes with --screenshot, --headless or --autoplay"},
        Refusal{"--screenshot /tmp/x.png --at 1 --level ../Level003", "--level takes a level name"},
        Refusal{"--screenshot /tmp/x.png --at 1 --level 'Level 3'", "--level takes a level name"}));

// A second instantiation of the same body needs a prefix of its own. The --speed rows sit around
// the range 1 to 20: 0 and 21 are the nearest whole numbers outside it, -3 is negative and 2.5 is
// not whole.
INSTANTIATE_TEST_SUITE_P(
    Autoplay, RefusedCommandLineTest,
    ::testing::Values(
        Refusal{"--autoplay --check-assets", "--autoplay plays the game; it does not go with --check-assets"},
        Refusal{"--dump-save --autoplay", "--autoplay plays the game; it does not go with --dump-save"},
        Refusal{"--screenshot /tmp/x.png --at 1 --autoplay",
                "--autoplay plays the game; it does not go with --screenshot"},
        Refusal{"--headless --all-levels", "--all-levels goes with --autoplay"},
        Refusal{"--all-levels", "--all-levels goes with --autoplay"},
        Refusal{"--headless --speed 5", "--speed goes with --autoplay"},
        Refusal{"--headless --autoplay --speed 0", "--speed takes a whole factor from 1 to 20"},
        Refusal{"--headless --autoplay --speed 21", "--speed takes a whole factor from 1 to 20"},
        Refusal{"--autoplay --speed -3", "--speed takes a whole factor from 1 to 20"},
        Refusal{"--headless --autoplay --speed 2.5", "--speed"},
        Refusal{"--headless --autoplay --all-levels --level Level003",
                "--level and --all-levels cannot be used together"},
        Refusal{"--headless --autoplay --frames 10", "--headless --autoplay plays until the level ends"},
        Refusal{"--level Level003", "--level goes with --screenshot, --headless or --autoplay"}));

TEST(CommandLineTest, HelpListsTheModesAndSucceeds)
{
    const auto result = Testing::RunGame("--help");
    EXPECT_EQ(result.ExitCode, 0);
    for (const char* mode : {"--headless", "--check-assets", "--dump-save", "--reset-preferences",
                             "--data-dir", "--autoplay", "--all-levels", "--speed"})
    {
        EXPECT_NE(result.Output.find(mode), std::string::npos) << mode;
    }
}

TEST(CommandLineTest, ARefusedResetLeavesTheStoreAlone)
{
    Testing::TemporaryDirectory dataDir;
    const auto result =
        Testing::RunGame("--reset-preferences --headless --data-dir '" + dataDir.Path().string() + "'");
    EXPECT_EQ(result.ExitCode, 2);
    // The folder starts without a store, so a file here would mean that the reset had begun before
    // the clash with --headless was noticed.
    EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / "preferences.sqlite"));
}

} // namespace
