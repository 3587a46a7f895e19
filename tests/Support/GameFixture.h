// Test harness: the real engine with the game's start-up hooks over an assets
// folder (the real one, or a small fixture), driven by Tick with fixed deltas.
#pragma once

#include "Engine/Log/Log.h"
#include "Engine/Runtime/Application.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace Testing
{

class GameFixture : public ::testing::Test
{
protected:
    virtual std::filesystem::path AssetsRoot() const { return RealAssets(); }

    void SetUp() override
    {
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = AssetsRoot();
        settings.Seed = Seed;
        App = std::make_unique<Engine::Application>(settings);
    }

    void TearDown() override { App.reset(); }

    void Run(int frames, float delta = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
        {
            App->Tick(delta);
        }
    }

    // Ticks until the predicate holds; false if it never did within `maxFrames`.
    template <class Predicate> bool RunUntil(Predicate predicate, int maxFrames = 600)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            if (predicate())
            {
                return true;
            }
            App->Tick(1.0f / 60.0f);
        }
        return predicate();
    }

    Engine::LogCapture Log;
    // The seed of the next application's random stream, as --seed gives it; none: the system's.
    std::optional<std::uint32_t> Seed;
    std::unique_ptr<Engine::Application> App;
};

} // namespace Testing
