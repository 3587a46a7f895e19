#include "App/CommandLine.h"

#include <CLI/CLI.hpp>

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

    CLI::App cli{"Latte Line: route the coffee cups to the customers."};
    cli.add_flag(modes[0].Name, modes[0].Set, "Run without a window");
    cli.add_flag(modes[1].Name, modes[1].Set, "Validate every asset the game needs and exit");
    cli.add_flag(modes[2].Name, modes[2].Set,
                 "Print the saved player record as the game would load it, without changing it");
    cli.add_flag(modes[3].Name, modes[3].Set,
                 "Delete every saved preference: the next start is a fresh install");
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
    if (frames->count() > 0 && options.RunMode != Mode::Headless && options.RunMode != Mode::Play)
    {
        return CommandLineExit{2, Refusal(chosen + " runs no frames; --frames does not apply")};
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
