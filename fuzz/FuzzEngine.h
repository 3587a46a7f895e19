// One bare engine for a fuzz target's whole run: the shipped content folder (templates an input
// places are read from there), no start-up hooks, and an empty scene to build into.
#pragma once

#include "Engine/Core/Scene.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Runtime/SceneManager.h"

#include <memory>

namespace Fuzzing
{

inline Engine::Application& FuzzApplication()
{
    static const std::unique_ptr<Engine::Application> application = []
    {
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = LATTE_ASSETS_DIR;
        settings.RunStartupHooks = false;
        auto made = std::make_unique<Engine::Application>(settings);
        made->Scenes().CreateEmptyScene("Fuzz");
        return made;
    }();
    return *application;
}

inline Engine::Scene& FuzzScene()
{
    return *FuzzApplication().Scenes().ActiveScene();
}

} // namespace Fuzzing
