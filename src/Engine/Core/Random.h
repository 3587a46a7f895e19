// The game's random draws: spawning, latte art, particles and the collection helpers all
// draw from the running application's one stream, so seeding it makes a run repeatable.
// Each application seeds its own stream when it starts (ApplicationSettings::Seed, or the
// system's entropy); a draw with no application running throws InvalidOperationException.
#pragma once

#include "Engine/Core/Context.h"

#include <cstdint>
#include <random>

namespace Engine
{

class Random
{
public:
    using Generator = Context::RandomStream;

    // Re-seeds the running application's stream (tests use a fixed seed).
    static void InitState(std::uint32_t seed) { Shared().seed(seed); }

    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive)
    {
        if (maxExclusive <= minInclusive)
        {
            return minInclusive;
        }
        std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
        return distribution(Shared());
    }

    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive)
    {
        if (maxInclusive <= minInclusive)
        {
            return minInclusive;
        }
        std::uniform_real_distribution<float> distribution(minInclusive, maxInclusive);
        return distribution(Shared());
    }

    // Float in [0, 1].
    static float Value() { return Range(0.0f, 1.0f); }

    // The running application's stream.
    static Generator& Shared() { return Context::Current()._random; }
};

} // namespace Engine
