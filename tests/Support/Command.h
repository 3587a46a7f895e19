// Runs the game's executable as a user would and collects what it printed.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace Testing
{

struct CommandResult
{
    int ExitCode = -1;
    std::string Output; // standard output only
};

// `arguments` are passed through the shell; quote paths that may hold spaces.
inline CommandResult RunGame(const std::string& arguments)
{
    CommandResult result;
    const std::string command = std::string(LATTE_GAME_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return result;
    }
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
    {
        result.Output += buffer;
    }
    const int status = pclose(pipe);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace Testing
