#include "Orvik/OrvikUtils/Runtime/Collections/ArrayPool.h"

#include "Engine/Core/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Orvik::OrvikUtils::Runtime::Collections::ArrayPool;

// A local pool per test, so arrays left in the shared one by other tests do not matter.
struct PooledValue
{
    int Value = 0;
};

TEST(ArrayPoolTest, RentedArraysHoldAtLeastTheRequestedLength)
{
    ArrayPool<PooledValue> pool;
    struct Case
    {
        int Requested;
        std::size_t Expected;
    };
    for (const Case& testCase : {Case{0, 0}, Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{1000, 1024}})
    {
        EXPECT_EQ(pool.Rent(testCase.Requested).size(), testCase.Expected)
            << "requested " << testCase.Requested;
    }
    EXPECT_THROW(pool.Rent(-1), Engine::ArgumentOutOfRangeException);
}

TEST(ArrayPoolTest, ReturnedArrayIsReusedWithItsContents)
{
    ArrayPool<PooledValue> pool;
    std::vector<PooledValue> array = pool.Rent(20);
    array[3].Value = 7;
    const PooledValue* storage = array.data();
    pool.Return(std::move(array));
    EXPECT_EQ(pool.PooledCount(20), 1);

    // Any request served by the same bucket gets the same storage back, not cleared.
    std::vector<PooledValue> again = pool.Rent(30);
    EXPECT_EQ(again.data(), storage);
    EXPECT_EQ(again[3].Value, 7);
    EXPECT_EQ(pool.PooledCount(20), 0);
    // A bucket without arrays makes a fresh one.
    EXPECT_NE(pool.Rent(30).data(), storage);
}

TEST(ArrayPoolTest, ArraysNotShapedByThePoolAreNotKept)
{
    ArrayPool<PooledValue> pool;
    pool.Return(std::vector<PooledValue>(20));
    pool.Return(std::vector<PooledValue>(8));
    pool.Return(std::vector<PooledValue>{});
    EXPECT_EQ(pool.PooledCount(1), 0);
    EXPECT_EQ(pool.PooledCount(20), 0);
}

} // namespace
