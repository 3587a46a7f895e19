// A level file as the level check reads one: the strict reader, the build of the level (placing
// the shipped templates it names) and every structural finding, against the shipped catalogue.
// Any bytes either give findings or raise an asset error, and nothing built stays behind.
#include "FuzzEngine.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/StrictJson.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Exceptions.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/Level/Scripts/LevelValidator.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Game::Level::Scripts::Configuration::LevelConfiguration;
    using Game::Scripts::Level::LevelValidator;
    Engine::Application& application = Fuzzing::FuzzApplication();
    Engine::Scene& scene = Fuzzing::FuzzScene();
    static const LevelConfiguration& catalogue =
        application.Assets().Load<LevelConfiguration>("Configurations/LevelConfiguration");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try
    {
        const Engine::Json root = Engine::ParseStrictJson(text, "Levels/Level003.json");
        if (root.is_object())
        {
            const Engine::Template level("Levels/Level003", "Levels/Level003.json", root);
            (void)LevelValidator::FindProblems(application.Assets(), level, &catalogue, scene);
        }
    }
    catch (const Engine::AssetException&)
    {
    }
    if (!scene.RootObjects().empty())
    {
        std::fprintf(stderr, "a checked level left %zu objects behind\n", scene.RootObjects().size());
        std::abort();
    }
    return 0;
}
