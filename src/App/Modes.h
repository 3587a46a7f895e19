// The executable's modes, one source file each. Each returns the process exit code
// and reports its own failures; main() only parses the command line and picks one.
#pragma once

#include "App/Options.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine
{
class Application;
}

namespace App
{

class GameSession;

int RunCheckAssets(const Options& options);
int RunDumpSave(const Options& options);
int RunResetPreferences(const Options& options);
int RunHeadless(const Options& options);
int RunPlay(const Options& options);
int RunScreenshot(const Options& options);
// --headless --autoplay, and the window's answer when there is no display.
int RunAutoplay(const Options& options);

// Both headless runs open the same way: the --level choice applied and the saved record
// found usable. Gives the exit code to stop with, or nothing when the run may play.
std::optional<int> StartHeadlessRun(const Options& options, GameSession& session);
// False, with the reason on standard error, once the run's progress can no longer be kept.
bool ProgressKept();

// The built-in player plays `level` headless at full speed on a throwaway record, as
// --headless --autoplay --level would, quietly: nothing when it is won, else how it ended.
std::optional<std::string> PlayLevelToTheEnd(const Options& options, const std::string& level);

// True, with the reason on standard error, when the game scene is up and holds no level (the
// selected one was refused or has no template): the run failed, whatever it showed.
bool NoLevelInPlay();

// --speed: game time runs options.Speed times as fast, with as many physics steps per frame
// as that takes.
void ApplyAutoplaySpeed(const Options& options, Engine::Application& application);

// With --level: when the level is in the booted game's catalogue, makes it the player's
// selected level (the game scene loads it) and returns true; otherwise prints why not and
// returns false. With --all-levels: selects the catalogue's first level. Otherwise: true.
bool ApplyLevelOption(const Options& options, Engine::Application& application);
// The booted game's catalogue, by level order.
std::vector<std::string> CatalogueLevels(Engine::Application& application);

} // namespace App
