// The executable's modes, one source file each. Each returns the process exit code
// and reports its own failures; main() only parses the command line and picks one.
#pragma once

#include "App/Options.h"

namespace Engine
{
class Application;
}

namespace App
{

int RunCheckAssets(const Options& options);
int RunDumpSave(const Options& options);
int RunResetPreferences(const Options& options);
int RunHeadless(const Options& options);
int RunPlay(const Options& options);
int RunScreenshot(const Options& options);

// With --level: when the level is in the booted game's catalogue, makes it the player's
// selected level (the game scene loads it) and returns true; otherwise prints why not and
// returns false. Without --level: true.
bool ApplyLevelOption(const Options& options, Engine::Application& application);

} // namespace App
