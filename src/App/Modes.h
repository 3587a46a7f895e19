// The executable's modes, one source file each. Each returns the process exit code
// and reports its own failures; main() only parses the command line and picks one.
#pragma once

#include "App/Options.h"

namespace App
{

int RunCheckAssets(const Options& options);
int RunDumpSave(const Options& options);
int RunResetPreferences(const Options& options);
int RunHeadless(const Options& options);
int RunPlay(const Options& options);

} // namespace App
