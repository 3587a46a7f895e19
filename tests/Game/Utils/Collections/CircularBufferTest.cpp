/*
 * Checks a fixed-capacity ring buffer from the outside: pushes and pops at both ends, overwriting
 * when full, indexing, iteration, segment views, moves and error messages. Most tests build a
 * small buffer, change it and hand it to ExpectElements, which compares the logical order through
 * several read paths at once. MakeWrappedBuffer supplies the harder layout, where the elements run
 * past the end of the storage and continue at its start. ExpectError checks both the exception
 * type and its exact text, so rewording a message in the buffer breaks these tests.
 */
#include "Game/Utils/Collections/CircularBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Game::Scripts::Utils::Collections::CircularBuffer;

// Checked at compile time: algorithms such as std::ranges::sort, used below, need random access,
// and the last assertion makes sure a const buffer can be walked as well.
static_assert(std::random_access_iterator<CircularBuffer<int>::iterator>);
static_assert(std::random_access_iterator<CircularBuffer<int>::const_iterator>);
static_assert(std::ranges::random_access_range<const CircularBuffer<int>>);

// Front to back through range-for, the way callers walk the buffer.
template <class T> std::vector<T> Walk(const CircularBuffer<T>& buffer)
{
    std::vector<T> elements;
    for (const T& element : buffer)
    {
        elements.push_back(element);
    }
    return elements;
}

// The same order seen through every read path: enumeration, ToArray, the indexer.
template <class T> void ExpectElements(const CircularBuffer<T>& buffer, const std::vector<T>& expected)
{
    EXPECT_EQ(Walk(buffer), expected);
    EXPECT_EQ(buffer.ToArray(), expected);
    // An assertion, so on a size mismatch the helper returns before the loop indexes past the end
    // of expected. It ends only this helper; the calling test goes on.
    ASSERT_EQ(buffer.Size(), static_cast<int>(expected.size()));
    for (int i = 0; i < buffer.Size(); ++i)
    {
        EXPECT_EQ(buffer[i], expected[static_cast<std::size_t>(i)]) << "index " << i;
    }
}

// Runs the action and expects an exception of the given type with exactly this message. An
// exception of an unrelated type is not caught here and fails the test through the framework. The
// comparison is by content, since message is a std::string.
template <class Exception> void ExpectError(const std::function<void()>& action, const std::string& message)
{
    try
    {
        action();
        ADD_FAILURE() << "no exception, expected: " << message;
    }
    catch (const Exception& exception)
    {
        EXPECT_EQ(exception.what(), message);
    }
}

// Capacity 4 after pushing 1..6 at the back and popping the front once: holds 4, 5, 6
// with the front in the last slot, so the elements wrap around the end of the storage.
CircularBuffer<int> MakeWrappedBuffer()
{
    CircularBuffer<int> buffer(4);
    for (int i = 1; i <= 6; ++i)
    {
        buffer.PushBack(i);
    }
    // Pushing 5 and 6 overwrote 1 and 2, leaving 3, 4, 5, 6 with 3 in slot 2. Popping 3 moves the
    // front to slot 3, while 5 and 6 sit in slots 0 and 1.
    buffer.PopFront();
    return buffer;
}

TEST(CircularBufferTest, PushBackOnFullBufferOverwritesFront)
{
    CircularBuffer<int> buffer(3);
    for (int i = 1; i <= 4; ++i)
    {
        buffer.PushBack(i);
    }
    // The fourth push reuses the slot of 1, so the front moves on to 2 while size and capacity
    // stay at 3.
    ExpectElements(buffer, {2, 3, 4});
    EXPECT_EQ(buffer.Front(), 2);
    EXPECT_EQ(buffer.Back(), 4);
    EXPECT_TRUE(buffer.IsFull());
    EXPECT_EQ(buffer.Capacity(), 3);
}

TEST(CircularBufferTest, PushFrontOnFullBufferOverwritesBack)
{
    CircularBuffer<int> buffer(3, {1, 2, 3});
    // On a full buffer, pushing at the front gives up the element at the back: 3 goes, then 2 with
    // the next push.
    buffer.PushFront(0);
    ExpectElements(buffer, {0, 1, 2});
    EXPECT_EQ(buffer.Front(), 0);
    EXPECT_EQ(buffer.Back(), 2);

    buffer.PushFront(-1);
    ExpectElements(buffer, {-1, 0, 1});
}

// With a single slot, front and back are the same element and every index step wraps onto itself,
// so a push from either end must replace it.
TEST(CircularBufferTest, CapacityOneKeepsOnlyTheLatestPush)
{
    CircularBuffer<int> buffer(1);
    buffer.PushBack(1);
    buffer.PushBack(2);
    ExpectElements(buffer, {2});
    buffer.PushFront(3);
    ExpectElements(buffer, {3});
    EXPECT_EQ(buffer.Front(), 3);
    EXPECT_EQ(buffer.Back(), 3);
}

TEST(CircularBufferTest, ConstructionWithItemsFillsFromTheFront)
{
    const CircularBuffer<int> partial(4, {7, 8});
    ExpectElements(partial, {7, 8});
    EXPECT_EQ(partial.Back(), 8);
    EXPECT_FALSE(partial.IsFull());

    CircularBuffer<int> full(3, {1, 2, 3});
    EXPECT_TRUE(full.IsFull());
    EXPECT_EQ(full.Back(), 3);
    // The back index wrapped to slot 0, so the next push lands there and drops the front.
    full.PushBack(4);
    ExpectElements(full, {2, 3, 4});
}

TEST(CircularBufferTest, MixedPushesAndPopsAtBothEnds)
{
    CircularBuffer<int> buffer(3);
    // Starts with PushFront on an empty buffer, so the front index has to step back from the first
    // slot to the end of the storage.
    buffer.PushFront(2);
    buffer.PushFront(1);
    buffer.PushBack(3);
    ExpectElements(buffer, {1, 2, 3});
    // PopBack removes 3 and makes room, so the following PushFront adds 0 without dropping
    // anything: 0, 1, 2.
    buffer.PopBack();
    buffer.PushFront(0);
    ExpectElements(buffer, {0, 1, 2});
    buffer.PopFront();
    buffer.PopFront();
    ExpectElements(buffer, {2});
    buffer.PopBack();
    EXPECT_TRUE(buffer.IsEmpty());
    // Pushing after the buffer was drained from both ends shows that the indices are still
    // consistent wherever they came to rest.
    buffer.PushBack(9);
    ExpectElements(buffer, {9});
}

TEST(CircularBufferTest, SegmentsOfWrappedBufferSplitAtTheStorageEnd)
{
    CircularBuffer<int> buffer = MakeWrappedBuffer();
    ExpectElements(buffer, {4, 5, 6});

    const auto segments = buffer.ToArraySegments();
    // The first segment runs from the front to the end of the storage, here just slot 3 with 4.
    // The second holds the rest from slot 0. Reading them in this order gives the logical order.
    EXPECT_EQ(std::vector<int>(segments[0].begin(), segments[0].end()), std::vector<int>{4});
    EXPECT_EQ(std::vector<int>(segments[1].begin(), segments[1].end()), (std::vector<int>{5, 6}));

    // Segments are views: they see later writes to the storage.
    buffer[1] = 50;
    // Logical index 1 is the first element after the wrap, so it shows up as the first element of
    // the second segment.
    EXPECT_EQ(segments[1][0], 50);
}

TEST(CircularBufferTest, SegmentsOfUnwrappedFullAndEmptyBuffers)
{
    CircularBuffer<int> buffer(4, {1, 2});
    auto segments = buffer.ToArraySegments();
    EXPECT_EQ(std::vector<int>(segments[0].begin(), segments[0].end()), (std::vector<int>{1, 2}));
    // Without a wrap the second segment is still there but empty, so callers can walk both
    // segments without asking which case applies.
    EXPECT_TRUE(segments[1].empty());

    buffer.PushBack(3);
    buffer.PushBack(4);
    // Fetched again because the earlier pair described two elements. The buffer is now full from
    // slot 0, and a full storage must come back as one whole segment and not be mistaken for an
    // empty one.
    segments = buffer.ToArraySegments();
    EXPECT_EQ(std::vector<int>(segments[0].begin(), segments[0].end()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(segments[1].empty());

    buffer.Clear();
    segments = buffer.ToArraySegments();
    EXPECT_TRUE(segments[0].empty());
    EXPECT_TRUE(segments[1].empty());
    EXPECT_TRUE(buffer.ToArray().empty());
    EXPECT_EQ(buffer.begin(), buffer.end());
}

TEST(CircularBufferTest, IndexerWritesThroughAcrossTheWrap)
{
    CircularBuffer<int> buffer = MakeWrappedBuffer();
    // Index 0 lies in the last slot and index 2 in slot 1, so the two writes land on both sides of
    // the wrap.
    buffer[0] = 40;
    buffer[2] = 60;
    ExpectElements(buffer, {40, 5, 60});
    buffer.Front() = 41;
    buffer.Back() = 61;
    ExpectElements(buffer, {41, 5, 61});
}

TEST(CircularBufferTest, IteratorsAreRandomAccessOverTheWrappedOrder)
{
    CircularBuffer<int> buffer(4);
    // Five values go into four slots, so 3 overwrites 9 and the logical order is 1, 4, 2, 3 with
    // the front in slot 1.
    for (int value : {9, 1, 4, 2, 3})
    {
        buffer.PushBack(value);
    }
    EXPECT_EQ(buffer.end() - buffer.begin(), 4);
    EXPECT_EQ(buffer.begin()[3], 3);
    // Sorts in place through the iterators, which swaps elements across the storage end. Sorting
    // the raw storage instead would leave 1 in slot 0, behind the front.
    std::ranges::sort(buffer);
    ExpectElements(buffer, {1, 2, 3, 4});
    EXPECT_EQ(*std::ranges::find(buffer, 3), 3);
}

TEST(CircularBufferTest, RemovedElementsAreReleased)
{
    auto shared = std::make_shared<int>(1);
    CircularBuffer<std::shared_ptr<int>> buffer(3);

    buffer.PushBack(shared);
    buffer.PushBack(shared);
    buffer.PushBack(shared);
    // Four owners: the local pointer and the three copies in the buffer.
    ASSERT_EQ(shared.use_count(), 4);
    // Each removal must reset the vacated slot and not only move an index; otherwise the buffer
    // would keep the object alive until that slot was overwritten.
    buffer.PopBack();
    EXPECT_EQ(shared.use_count(), 3);
    buffer.PopFront();
    EXPECT_EQ(shared.use_count(), 2);
    buffer.Clear();
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_TRUE(buffer.IsEmpty());
}

TEST(CircularBufferTest, MovedBufferKeepsElementsAndSourceIsEmpty)
{
    CircularBuffer<std::string> source(2, {"a", "b"});
    CircularBuffer<std::string> moved = std::move(source);
    ExpectElements(moved, {"a", "b"});
    // A moved-from buffer reports empty, so a stray read raises instead of reading freed storage.
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_THROW(source.Front(), Engine::InvalidOperationException);
}

TEST(CircularBufferTest, ConstructionErrors)
{
    using Engine::ArgumentException;
    const std::string capacityMessage = "Circular buffer cannot have negative or zero capacity.";
    ExpectError<ArgumentException>([] { CircularBuffer<int> buffer(0); }, capacityMessage);
    ExpectError<ArgumentException>([] { CircularBuffer<int> buffer(-1); }, capacityMessage);
    // Capacity is checked before the items.
    ExpectError<ArgumentException>([] { CircularBuffer<int> buffer(0, {1, 2, 3}); }, capacityMessage);
    // Unlike PushBack, the constructor does not overwrite when given too many items; it refuses
    // them.
    ExpectError<ArgumentException>(
        [] {
            CircularBuffer<int> buffer(2, {1, 2, 3});
        },
        "Too many items to fit circular buffer");
}

TEST(CircularBufferTest, AccessErrorsLeaveTheBufferUnchanged)
{
    using Engine::IndexOutOfRangeException;
    using Engine::InvalidOperationException;
    CircularBuffer<int> empty(3);
    ExpectError<InvalidOperationException>([&] { empty.Front(); }, "Cannot access an empty buffer.");
    ExpectError<InvalidOperationException>([&] { empty.Back(); }, "Cannot access an empty buffer.");
    ExpectError<InvalidOperationException>([&] { empty.PopBack(); },
                                           "Cannot take elements from an empty buffer.");
    ExpectError<InvalidOperationException>([&] { empty.PopFront(); },
                                           "Cannot take elements from an empty buffer.");
    ExpectError<IndexOutOfRangeException>([&] { empty[0]; }, "Cannot access index 0. Buffer is empty");
    // For an empty buffer the message says so whatever the index, negative ones included. The size
    // is named only once there are elements.
    ExpectError<IndexOutOfRangeException>([&] { empty[-2]; }, "Cannot access index -2. Buffer is empty");
    EXPECT_TRUE(empty.IsEmpty());

    CircularBuffer<int> buffer = MakeWrappedBuffer();
    // The const reference selects the read-only indexer, so both overloads are checked for indices
    // past the end and below zero.
    const CircularBuffer<int>& readOnly = buffer;
    // Size 3 is below the capacity of 4, so the limit is the number of elements: index 3 is
    // refused although the storage has a fourth slot.
    ExpectError<IndexOutOfRangeException>([&] { buffer[3] = 0; }, "Cannot access index 3. Buffer size is 3");
    ExpectError<IndexOutOfRangeException>([&] { readOnly[4]; }, "Cannot access index 4. Buffer size is 3");
    ExpectError<IndexOutOfRangeException>([&] { buffer[-1] = 0; },
                                          "Cannot access index -1. Buffer size is 3");
    ExpectError<IndexOutOfRangeException>([&] { readOnly[-1]; }, "Cannot access index -1. Buffer size is 3");
    // The failed assignments threw before anything was stored, so the contents are as built.
    ExpectElements(buffer, {4, 5, 6});
}

TEST(CircularBufferTest, PoppingTheLastElementEmptiesTheBuffer)
{
    // One element in two slots, so the pop leaves an empty buffer whose front has moved away from
    // its starting slot.
    CircularBuffer<int> buffer(2, {5});
    buffer.PopFront();
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.Size(), 0);
    ExpectError<Engine::InvalidOperationException>([&] { buffer.Front(); }, "Cannot access an empty buffer.");
}

} // namespace
