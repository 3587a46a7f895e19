#include "App/DataDirectory.h"

#include "App/DataDirectoryHeld.h"

#include "Engine/Platform/BrowserPage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace App
{

namespace fs = std::filesystem;

fs::path ResolveDataDir(const std::optional<fs::path>& requested)
{
    if (requested.has_value())
    {
        return *requested;
    }
    if (Engine::Platform::BrowserPage::InBrowser())
    {
        return Engine::Platform::BrowserPage::DataDir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    {
        return fs::path(xdg) / "latte-line";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    {
        return fs::path(home) / ".local" / "share" / "latte-line";
    }
    return fs::current_path() / "latte-line-data";
}

fs::path PrepareDataDir(const std::optional<fs::path>& requested)
{
    const fs::path dataDir = ResolveDataDir(requested);
    std::error_code error;
    const fs::file_status status = fs::status(dataDir, error);
    if (fs::exists(status) && !fs::is_directory(status))
    {
        throw std::runtime_error("the data folder '" + dataDir.string() + "' is not a folder");
    }
    fs::create_directories(dataDir, error);
    if (error)
    {
        throw std::runtime_error("the data folder '" + dataDir.string() +
                                 "' cannot be created: " + error.message());
    }
    return dataDir;
}

DataDirectoryLock::DataDirectoryLock(const fs::path& dataDir)
{
    // In a browser the page holds the lock (one tab of the game at a time) before the game starts.
    if (!Engine::Platform::BrowserPage::OwnsSavedData())
    {
        throw std::runtime_error(OpenInAnotherTab);
    }
    const fs::path path = dataDir / LockFile;
    // Close-on-exec: a child that inherited the descriptor would keep the lock after we die.
    _descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (_descriptor < 0 && (errno == EROFS || errno == EACCES))
    {
        // flock needs no write access. A folder that cannot be written is then
        // reported by the store, in its own words, rather than as a lock problem.
        _descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (_descriptor < 0)
    {
        throw std::runtime_error("the data folder's lock file '" + path.string() +
                                 "' cannot be opened: " + std::strerror(errno));
    }
    int result = 0;
    while ((result = ::flock(_descriptor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR)
    {
    }
    if (result != 0)
    {
        const int error = errno;
        ::close(_descriptor);
        _descriptor = -1;
        if (error == EWOULDBLOCK)
        {
            throw DataDirectoryHeld(std::string(HeldElsewhere) + " (" + dataDir.string() + ")");
        }
        throw std::runtime_error("the data folder's lock file '" + path.string() +
                                 "' cannot be locked: " + std::strerror(error));
    }
}

DataDirectoryLock::~DataDirectoryLock()
{
    if (_descriptor >= 0)
    {
        // Closing the last descriptor of the open file releases the lock.
        ::close(_descriptor);
    }
}

} // namespace App
