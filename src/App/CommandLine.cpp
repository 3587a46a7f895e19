#include "App/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

namespace App
{

namespace
{

struct ModeFlag
{
    const char* Name;
    Mode Selects;
    bool Set = false;
};

std::string Refusal(const std::string& text)
{
    return "latte-line: " + text + " (see --help)";
}

// A level name must be usable as an asset path's last part: letters, then letters, digits or '_'.
bool IsPlainIdentifier(const std::string& name)
{
    if (name.empty() || name.size() > 64 || !std::isalpha(static_cast<unsigned char>(name.front())))
    {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; });
}

constexpr float MaxScreenshotSeconds = 3600.0f;

} // namespace

std::variant<Options, CommandLineExit> ParseCommandLine(int argc, const char* const* argv)
{
    Options options;
    std::vector<ModeFlag> modes{
        {"--headless", Mode::Headless},
        {"--check-assets", Mode::CheckAssets},
        {"--dump-save", Mode::DumpSave},
        {"--reset-preferences", Mode::ResetPreferences},
    };
    std::string assetsDir;
    std::string dataDir;
    std::string screenshotFile;
    std::string level;

    CLI::App cli{"Latte Line: route the coffee cups to the customers."};
    cli.add_flag(modes[0].Name, modes[0].Set, "Run without a window");
    cli.add_flag(modes[1].Name, modes[1].Set, "Validate every asset the game needs and exit");
    cli.add_flag(modes[2].Name, modes[2].Set,
                 "Print the saved player record as the game would load it, without changing it");
    cli.add_flag(modes[3].Name, modes[3].Set,
                 "Delete every saved preference: the next start is a fresh install");
    auto* screenshot =
        cli.add_option("--screenshot", screenshotFile,
                       "Render the moment --at SECONDS of game time to this PNG file (no display needed)");
    auto* at = cli.add_option("--at", options.AtSeconds, "Seconds of game time to run before --screenshot");
    auto* levelOption = cli.add_option("--level", level, "Level to play, such as Level003");
    cli.add_flag("--autoplay", options.Autoplay,
                 "Let the built-in player play (with --headless, or watch it in the window)");
    cli.add_flag("--all-levels", options.AllLevels,
                 "With --autoplay: play every level of the catalogue in order, from the first");
    auto* speed =
        cli.add_option("--speed", options.Speed, "With --autoplay: run game time N times as fast (1 to 20)");
    cli.add_option("--seed", options.Seed, "Seed of the game's random choices, to replay a run exactly");
    auto* frames = cli.add_option("--frames", options.Frames, "Frames to run headless before exiting")
                       ->check(CLI::NonNegativeNumber);
    cli.add_option("--assets", assetsDir, "Folder of the game's content")->check(CLI::ExistingDirectory);
    auto* dataDirOption = cli.add_option("--data-dir", dataDir, "Folder for saved progress and logs");

    try
    {
        cli.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        std::ostringstream out;
        std::ostringstream err;
        // Help and version are successes; every other parse error is a usage error.
        const int code = cli.exit(error, out, err) == 0 ? 0 : 2;
        return CommandLineExit{code, out.str() + err.str()};
    }

    std::string chosen;
    if (screenshot->count() > 0)
    {
        chosen = "--screenshot";
        options.RunMode = Mode::Screenshot;
    }
    for (const ModeFlag& mode : modes)
    {
        if (!mode.Set)
        {
            continue;
        }
        if (!chosen.empty())
        {
            return CommandLineExit{2, Refusal(chosen + " and " + mode.Name + " cannot be used together")};
        }
        chosen = mode.Name;
        options.RunMode = mode.Selects;
    }
    options.FramesGiven = frames->count() > 0;
    if (frames->count() > 0 && options.RunMode == Mode::Screenshot)
    {
        return CommandLineExit{
            2, Refusal("--screenshot runs to the moment --at names; --frames does not apply")};
    }
    if (frames->count() > 0 && options.RunMode != Mode::Headless && options.RunMode != Mode::Play)
    {
        return CommandLineExit{2, Refusal(chosen + " runs no frames; --frames does not apply")};
    }
    if (options.RunMode == Mode::Screenshot)
    {
        if (screenshotFile.empty())
        {
            return CommandLineExit{2, Refusal("--screenshot needs a file name; an empty name is not one")};
        }
        if (at->count() == 0)
        {
            return CommandLineExit{2, Refusal("--screenshot needs --at SECONDS: the moment to picture")};
        }
        if (!std::isfinite(options.AtSeconds) || options.AtSeconds < 0.0f ||
            options.AtSeconds > MaxScreenshotSeconds)
        {
            return CommandLineExit{2, Refusal("--at takes seconds from 0 to 3600")};
        }
        options.ScreenshotFile = screenshotFile;
    }
    else if (at->count() > 0)
    {
        return CommandLineExit{2, Refusal("--at goes with --screenshot")};
    }
    const bool playsFrames = options.RunMode == Mode::Headless || options.RunMode == Mode::Play;
    if (options.Autoplay && !playsFrames)
    {
        return CommandLineExit{2, Refusal("--autoplay plays the game; it does not go with " + chosen)};
    }
    if (options.AllLevels && !options.Autoplay)
    {
        return CommandLineExit{2, Refusal("--all-levels goes with --autoplay")};
    }
    if (speed->count() > 0)
    {
        if (!options.Autoplay)
        {
            return CommandLineExit{2, Refusal("--speed goes with --autoplay")};
        }
        if (options.Speed < MinSpeed || options.Speed > MaxSpeed)
        {
            return CommandLineExit{2, Refusal("--speed takes a whole factor from 1 to 20")};
        }
    }
    if (options.Autoplay && options.RunMode == Mode::Headless && frames->count() > 0)
    {
        return CommandLineExit{
            2, Refusal("--headless --autoplay plays until the level ends; --frames does not apply")};
    }
    if (levelOption->count() > 0)
    {
        if (options.AllLevels)
        {
            return CommandLineExit{2, Refusal("--level and --all-levels cannot be used together")};
        }
        if (options.RunMode != Mode::Screenshot && options.RunMode != Mode::Headless && !options.Autoplay)
        {
            return CommandLineExit{2, Refusal("--level goes with --screenshot, --headless or --autoplay")};
        }
        if (!IsPlainIdentifier(level))
        {
            return CommandLineExit{
                2, Refusal("--level takes a level name such as Level003, not '" + level + "'")};
        }
        options.Level = level;
    }
    if (dataDirOption->count() > 0)
    {
        if (dataDir.empty())
        {
            return CommandLineExit{2, Refusal("--data-dir needs a folder; an empty name is not one")};
        }
        if (options.RunMode == Mode::CheckAssets)
        {
            return CommandLineExit{2,
                                   Refusal("--check-assets reads no saved data; --data-dir does not apply")};
        }
        options.DataDir = dataDir;
    }
    options.AssetsDir = assetsDir;
    return options;
}

} // namespace App
