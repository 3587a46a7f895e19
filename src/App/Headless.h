// The executable's modes, apart from argument parsing, so tests can call them.
#pragma once

#include <filesystem>
#include <string>

namespace App
{

struct Options
{
    bool Headless = false;
    int Frames = 300;
    std::string AssetsDir;
    std::string DataDir;
    bool CheckAssets = false;
    bool DumpSave = false;
    bool ResetPreferences = false;
};

// Log lines go to standard error, so that standard output carries only results.
void UseStandardErrorForLog();
// Runs the mode the options select; returns the process exit code.
int Run(const Options& options);
// The data dir: --data-dir, else $XDG_DATA_HOME/latte-line, else ~/.local/share/latte-line.
std::filesystem::path ResolveDataDir(const std::string& requested);

} // namespace App
