// Uniform random picks and an in-place shuffle over any sized random-access range
// (vectors, arrays, spans). Every draw comes from the game's one generator,
// Engine::Random, so a seeded run picks and shuffles the same way each time.
#pragma once

#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Random.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <utility>
#include <vector>

namespace OrvikUtils::Extensions
{

// A collection that can be read by position and knows its size.
template <class R>
concept ReadOnlyList = std::ranges::random_access_range<R> && std::ranges::sized_range<R>;

class CollectionExtensions
{
public:
    CollectionExtensions() = delete;

    // A uniform index in [0, size); 0 for an empty collection, without drawing.
    template <ReadOnlyList R> static int GetRandomIndex(const R& collection)
    {
        return Engine::Random::Range(0, static_cast<int>(std::ranges::size(collection)));
    }

    // A uniformly drawn element; a default value for an empty collection, without drawing.
    template <ReadOnlyList R>
    requires std::default_initializable<std::ranges::range_value_t<R>>
    static std::ranges::range_value_t<R> GetRandomElement(const R& collection)
    {
        if (std::ranges::empty(collection))
        {
            return {};
        }
        return std::ranges::begin(collection)[GetRandomIndex(collection)];
    }

    // numberOfElements distinct picks in draw order, or every element in collection order
    // when there are fewer. Equal values count separately: each can be picked as often
    // as it occurs, since a pick removes only the first element equal to it.
    template <ReadOnlyList R>
    requires std::equality_comparable<std::ranges::range_value_t<R>>
    static std::vector<std::ranges::range_value_t<R>> GetUniqueRandomElements(const R& collection,
                                                                              int numberOfElements)
    {
        using T = std::ranges::range_value_t<R>;
        if (numberOfElements < 0)
        {
            throw Engine::ArgumentOutOfRangeException("Number of elements cannot be negative.");
        }
        std::vector<T> remaining(std::ranges::begin(collection), std::ranges::end(collection));
        const auto count = static_cast<std::size_t>(numberOfElements);
        if (remaining.size() < count)
        {
            return remaining;
        }
        std::vector<T> picked;
        picked.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            T element = remaining[static_cast<std::size_t>(GetRandomIndex(remaining))];
            remaining.erase(std::ranges::find(remaining, element));
            picked.push_back(std::move(element));
        }
        return picked;
    }

    // Fisher-Yates from the back, in place; returns the same collection.
    template <ReadOnlyList R>
    requires std::permutable<std::ranges::iterator_t<R>>
    static R& Shuffle(R& collection)
    {
        const auto first = std::ranges::begin(collection);
        auto n = static_cast<int>(std::ranges::size(collection));
        while (n > 1)
        {
            const int k = Engine::Random::Range(0, n);
            --n;
            std::ranges::iter_swap(first + k, first + n);
        }
        return collection;
    }
};

} // namespace OrvikUtils::Extensions
