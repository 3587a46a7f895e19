// assets/ProjectSettings.json is read at start-up by the same strict reader as every other
// asset: its layers and fixed step are applied, and bad settings stop the start.
#include "Engine/Runtime/ProjectSettings.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Time.h"
#include "Engine/Runtime/Application.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace
{

// Writes the settings and starts an application on that folder. The settings are read while the
// application is constructed, so a bad file makes this throw and the caller gets no application.
std::unique_ptr<Engine::Application> StartWith(const Testing::TemporaryDirectory& folder,
                                               const std::string& settings)
{
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the application reads it.
    std::ofstream(folder / "ProjectSettings.json") << settings;
    Engine::ApplicationSettings options;
    options.AssetsRoot = folder.Path();
    options.RunStartupHooks = false;
    return std::make_unique<Engine::Application>(options);
}

TEST(ProjectSettingsTest, LayersAndFixedStepAreApplied)
{
    const Testing::TemporaryDirectory folder;
    // The application stays in a variable so that it is alive while the static lookups below run.
    // Layer 5 may be listed because it keeps its built-in name; 31 is the highest index allowed.
    auto application = StartWith(folder, R"({"layers": {"8": "PathAgent", "31": "Last", "5": "UI"},
                                             "fixedTimestep": 0.01})");
    EXPECT_EQ(Engine::LayerMask::NameToLayer("PathAgent"), 8);
    EXPECT_EQ(Engine::LayerMask::NameToLayer("Last"), 31);
    EXPECT_EQ(Engine::LayerMask::NameToLayer("UI"), 5);
    EXPECT_FLOAT_EQ(Engine::Time::FixedDeltaTime(), 0.01f);
}

TEST(ProjectSettingsTest, BadSettingsNameFilePointerAndFault)
{
    struct Case
    {
        const char* Settings;
        const char* Pointer;
        const char* Words;
    };
    // Neighbouring cases mark the limits: 32 is one past the last layer, and a name given twice is
    // reported at the second key, 9, not at 8. 1e400 does not fit a double and fails as a number,
    // while 1e300 does fit and is refused by the range check, which prints it as 1e+300.
    const Case cases[] = {
        {R"({"layers": {"8abc": "PathAgent"}})", "/layers/8abc", "'8abc' is not a layer index"},
        {R"({"layers": {"32": "PathAgent"}})", "/layers/32", "a whole number from 0 to 31"},
        {R"({"layers": {"-1": "PathAgent"}})", "/layers/-1", "is not a layer index"},
        {R"({"layers": {"08": "PathAgent"}})", "/layers/08", "is not a layer index"},
        {R"({"layers": {" 8": "PathAgent"}})", "/layers/ 8", "is not a layer index"},
        {R"({"layers": {"8": 3}})", "/layers/8", "expected a string, got number 3"},
        {R"({"layers": {"8": ""}})", "/layers/8", "a layer name cannot be empty"},
        {R"({"layers": {"8": "Cups", "9": "Cups"}})", "/layers/9", "already given to layer 8"},
        {R"({"layers": {"9": "UI"}})", "/layers/9", "is the engine's built-in layer 5"},
        {R"({"layers": {"5": "Menus"}})", "/layers/5", "built-in layer 'UI' and cannot be renamed"},
        {R"({"layers": {"8": "A", "8": "B"}})", "/layers/8", "duplicate key '8'"},
        {R"({"layers": ["PathAgent"]})", "/layers", "expected an object"},
        {R"({"fixedTimestep": 0})", "/fixedTimestep", "must be between 0.001 and 1, got 0"},
        {R"({"fixedTimestep": -0.02})", "/fixedTimestep", "must be between 0.001 and 1"},
        {R"({"fixedTimestep": 1e-30})", "/fixedTimestep", "must be between 0.001 and 1, got 1e-30"},
        {R"({"fixedTimestep": 1e400})", "/fixedTimestep", "number 1e400 is out of range"},
        {R"({"fixedTimestep": 1e300})", "/fixedTimestep", "and 1, got 1e+300"},
        {R"({"fixedTimestep": "0.02"})", "/fixedTimestep", "expected a number, got string"},
        {R"({"fixedTimestep": true})", "/fixedTimestep", "expected a number, got boolean true"},
        {R"({"fixedTimeStep": 0.02})", "/fixedTimeStep",
         "unknown field 'fixedTimeStep' of the project settings"},
        {R"([{"fixedTimestep": 0.02}])", "(root)", "expected an object, got an array"},
        {R"({"fixedTimestep": 0.02} {})", "(root)", "unexpected text after the end of the JSON document"},
    };
    for (const Case& bad : cases)
    {
        const Testing::TemporaryDirectory folder;
        try
        {
            StartWith(folder, bad.Settings);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << bad.Settings;
        }
        catch (const Engine::AssetException& error)
        {
            const std::string text = error.what();
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The closing colon makes the pointer match as a whole: "/layers/8: " is not
            // satisfied by an error at "/layers/8abc".
            EXPECT_EQ(text.rfind("ProjectSettings.json: " + std::string(bad.Pointer) + ": ", 0), 0u) << text;
            EXPECT_NE(text.find(bad.Words), std::string::npos) << text;
        }
    }
}

} // namespace
