#include "App/DataDirectory.h"

#include <cstdlib>

namespace App
{

namespace fs = std::filesystem;

fs::path ResolveDataDir(const std::optional<fs::path>& requested)
{
    if (requested.has_value())
    {
        return *requested;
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

} // namespace App
