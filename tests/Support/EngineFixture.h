// Test harness: a bare engine (no start-up hooks, no game systems) with one
// empty active scene, driven by Tick with fixed deltas.
#pragma once

#include "Engine/Runtime/Application.h"
#include "Engine/Runtime/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace Testing
{

inline std::filesystem::path RealAssets()
{
    return LATTE_ASSETS_DIR;
}

inline std::filesystem::path TestData()
{
    return LATTE_TEST_DATA_DIR;
}

class EngineFixture : public ::testing::Test
{
protected:
    // Assets folder of the engine under test; override to use a fixture folder.
    virtual std::filesystem::path AssetsRoot() const { return TestData() / "Assets"; }

    void SetUp() override
    {
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = AssetsRoot();
        settings.RunStartupHooks = false;
        App = std::make_unique<Engine::Application>(settings);
        App->Scenes().CreateEmptyScene("Test");
    }

    void TearDown() override { App.reset(); }

    // Runs `frames` frames of `delta` seconds each.
    void Run(int frames, float delta = 0.02f)
    {
        for (int i = 0; i < frames; ++i)
        {
            App->Tick(delta);
        }
    }

    std::unique_ptr<Engine::Application> App;
};

} // namespace Testing
