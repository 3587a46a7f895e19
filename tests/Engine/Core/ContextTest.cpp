// The running application as the engine's modules reach it: its services by type, its
// rosters of live objects, its clocks, random stream and layer names, and what a run installs
// into it; and the short list of what stays process-wide in the engine, each with its reason,
// which a scan of src/Engine holds the sources to.
#include "Engine/Core/Context.h"
#include "Engine/Audio/AudioPlayRecorder.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Stopwatch.h"
#include "Engine/Core/Time.h"
#include "Engine/Haptics/Haptics.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{

// Widget carries no data. It serves only as a type key, for a roster that the test fills itself
// and for a service that nobody has provided.
struct Widget
{
};

class ContextTest : public Testing::EngineFixture
{
};

TEST_F(ContextTest, RostersAndClocksBelongToOneApplicationAndGoWithIt)
{
    Widget widget;
    // The roster receives the address of a local variable. That address stays valid while the
    // roster holds it, because the application is reset before the test returns.
    Engine::Context::Current().Roster<Widget>().push_back(&widget);
    EXPECT_EQ(Engine::Context::CurrentRoster<Widget>().size(), 1u);
    // A roster can be used without any set-up, as the line above shows, but asking for a service
    // that was not provided throws.
    EXPECT_THROW(Engine::Context::Current().Service<Widget>(), Engine::InvalidOperationException);
    Engine::Time::SetTimeScale(3.0f);
    Engine::LayerMask::SetLayerName(9, "Zone");
    Run(2);
    EXPECT_EQ(Engine::LayerMask::NameToLayer("Zone"), 9);
    EXPECT_EQ(Engine::Time::FrameCount(), 2);

    // The next application starts with neither the old roster nor the old clocks.
    App.reset();
    // CurrentRoster has to answer even with no application running. It gives an empty roster here
    // and does not throw.
    EXPECT_TRUE(Engine::Context::CurrentRoster<Widget>().empty());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f) << "no application: the start values";
    Engine::Time::SetTimeScale(5.0f);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f) << "nothing to set without an application";
    // The fixture's SetUp is called by hand to start a second application inside the same test.
    // App has already been reset, so the two do not overlap.
    SetUp();
    EXPECT_TRUE(Engine::Context::CurrentRoster<Widget>().empty());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Engine::Time::FrameCount(), 0);
    // An unknown name reads as -1. The name given to layer 9 went with the first application,
    // while "UI" is back at 5 without the test setting it.
    EXPECT_EQ(Engine::LayerMask::NameToLayer("Zone"), -1);
    EXPECT_EQ(Engine::LayerMask::NameToLayer("UI"), 5);
}

// Each call moves the current application's stream on by count values. Two calls give the same
// numbers only if the stream is started again between them.
std::vector<float> Draws(int count)
{
    std::vector<float> draws;
    for (int i = 0; i < count; ++i)
    {
        draws.push_back(Engine::Random::Value());
    }
    return draws;
}

TEST_F(ContextTest, EachApplicationHasItsOwnRandomStreamWhichItsSeedReplays)
{
    // The application is built here and not through SetUp, because the seed must be in the
    // settings at construction. The reset comes first for a reason: the assignment alone would
    // construct the new application while the old one still existed, and only then destroy the old
    // one.
    const auto seeded = [this](std::uint32_t seed)
    {
        App.reset();
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = AssetsRoot();
        settings.RunStartupHooks = false;
        settings.Seed = seed;
        App = std::make_unique<Engine::Application>(settings);
    };
    seeded(7);
    const std::vector<float> first = Draws(6);
    Engine::Random::InitState(99); // the next application's seed decides, whatever this one drew
    seeded(7);
    // The comparison is exact, not approximate: the same seed must give the same six values in the
    // same order.
    EXPECT_EQ(Draws(6), first);
    seeded(8);
    // One differing value among the six is enough to make the vectors unequal.
    EXPECT_NE(Draws(6), first);

    App.reset();
    EXPECT_THROW(Engine::Random::Value(), Engine::InvalidOperationException) << "no application, no stream";
}

// The time that FakeClock reports, in nanoseconds, so 1'000'000 is one millisecond. It moves only
// when the test assigns to it.
std::int64_t fakeNanoseconds = 0;
std::int64_t FakeClock()
{
    return fakeNanoseconds;
}

TEST_F(ContextTest, StopwatchesReadTheApplicationsClockAndAReplacementGoesWithIt)
{
    // 3,600 seconds times 1,000,000,000 nanoseconds.
    constexpr std::int64_t Hour = 3'600'000'000'000;
    Engine::Stopwatch::SetClock(&FakeClock);
    Engine::Stopwatch held;
    fakeNanoseconds = 1'000'000;
    // Start is called when the fake clock shows 1 ms, and the elapsed time is read at 3.5 ms while
    // the stopwatch still runs, which gives 2.5. Counting from construction, when the clock stood
    // at 0, would give 3.5.
    held.Start();
    fakeNanoseconds = 3'500'000;
    EXPECT_DOUBLE_EQ(held.ElapsedMilliseconds(), 2.5);

    // The next application reads the steady clock: the fake one's hour does not show.
    App.reset();
    SetUp();
    Engine::Stopwatch next;
    next.Start();
    // The fake clock jumps an hour between Start and Stop. A stopwatch still reading it would
    // report 3,600,000 ms, whereas the steady clock shows only the time that passes between the
    // two calls.
    fakeNanoseconds += Hour;
    next.Stop();
    EXPECT_LT(next.ElapsedMilliseconds(), static_cast<double>(Hour) / 1e6);
}

TEST_F(ContextTest, RecordersAndDevicesARunInstallsGoWithItsApplication)
{
    // Constructing the recorder and the device is all it takes to install them in the running
    // application. Both are locals that outlive it, so their records can still be read after the
    // reset.
    Engine::Audio::AudioPlayRecorder recorder;
    Engine::Haptics::RecordingHapticDevice device;
    // The play is reported directly with a null source, so this test needs neither a clip nor an
    // audio source.
    Engine::Audio::AudioPlayRecorder::Notify({nullptr, "Tap"});
    Engine::Haptics::Haptics::Play(Engine::Haptics::HapticPreset::LightImpact);
    EXPECT_EQ(recorder.Records().size(), 1u);
    EXPECT_EQ(device.Played().size(), 1u);

    App.reset();
    // With no application there is nothing to install into, so construction itself throws.
    EXPECT_THROW(Engine::Audio::AudioPlayRecorder{}, Engine::InvalidOperationException);
    EXPECT_THROW(Engine::Haptics::RecordingHapticDevice{}, Engine::InvalidOperationException);
    SetUp();
    Engine::Audio::AudioPlayRecorder::Notify({nullptr, "Tap"});
    EXPECT_NE(&Engine::Haptics::Haptics::Current(), &device);
    EXPECT_EQ(recorder.Records().size(), 1u) << "the old application's recorder hears nothing of the new one";

    // Installed again, the same device serves the new application.
    Engine::Haptics::Haptics::Install(device);
    Engine::Haptics::Haptics::Play(Engine::Haptics::HapticPreset::HeavyImpact);
    // The device keeps its list across applications: one play from the first and one from the
    // second make two.
    EXPECT_EQ(device.Played().size(), 2u);
}

// What stays process-wide in the engine, and why. Everything else an engine module keeps
// belongs to the running application (its Context) or to the world or scene it serves.
struct ProcessWide
{
    // Written with forward slashes, since it is compared as text with the relative path that the
    // scan builds.
    const char* File; // under src/Engine
    // The bare variable name, exactly as MutableStaticsIn extracts it, without type or scope.
    const char* Name;
    // For the reader of the table; the test uses only File and Name.
    const char* Why;
};

// The order of entries does not matter, as the test copies them into a set of "File:Name" keys.
// The comparison runs from the sources to this table, so an entry has to be taken out by hand when
// its variable goes.
const std::vector<ProcessWide> Named = {
    {"Core/Context.h", "_current", "the one running application everything else hangs off"},
    {"Core/Context.cpp", "hooks", "teardown hooks, registered by static initialisers"},
    {"Runtime/Application.cpp", "hooks", "start-up hooks, registered by static initialisers"},
    {"Assets/ComponentRegistry.cpp", "registry", "component types, registered by static initialisers"},
    {"Assets/AssetDatabase.cpp", "checks", "content checks, registered by static initialisers"},
    {"Debug/DebugOptions.cpp", "commands", "debug commands, registered by static initialisers"},
    {"Tween/TweenManager.cpp", "serial", "tells managers apart, so an old tween id never names a new tween"},
    {"Core/Object.cpp", "hierarchySerial",
     "changes of any application's hierarchy, so a walk kept across them never reads a changed tree"},
    {"Render/ShapeRenderer.cpp", "meshSerials",
     "mesh build serials unique across the process, so a world pass never takes one mesh for another"},
    {"Audio/AudioClip.cpp", "nextClipId", "clip ids unique across the process (clips outlive applications)"},
    {"Audio/AudioClipLibrary.cpp", "entries",
     "clip makers registered by static initialisers, and the immutable clips they made, shared by every "
     "application"},
    {"Audio/Backend/OpenAlDevice.cpp", "state", "OpenAL's device and context are process-wide"},
    {"Haptics/Backend/SdlRumbleDevice.cpp", "device", "SDL's game controllers are process-wide"},
    {"Haptics/Backend/VibrationDevice.cpp", "device",
     "the page's one vibrator; the device itself holds nothing"},
    {"UI/Backend/TextRasterizer.cpp", "cache", "SDL_ttf's fonts are process-wide"},
    {"UI/SpriteLibrary.cpp", "library",
     "immutable sprite art, drawn once and the same for every application"},
};

// A static or namespace-scope variable that is not const: a function-local or member
// `static T name...`, or a `T name = ...;` at the start of a line of a source.
std::vector<std::string> MutableStaticsIn(const std::filesystem::path& file)
{
    // The two-word forms come first so that "inline" is consumed with "static". For "static inline
    // constexpr int X = 1;" the captured rest then begins with "constexpr " and is recognised as a
    // constant.
    static const std::regex declaredStatic(R"(^\s*(?:static\s+inline|inline\s+static|static)\s+(.*)$)");
    // Anchored at the end, so it picks the last identifier of a declaration and leaves the type in
    // front of it alone.
    static const std::regex lastName(R"(([A-Za-z_]\w*)\s*$)");
    static const std::regex global(
        R"(^(?!static|constexpr|const|using|namespace|template|typedef|enum|struct|class|extern|inline)[A-Za-z_][\w:<>, ]*[\s*&]([a-z_]\w*)\s*(?:=[^=]|;|\{))");
    std::vector<std::string> names;
    std::ifstream in(file);
    std::string line;
    // Headers are searched only for declarations marked static; the pattern for unindented globals
    // applies to .cpp files.
    const bool source = file.extension() == ".cpp";
    while (std::getline(in, line))
    {
        std::smatch match;
        if (std::regex_search(line, match, declaredStatic))
        {
            const std::string rest = match[1].str();
            // Whichever of these characters comes first tells what the line is. In "int calls =
            // 0;" it is '=', so the text before it ends in the name "calls"; in "int Helper(int
            // x);" it is '(', which marks a function.
            const auto cut = rest.find_first_of("=;{(");
            // The npos test must stay ahead of rest[cut], which would otherwise index past the end
            // of the string.
            if (rest.starts_with("constexpr ") || rest.starts_with("const ") || cut == std::string::npos ||
                rest[cut] == '(')
            {
                continue; // a constant, a function, or a declaration this scan does not read
            }
            const std::string head = rest.substr(0, cut);
            if (std::smatch name; std::regex_search(head, name, lastName))
            {
                names.push_back(name[1].str());
            }
        }
        else if (source && line.find('(') == std::string::npos && std::regex_search(line, match, global))
        {
            names.push_back(match[1].str());
        }
    }
    // Names are returned in line order with repeats kept; the planted-file test compares the whole
    // vector.
    return names;
}

TEST(ProcessWideStaticsTest, EveryMutableStaticInTheEngineIsNamedWithItsReason)
{
    const std::filesystem::path engine = std::filesystem::path(LATTE_SOURCE_DIR) / "src" / "Engine";
    std::set<std::string> named;
    for (const ProcessWide& entry : Named)
    {
        named.insert(std::string(entry.File) + ":" + entry.Name);
    }
    int scanned = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(engine))
    {
        const auto extension = item.path().extension();
        if (extension != ".h" && extension != ".cpp")
        {
            continue;
        }
        ++scanned;
        // generic_string uses forward slashes on every platform, so the key also matches the table
        // on Windows.
        const std::string file = item.path().lexically_relative(engine).generic_string();
        for (const std::string& name : MutableStaticsIn(item.path()))
        {
            // An expectation, not an assertion, so a single run reports all unnamed variables.
            EXPECT_TRUE(named.contains(file + ":" + name))
                << "src/Engine/" << file << " keeps '" << name
                << "' process-wide: make it the application's (a Context service or roster), or name it here";
        }
    }
    // Guards against an empty success: a folder with few or no sources would otherwise pass with
    // hardly anything checked.
    EXPECT_GT(scanned, 100);
}

TEST(ProcessWideStaticsTest, TheScanFindsWhatItLooksFor)
{
    Testing::TemporaryDirectory folder;
    const auto file = folder / "Planted.cpp";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the scan opens the file.
    std::ofstream(file) << "namespace {\nint counter = 0;\n}\nint& Count()\n{\n    static int calls = 0;\n"
                           "    static constexpr int Limit = 3;\n    static const int Fixed = 1;\n"
                           "    static int Helper(int x);\n    return calls;\n}\n";
    // "counter" is found by the unindented pattern and "calls" by the static one. Limit and Fixed
    // are dropped as constants, and Helper and Count for their parentheses.
    EXPECT_EQ(MutableStaticsIn(file), (std::vector<std::string>{"counter", "calls"}));
}

} // namespace
