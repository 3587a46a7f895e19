// A pool of reusable arrays, so short-lived helpers (the runtime weighted bag)
// do not allocate each time they are built. Rent hands out an array the caller
// owns until it gives it back with Return; returned arrays keep their contents.
#pragma once

#include "Engine/Core/Exceptions.h"

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <utility>
#include <vector>

namespace Orvik::OrvikUtils::Runtime::Collections
{

template <std::default_initializable T> class ArrayPool
{
public:
    // One pool per thread and element type: no locking, and an array returned
    // on another thread simply joins that thread's pool.
    static ArrayPool& Shared()
    {
        thread_local ArrayPool pool;
        return pool;
    }

    // An array of at least minimumLength elements (a power of two, at least 16);
    // an empty one for 0. Larger than the biggest bucket: a fresh array of exactly that length.
    std::vector<T> Rent(int minimumLength)
    {
        if (minimumLength < 0)
        {
            throw Engine::ArgumentOutOfRangeException("Cannot rent an array of negative length.");
        }
        if (minimumLength == 0)
        {
            return {};
        }
        const std::size_t bucket = BucketOf(static_cast<std::size_t>(minimumLength));
        if (bucket >= BucketCount)
        {
            return std::vector<T>(static_cast<std::size_t>(minimumLength));
        }
        std::vector<std::vector<T>>& arrays = _buckets[bucket];
        if (arrays.empty())
        {
            return std::vector<T>(LengthOf(bucket));
        }
        std::vector<T> array = std::move(arrays.back());
        arrays.pop_back();
        return array;
    }

    // Takes the array back for a later Rent. Arrays that did not come from a bucket
    // (odd lengths, oversize, a bucket already holding its share) are released instead.
    void Return(std::vector<T>&& array)
    {
        std::vector<T> returned = std::move(array);
        if (returned.empty() || !std::has_single_bit(returned.size()) || returned.size() < LengthOf(0))
        {
            return;
        }
        const std::size_t bucket = BucketOf(returned.size());
        if (bucket >= BucketCount || _buckets[bucket].size() >= ArraysPerBucket)
        {
            return;
        }
        _buckets[bucket].push_back(std::move(returned));
    }

    // Arrays waiting in the pool for the bucket that serves minimumLength.
    int PooledCount(int minimumLength) const
    {
        const std::size_t bucket = BucketOf(static_cast<std::size_t>(minimumLength > 0 ? minimumLength : 1));
        return bucket < BucketCount ? static_cast<int>(_buckets[bucket].size()) : 0;
    }

private:
    static constexpr std::size_t SmallestLengthLog2 = 4;
    static constexpr std::size_t BucketCount = 17; // up to 16 << 16 = 1M elements
    static constexpr std::size_t ArraysPerBucket = 32;

    static std::size_t LengthOf(std::size_t bucket)
    {
        return std::size_t{1} << (bucket + SmallestLengthLog2);
    }

    static std::size_t BucketOf(std::size_t minimumLength)
    {
        const std::size_t length = std::bit_ceil(minimumLength);
        const auto log2 = static_cast<std::size_t>(std::bit_width(length) - 1);
        return log2 <= SmallestLengthLog2 ? 0 : log2 - SmallestLengthLog2;
    }

    std::array<std::vector<std::vector<T>>, BucketCount> _buckets;
};

} // namespace Orvik::OrvikUtils::Runtime::Collections
