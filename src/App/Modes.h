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

// Whether the level that --level names is in the booted game's level catalogue (true
// without --level); prints why not.
bool CheckLevelOption(const Options& options, Engine::Application& application);

} // namespace App
