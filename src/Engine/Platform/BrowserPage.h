// The web page the game runs in, when it runs in a browser: what the page decided before the
// game started (whether this tab owns the saved data) and what the game asks of it (keep the
// saved data, say that a run is over). On the desktop there is no page: the queries
// answer as a desktop does and the requests do nothing.
#pragma once

#include <string>

namespace Engine::Platform
{

class BrowserPage
{
public:
    // True in the web build.
    static constexpr bool InBrowser()
    {
#ifdef __EMSCRIPTEN__
        return true;
#else
        return false;
#endif
    }

    // Where the page keeps the saved data (a folder on the browser's persistent storage).
    static constexpr const char* DataDir = "/data";
    // The game's content as the page packs it.
    static constexpr const char* AssetsDir = "/assets";

    // Whether this tab owns the saved data: false when the game is already open in another
    // tab or window of this browser. Always true on the desktop.
    static bool OwnsSavedData();
    // Starts copying the saved data to the browser's persistent storage. Called after every
    // committed save; copies already under way are followed by one more, never dropped.
    static void PersistSavedData();
    // Tells the page what the built-in player did: "started", "won" or "lost" a level, with
    // the line it logged. A win is saved by the time the next level has started.
    static void ReportAutoplay(const std::string& what, const std::string& level, const std::string& line);
    // Tells the page that the game's main function returned (a run without a window).
    static void ReportExit(int exitCode);
};

} // namespace Engine::Platform
