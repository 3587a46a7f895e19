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
    CLI11_PARSE(cli, argc, argv);
    return App::Run(options);
}
