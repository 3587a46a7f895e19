/*
 * Turns the arguments into either a filled Options or an exit code with the text to print. A
 * CommandLine declares modes, options and rules to CLI11 in that order, because the rules need the
 * option pointers the first two steps store. CLI11 then writes parsed values into Options or into
 * string members, and throws at a broken rule, which Rules turns back into a message written here.
 * A parse that succeeds goes on to Finish, which refuses the remaining bad combinations and copies
 * the strings across.
 */
#include "App/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

namespace App
{

namespace
{

// A mode and the option that selects it. Flag stays null until DeclareModes runs. Set only gives
// add_flag somewhere to write: Finish goes by Flag->count(), which also works for --screenshot, an
// option with a value.
struct ModeFlag
{
    const char* Name;
    Mode Selects;
    bool Set = false;
    CLI::Option* Flag = nullptr;
};

std::string Refusal(const std::string& text)
{
    return "latte-line: " + text + " (see --help)";
}

// A level name must be usable as an asset path's last part: letters, then letters, digits or '_'.
bool IsPlainIdentifier(const std::string& name)
{
    // The empty test comes first because front() needs a character. The casts matter because
    // isalpha and isalnum are undefined for a negative char. Level003 passes; 3Level, a/b and a
    // name of 65 characters do not.
    if (name.empty() || name.size() > 64 || !std::isalpha(static_cast<unsigned char>(name.front())))
    {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; });
}

// The refusal text for --at spells out 3600 by hand, so change both together.
constexpr float MaxScreenshotSeconds = 3600.0f;

// The rules between options, declared to CLI11 (which enforces them) together with the line
// a user reads when one is broken. CLI11 says which kind of rule failed; the options given
// say which rule of that kind it was.
class Rules
{
public:
    // CLI11 makes an exclusion hold both ways, so one call covers a pair whichever option comes
    // first.
    void Excludes(CLI::Option* option, CLI::Option* other, std::string message)
    {
        option->excludes(other);
        _excludes.push_back({option, other, std::move(message)});
    }
    // One direction only: `option` requires `other`, not the reverse. A mutual need, as between
    // --at and --screenshot, takes two calls.
    void Needs(CLI::Option* option, CLI::Option* other, std::string message)
    {
        option->needs(other);
        _needs.push_back({option, other, std::move(message)});
    }
    // `check`, refusing a value with `message` (where "{}" names the value) instead of the
    // validator's own words.
    void Check(CLI::Option* option, const CLI::Validator& check, std::string message)
    {
        // The lambda keeps `this`, so the Rules object must stay at its address for as long as the
        // option can be parsed. `check` and `message` are copied in, so the caller's may go.
        option->check(CLI::Validator(
            [this, check, message](std::string& value)
            {
                // A CLI11 validator answers with an empty string when it accepts the value. The
                // error is still returned below, so that CLI11 raises its ValidationError; its
                // wording is replaced later by Explain.
                std::string error = check(value);
                if (!error.empty())
                {
                    _refusedValue = message;
                    if (const auto named = _refusedValue.find("{}"); named != std::string::npos)
                    {
                        // Only the first "{}" is filled: for 3x the --level message ends in "not
                        // '3x'".
                        _refusedValue.replace(named, 2, value);
                    }
                }
                return error;
            },
            check.get_description()));
    }

    // The refusal for a rule CLI11 found broken, or empty when the error is none of these rules.
    std::string Explain(const CLI::ParseError& error) const
    {
        if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr)
        {
            // Still empty when the failing validator was not added through Check, as with --frames
            // and --assets; Parse then prints CLI11's own message.
            return _refusedValue;
        }
        const bool excludes = dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr;
        const bool needs = dynamic_cast<const CLI::RequiresError*>(&error) != nullptr;
        for (const Rule& rule : excludes ? _excludes : needs ? _needs : std::vector<Rule>{})
        {
            // An exclusion is broken when both options were given, a need when the first was given
            // and the second was not. With --screenshot a.png alone, a RequiresError selects
            // _needs, the counts are 1 and 0, and false == false picks the message about --at. If
            // several rules are broken, the one declared first is reported.
            if (rule.Option->count() > 0 && (rule.Other->count() > 0) == excludes)
            {
                return rule.Message;
            }
        }
        return {};
    }

private:
    struct Rule
    {
        CLI::Option* Option;
        CLI::Option* Other;
        std::string Message;
    };
    std::vector<Rule> _excludes;
    std::vector<Rule> _needs;
    std::string _refusedValue;
};

// Adapts a yes-or-no test to CLI11's convention of an empty string for yes. Any text would do for
// no, since the validators built here are all attached through Rules::Check, which supplies the
// message.
CLI::Validator Satisfies(std::function<bool(const std::string&)> accepts, std::string description)
{
    return CLI::Validator([accepts](std::string& value)
                          { return accepts(value) ? std::string() : "not accepted: " + value; },
                          std::move(description));
}

const CLI::Validator NonEmpty =
    Satisfies([](const std::string& value) { return !value.empty(); }, "NONEMPTY");
const CLI::Validator Finite = Satisfies(
    [](const std::string& value)
    {
        try
        {
            // stod reads "nan" and "inf" as numbers, and a NaN compares false with both ends of a
            // range, so a range test alone could let it through. Text with no number, or one too
            // large such as 1e999, throws and counts as not finite.
            return std::isfinite(std::stod(value));
        }
        catch (const std::exception&)
        {
            return false;
        }
    },
    "FINITE");

// The executable's options, each bound to where its value goes, and the rules between them.
class CommandLine
{
public:
    // CLI11 keeps the addresses of the bound members and of `options`, so both must outlive the
    // parse.
    explicit CommandLine(Options& options) : _options(options)
    {
        DeclareModes();
        DeclareOptions();
        DeclareRules();
    }

    std::variant<Options, CommandLineExit> Parse(int argc, const char* const* argv)
    {
        try
        {
            _cli.parse(argc, argv);
        }
        catch (const CLI::ParseError& error)
        {
            if (const std::string refusal = _rules.Explain(error); !refusal.empty())
            {
                return CommandLineExit{2, Refusal(refusal)};
            }
            std::ostringstream out;
            std::ostringstream err;
            // Help and version are successes; every other parse error is a usage error.
            const int code = _cli.exit(error, out, err) == 0 ? 0 : 2;
            // CLI11 writes help to the first stream and errors to the second; joining them gives
            // the right text in either case.
            return CommandLineExit{code, out.str() + err.str()};
        }
        return Finish();
    }

private:
    void DeclareModes()
    {
        // Takes a file name, so it is an option bound to a string, unlike the four flags after it,
        // which use the name and Set from the table.
        _modes[0].Flag = _cli.add_option(
            "--screenshot", _screenshotFile,
            "Render the moment --at SECONDS of game time to this PNG file (no display needed)");
        _modes[1].Flag = _cli.add_flag(_modes[1].Name, _modes[1].Set, "Run without a window");
        _modes[2].Flag =
            _cli.add_flag(_modes[2].Name, _modes[2].Set, "Validate every asset the game needs and exit");
        _modes[3].Flag =
            _cli.add_flag(_modes[3].Name, _modes[3].Set,
                          "Print the saved player record as the game would load it, without changing it");
        _modes[4].Flag = _cli.add_flag(_modes[4].Name, _modes[4].Set,
                                       "Delete every saved preference: the next start is a fresh install");
    }

    void DeclareOptions()
    {
        _at = _cli.add_option("--at", _options.AtSeconds, "Seconds of game time to run before --screenshot");
        _inWindow = _cli.add_flag(
            "--in-window", _options.InWindow,
            "With --screenshot: draw the moment in a window, by the device the window picks, and write "
            "what it shows (needs a display)");
        // Bound to a plain string, not to Options, so that Finish can leave Options.Level
        // untouched when the option is absent. --data-dir works the same way.
        _level = _cli.add_option("--level", _levelName, "Level to play, such as Level003");
        _autoplay =
            _cli.add_flag("--autoplay", _options.Autoplay,
                          "Let the built-in player play (with --headless, or watch it in the window)");
        _allLevels =
            _cli.add_flag("--all-levels", _options.AllLevels,
                          "With --autoplay: play every level of the catalogue in order, from the first");
        _play =
            _cli.add_flag("--play", _options.PlayLevels,
                          "With --check-assets: also play every catalogued level with the built-in player");
        _speed = _cli.add_option("--speed", _options.Speed,
                                 "With --autoplay: run game time N times as fast (1 to 20)");
        _cli.add_option("--seed", _options.Seed,
                        "Seed of the game's random choices, to replay a run exactly");
        // check() returns the option itself, so _frames still receives the pointer.
        _frames = _cli.add_option("--frames", _options.Frames, "Frames to run headless before exiting")
                      ->check(CLI::NonNegativeNumber);
        _cli.add_option("--assets", _assetsDir, "Folder of the game's content")
            ->check(CLI::ExistingDirectory);
        _dataDir = _cli.add_option("--data-dir", _dataDirName, "Folder for saved progress and logs");
    }

    void DeclareRules()
    {
        CLI::Option* screenshot = _modes[0].Flag;
        for (std::size_t i = 0; i < _modes.size(); ++i)
        {
            // Starting at i + 1 visits each pair once and never sets a mode against itself: five
            // modes give ten rules.
            for (std::size_t j = i + 1; j < _modes.size(); ++j)
            {
                _rules.Excludes(_modes[i].Flag, _modes[j].Flag,
                                std::string(_modes[i].Name) + " and " + _modes[j].Name +
                                    " cannot be used together");
            }
        }
        _rules.Check(screenshot, NonEmpty, "--screenshot needs a file name; an empty name is not one");
        _rules.Needs(screenshot, _at, "--screenshot needs --at SECONDS: the moment to picture");
        _rules.Needs(_at, screenshot, "--at goes with --screenshot");
        _rules.Needs(_inWindow, screenshot, "--in-window goes with --screenshot");
        // Both validators must accept, and one message serves for either failure.
        _rules.Check(_at, Finite & CLI::Range(0.0f, MaxScreenshotSeconds),
                     "--at takes seconds from 0 to 3600");
        _rules.Excludes(_frames, screenshot,
                        "--screenshot runs to the moment --at names; --frames does not apply");
        // The modes that play no frames.
        for (std::size_t i = 2; i < _modes.size(); ++i)
        {
            _rules.Excludes(_frames, _modes[i].Flag,
                            std::string(_modes[i].Name) + " runs no frames; --frames does not apply");
            _rules.Excludes(_autoplay, _modes[i].Flag,
                            std::string("--autoplay plays the game; it does not go with ") + _modes[i].Name);
        }
        _rules.Excludes(_autoplay, screenshot, "--autoplay plays the game; it does not go with --screenshot");
        _rules.Needs(_allLevels, _autoplay, "--all-levels goes with --autoplay");
        _rules.Needs(_play, _modes[2].Flag, "--play goes with --check-assets");
        _rules.Needs(_speed, _autoplay, "--speed goes with --autoplay");
        // The text here and the help for --speed both write out 1 to 20, so they must be kept in
        // step with MinSpeed and MaxSpeed.
        _rules.Check(_speed, CLI::Range(MinSpeed, MaxSpeed), "--speed takes a whole factor from 1 to 20");
        _rules.Excludes(_level, _allLevels, "--level and --all-levels cannot be used together");
        _rules.Check(_level, Satisfies(IsPlainIdentifier, "LEVEL"),
                     "--level takes a level name such as Level003, not '{}'");
        _rules.Check(_dataDir, NonEmpty, "--data-dir needs a folder; an empty name is not one");
        _rules.Excludes(_dataDir, _modes[2].Flag,
                        "--check-assets reads no saved data; --data-dir does not apply");
    }

    // What CLI11 cannot say (an option that goes with any one of several others, a pair that
    // conflicts in one mode only), then the options as parsed.
    std::variant<Options, CommandLineExit> Finish()
    {
        for (const ModeFlag& mode : _modes)
        {
            // The exclusions leave at most one mode with a count above zero; with none given,
            // RunMode keeps its default.
            _options.RunMode = mode.Flag->count() > 0 ? mode.Selects : _options.RunMode;
        }
        _options.FramesGiven = _frames->count() > 0;
        // Not a plain exclusion, because --autoplay with --frames is refused only under
        // --headless.
        if (_options.Autoplay && _options.RunMode == Mode::Headless && _options.FramesGiven)
        {
            return CommandLineExit{
                2, Refusal("--headless --autoplay plays until the level ends; --frames does not apply")};
        }
        // So --level Level003 alone is refused, while adding --autoplay makes it valid without any
        // mode flag.
        if (_level->count() > 0 && _options.RunMode != Mode::Screenshot &&
            _options.RunMode != Mode::Headless && !_options.Autoplay)
        {
            return CommandLineExit{2, Refusal("--level goes with --screenshot, --headless or --autoplay")};
        }
        _options.ScreenshotFile = _screenshotFile;
        if (_level->count() > 0)
        {
            _options.Level = _levelName;
        }
        if (_dataDir->count() > 0)
        {
            _options.DataDir = _dataDirName;
        }
        // Copied even when --assets was not given, in which case it is empty.
        _options.AssetsDir = _assetsDir;
        return _options;
    }

    Options& _options;
    CLI::App _cli{"Latte Line: route the coffee cups to the customers."};
    // DeclareModes and DeclareRules address these entries by index, so a reordering or insertion
    // must be carried through both.
    std::array<ModeFlag, 5> _modes{{
        {"--screenshot", Mode::Screenshot},
        {"--headless", Mode::Headless},
        {"--check-assets", Mode::CheckAssets},
        {"--dump-save", Mode::DumpSave},
        {"--reset-preferences", Mode::ResetPreferences},
    }};
    Rules _rules;
    std::string _assetsDir;
    std::string _dataDirName;
    std::string _screenshotFile;
    std::string _levelName;
    // These options belong to _cli. The pointers are kept for declaring rules and for count(),
    // which tells an option that was given from one left at its default; --seed and --assets need
    // neither.
    CLI::Option* _at = nullptr;
    CLI::Option* _inWindow = nullptr;
    CLI::Option* _level = nullptr;
    CLI::Option* _autoplay = nullptr;
    CLI::Option* _allLevels = nullptr;
    CLI::Option* _play = nullptr;
    CLI::Option* _speed = nullptr;
    CLI::Option* _frames = nullptr;
    CLI::Option* _dataDir = nullptr;
};

} // namespace

std::variant<Options, CommandLineExit> ParseCommandLine(int argc, const char* const* argv)
{
    Options options;
    // The result is returned by value, so nothing in it depends on the local Options or the
    // temporary parser.
    return CommandLine(options).Parse(argc, argv);
}

} // namespace App
