// --check-assets: validates everything the game needs to start and prints the first fault.
#include "App/Modes.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Scene.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Runtime/SceneManager.h"

#include <exception>
#include <iostream>

namespace App
{

// Exit code 0 means CheckAll returned; 1 means something in the block threw, setting up the
// application included, and only that first error is printed.
int RunCheckAssets(const Options& options)
{
    try
    {
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = AssetsRoot(options);
        // Must be set before the next line, because the application takes its settings in the
        // constructor.
        settings.RunStartupHooks = false;
        Engine::Application application(settings);
        Engine::Scene& scratch = application.Scenes().CreateEmptyScene("AssetCheck");
        const auto count = application.Assets().ListAll().size();
        // The success line below is reached only when this call returns without throwing.
        application.Assets().CheckAll(scratch);
        std::cout << "assets OK: " << count << " files in " << settings.AssetsRoot.string() << "\n";
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "asset error: " << error.what() << "\n";
        return 1;
    }
}

} // namespace App
