// Where saved progress and logs live: --data-dir, else $XDG_DATA_HOME/latte-line,
// else ~/.local/share/latte-line.
#pragma once

#include <filesystem>
#include <optional>

namespace App
{

std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& requested);

} // namespace App
