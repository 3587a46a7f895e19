// Parses and validates the executable's arguments. Everything a user can get wrong on
// the command line is refused here with one clear line, before any mode touches a file.
#pragma once

#include "App/Options.h"

#include <string>
#include <variant>

namespace App
{

// The exit code and text to print when parsing ends the run (help, or an error).
struct CommandLineExit
{
    int ExitCode = 0;
    std::string Message;
};

std::variant<Options, CommandLineExit> ParseCommandLine(int argc, const char* const* argv);

} // namespace App
