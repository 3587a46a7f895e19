// Where saved progress and logs live: --data-dir, else $XDG_DATA_HOME/latte-line,
// else ~/.local/share/latte-line. One running game owns a data dir at a time,
// through DataDirectoryLock.
#pragma once

#include <filesystem>
#include <optional>

namespace App
{

std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& requested);

// Resolves the data dir and creates it. std::runtime_error with one clear line when
// the name is taken by something that is not a folder or it cannot be created.
std::filesystem::path PrepareDataDir(const std::optional<std::filesystem::path>& requested);

// An advisory lock (flock) on LockFile inside the data dir, held for the value's
// life by every mode that writes the store. The kernel releases it when the
// process ends, however it ends, so a crash never leaves the folder locked.
class DataDirectoryLock
{
public:
    static constexpr const char* LockFile = "latte-line.lock";
    static constexpr const char* HeldElsewhere = "another Latte Line is running with this data folder";
    // In a browser: another tab owns the saved data. This tab may play, but saves nothing.
    static constexpr const char* OpenInAnotherTab = "the game is open in another tab or window";

    // std::runtime_error with OpenInAnotherTab when the page does not own the saved data.
    // DataDirectoryHeld (its text starting with HeldElsewhere) when another process holds
    // the lock; the lock is not waited for. std::runtime_error when the lock file fails.
    explicit DataDirectoryLock(const std::filesystem::path& dataDir);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

private:
    int _descriptor = -1;
};

} // namespace App
