// latte-line: the game's one executable. Plays in a window, runs headless for
// tests and autoplay, and validates content with --check-assets.
#include "App/Headless.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv)
{
    App::Options options;
    CLI::App cli{"Latte Line: route the coffee cups to the customers."};
    cli.add_flag("--headless", options.Headless, "Run without a window");
    cli.add_option("--frames", options.Frames, "Frames to run headless before exiting")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--assets", options.AssetsDir, "Folder of the game's content")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", options.DataDir, "Folder for saved progress and logs");
    cli.add_flag("--check-assets", options.CheckAssets, "Validate every asset and exit");
    cli.add_flag("--dump-save", options.DumpSave,
                 "Print the saved player record as the game would load it, without changing it");
    cli.add_flag("--reset-preferences", options.ResetPreferences,
                 "Delete every saved preference: the next start is a fresh install");
    CLI11_PARSE(cli, argc, argv);
    App::UseStandardErrorForLog();
    return App::Run(options);
}
