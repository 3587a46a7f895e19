// What the command line asked for, after parsing and validation. One Options value
// drives one run of the executable; each mode reads only the fields it needs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace App
{

enum class Mode
{
    Play,             // no mode flag: the window
    Headless,         // --headless
    CheckAssets,      // --check-assets
    DumpSave,         // --dump-save
    ResetPreferences, // --reset-preferences
    Screenshot,       // --screenshot FILE --at SECONDS
};

struct Options
{
    Mode RunMode = Mode::Play;
    int Frames = 300;
    bool FramesGiven = false; // --frames was on the command line
    std::filesystem::path AssetsDir;
    // Unset: the default data dir (see DataDirectory.h). Never empty when set.
    std::optional<std::filesystem::path> DataDir;
    // --screenshot: the PNG to write, and the moment of game time to picture.
    std::filesystem::path ScreenshotFile;
    float AtSeconds = 0.0f;
    // --in-window: the moment is drawn in a window by the device the window picks, and what the
    // window shows is written (needs a display).
    bool InWindow = false;
    // --level: a plain identifier ("Level003"), checked against the level catalogue when the game boots.
    std::optional<std::string> Level;
    // --autoplay: the built-in player taps the buttons, headless or in the window.
    bool Autoplay = false;
    // --all-levels: the built-in player plays the whole catalogue, first level to last.
    bool AllLevels = false;
    // --check-assets --play: after the check, the built-in player plays every catalogued level.
    bool PlayLevels = false;
    // --speed: game seconds per real second (headless: per 1/60 s frame), MinSpeed to MaxSpeed.
    int Speed = 1;
    // --seed: the shared random generator's seed; unset, one is drawn at start and reported.
    std::optional<std::uint32_t> Seed;
};

inline constexpr int MinSpeed = 1;
inline constexpr int MaxSpeed = 20;

// The content folder the options name, or the checkout's assets folder.
std::filesystem::path AssetsRoot(const Options& options);

} // namespace App
