// The one random generator of the game: spawning, latte art and the
// collection helpers all draw from it, so seeding it makes a run repeatable.
#pragma once

#include <cstdint>
#include <random>

namespace Engine
{

class Random
{
public:
    using Generator = std::mt19937;

    // Re-seeds the shared generator (tests and autoplay use a fixed seed).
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

    static Generator& Shared()
    {
        static Generator generator{std::random_device{}()};
        return generator;
    }
};

} // namespace Engine
