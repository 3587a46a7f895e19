// Runs a program (the executable the build made, LATTE_EXECUTABLE, or the benchmark itself) as a
// child process and waits for it, for benchmarks that measure a real process end to end. The
// result owns its copy of the child's standard output; standard error is thrown away.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace Bench
{

struct ChildRun
{
    bool Succeeded = false; // started, and exited with status 0
    double Seconds = 0.0;   // from just before the launch to just after the exit was seen
    std::string Output;     // standard output and error, when asked for
};

inline ChildRun RunProgram(std::string program, const std::vector<std::string>& arguments, bool keepOutput)
{
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv{program.data()};
    for (std::string& argument : copies)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int output[2] = {-1, -1};
    if (keepOutput && pipe(output) != 0)
    {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput)
    {
        // Standard error too: the game logs there what is not a result (a level's wall time).
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_adddup2(&actions, output[1], 2);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        posix_spawn_file_actions_addclose(&actions, output[1]);
    }
    else
    {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }

    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    if (keepOutput)
    {
        close(output[1]);
        char buffer[4096];
        for (ssize_t got = 0; spawned == 0 && (got = read(output[0], buffer, sizeof buffer)) > 0;)
        {
            run.Output.append(buffer, static_cast<std::size_t>(got));
        }
        close(output[0]);
    }
    int status = 0;
    if (spawned == 0)
    {
        waitpid(child, &status, 0);
    }
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    run.Succeeded = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

inline ChildRun RunExecutable(const std::vector<std::string>& arguments, bool keepOutput)
{
    return RunProgram(LATTE_EXECUTABLE, arguments, keepOutput);
}

} // namespace Bench
