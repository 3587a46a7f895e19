// No mode flag: play in a window. The window is not part of this build yet, so the game
// says so and runs headless.
#include "App/Modes.h"

#include <iostream>

namespace App
{

int RunPlay(const Options& options)
{
    std::cout << "latte-line: the window is not part of this build yet; running headless\n";
    return RunHeadless(options);
}

} // namespace App
