// Runs the game's executable as a user would and collects what it printed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing
{

struct CommandResult
{
    int ExitCode = -1;
    std::string Output;      // standard output
    std::string ErrorOutput; // standard error
};

// Runs a shell command line and collects its standard output and exit code (-1 when it could
// not be started or did not exit).
inline CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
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

// `arguments` are passed through the shell; quote paths that may hold spaces.
inline CommandResult RunGame(const std::string& arguments)
{
    static int runs = 0;
    const std::filesystem::path errors =
        std::filesystem::temp_directory_path() /
        ("latte-line-stderr-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    CommandResult result =
        RunCommand(std::string(LATTE_GAME_BINARY) + " " + arguments + " 2>" + errors.string());
    std::ifstream stream(errors);
    std::stringstream text;
    text << stream.rdbuf();
    result.ErrorOutput = text.str();
    std::error_code ignored;
    std::filesystem::remove(errors, ignored);
    return result;
}

} // namespace Testing
