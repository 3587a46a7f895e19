#include "Engine/Platform/BrowserPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's side lives in the page script (web/page-hooks.js): each hook is optional, so a
// page without it runs the game as it is.
// clang-format off
EM_JS(int, latte_owns_saved_data, (), {
    return Module["latteOwnsSavedData"] === false ? 0 : 1;
});
EM_JS(void, latte_persist_saved_data, (), {
    if (Module["lattePersistSavedData"]) Module["lattePersistSavedData"]();
});
EM_JS(void, latte_report_autoplay, (const char* what, const char* level, const char* line), {
    if (Module["latteAutoplay"]) Module["latteAutoplay"](UTF8ToString(what), UTF8ToString(level), UTF8ToString(line));
});
EM_JS(void, latte_report_exit, (int exitCode), {
    if (Module["latteExit"]) Module["latteExit"](exitCode);
});
// clang-format on
#endif

namespace Engine::Platform
{

bool BrowserPage::OwnsSavedData()
{
#ifdef __EMSCRIPTEN__
    return latte_owns_saved_data() != 0;
#else
    return true;
#endif
}

void BrowserPage::PersistSavedData()
{
#ifdef __EMSCRIPTEN__
    latte_persist_saved_data();
#endif
}

void BrowserPage::ReportAutoplay([[maybe_unused]] const std::string& what,
                                 [[maybe_unused]] const std::string& level,
                                 [[maybe_unused]] const std::string& line)
{
#ifdef __EMSCRIPTEN__
    latte_report_autoplay(what.c_str(), level.c_str(), line.c_str());
#endif
}

void BrowserPage::ReportExit([[maybe_unused]] int exitCode)
{
#ifdef __EMSCRIPTEN__
    latte_report_exit(exitCode);
#endif
}

} // namespace Engine::Platform
