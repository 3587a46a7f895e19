#include "App/Options.h"

namespace App
{

std::filesystem::path AssetsRoot(const Options& options)
{
    return options.AssetsDir.empty() ? std::filesystem::path(LATTE_DEFAULT_ASSETS) : options.AssetsDir;
}

} // namespace App
