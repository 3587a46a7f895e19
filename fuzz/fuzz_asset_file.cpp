// An asset file as the game reads one: the strict reader, then, for a template, the build of its
// object tree and its components' own checks, never woken. Any bytes either build or raise an
// asset error, and nothing built stays behind.
#include "FuzzEngine.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/AssetKind.h"
#include "Engine/Assets/StagedBuild.h"
#include "Engine/Assets/StrictJson.h"
#include "Engine/Core/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Engine::Application& application = Fuzzing::FuzzApplication();
    Engine::Scene& scene = Fuzzing::FuzzScene();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try
    {
        const Engine::Json root = Engine::ParseStrictJson(text, "Prefabs/Fuzz.json");
        if (Engine::ClassifyAsset("Prefabs/Fuzz", root) == Engine::AssetKind::Template)
        {
            Engine::CheckTree(application.Assets(), root, "", "Prefabs/Fuzz.json", scene);
        }
    }
    catch (const Engine::AssetException&)
    {
    }
    if (!scene.RootObjects().empty())
    {
        std::fprintf(stderr, "a refused or checked template left %zu objects behind\n",
                     scene.RootObjects().size());
        std::abort();
    }
    return 0;
}
