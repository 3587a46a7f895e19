// Runs a piece of a test in a child process that sees a small tmpfs mounted over
// a folder, in a mount namespace of its own: a full disk or a read-only file
// system without touching the machine's mounts. Needs the right to create mount
// namespaces (root, or unprivileged user namespaces); tests skip without it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing
{

struct SmallDiskResult
{
    bool Supported = false;
    int ExitCode = -1;
    std::string Report; // what the child wrote through `report`
};

// In the child: mounts a tmpfs of `kilobytes` over `folder`, then runs `body`, whose
// return value is the child's exit code. `report` sends text back to the parent.
// `body` may call RemountReadOnly(folder).
inline SmallDiskResult
RunOnSmallDisk(const std::string& folder, int kilobytes,
               const std::function<int(const std::function<void(const std::string&)>& report)>& body)
{
    SmallDiskResult result;
    int channel[2];
    if (pipe(channel) != 0)
    {
        return result;
    }
    const pid_t child = fork();
    if (child < 0)
    {
        return result;
    }
    if (child == 0)
    {
        close(channel[0]);
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(kilobytes) + "k").c_str()) !=
                0)
        {
            _exit(77);
        }
        const auto report = [&](const std::string& text)
        {
            const std::string line = text + "\n";
            (void)!write(channel[1], line.data(), line.size());
        };
        _exit(body(report));
    }
    close(channel[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(channel[0], buffer, sizeof buffer)) > 0)
    {
        result.Report.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Supported = result.ExitCode != 77;
    return result;
}

inline bool RemountReadOnly(const std::string& folder)
{
    return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace Testing
