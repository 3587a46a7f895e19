// The weighted draw shared by WeightedRandomBag and WeightedRandomBagRuntime:
// an entry is picked with probability weight / total weight, from Engine::Random.
// What it returns refers into the given entries and lives as long as they do.
#pragma once

#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Random.h"

#include <concepts>
#include <cstddef>
#include <span>

namespace Game::Scripts::Utils
{

template <class E>
concept WeightedEntry = requires(const E& entry)
{
    entry.Entry;
    {
        entry.Weight
        } -> std::convertible_to<float>;
};

// Summed front to back in float; DrawWeighted relies on that exact order.
template <WeightedEntry E> float TotalWeightOf(std::span<const E> entries)
{
    float total = 0.0f;
    for (const E& entry : entries)
    {
        total += entry.Weight;
    }
    return total;
}

// r is drawn from [0, total]; the first entry whose running sum reaches r wins.
// Comparing against the running sum, rather than subtracting each weight from r,
// picks the same entry but cannot miss at r == total through rounding: the last
// running sum is computed exactly like the total. A zero weight never wins unless
// it comes first and r is 0, which makes a bag of zero weights return its first entry.
template <WeightedEntry E> const auto& DrawWeighted(std::span<const E> entries, float totalWeight)
{
    const float r = Engine::Random::Range(0.0f, totalWeight);
    float runningWeight = 0.0f;
    for (const E& entry : entries)
    {
        runningWeight += entry.Weight;
        if (r <= runningWeight)
        {
            return entry.Entry;
        }
    }
    throw Engine::InvalidOperationException("Weighted random bag has no entry.");
}

template <WeightedEntry E> const auto& DrawWeighted(std::span<const E> entries)
{
    return DrawWeighted(entries, TotalWeightOf(entries));
}

// Fills the first `count` positions of `destination` with independent draws. A destination
// shorter than `count` keeps the draws made so far and fails at the first missing position.
template <WeightedEntry E, class T>
void DrawWeightedInto(std::span<const E> entries, int count, std::span<T> destination)
{
    const float totalWeight = TotalWeightOf(entries);
    for (int i = 0; i < count; ++i)
    {
        const auto position = static_cast<std::size_t>(i);
        if (position >= destination.size())
        {
            throw Engine::IndexOutOfRangeException();
        }
        destination[position] = DrawWeighted(entries, totalWeight);
    }
}

} // namespace Game::Scripts::Utils
