// Fixed-capacity double-ended ring buffer. A push into a full buffer overwrites
// the element at the opposite end, so it always holds the latest Capacity pushes
// made at one end. Storage is allocated once and never moves: references, spans
// and iterators into it stay valid for the buffer's lifetime (their contents do not).
#pragma once

#include "Engine/Core/Exceptions.h"

#include <algorithm>
#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Game::Scripts::Utils::Collections
{

// Keeps elements in a vector used as a ring, described by three numbers: _start is the front slot,
// _end is the slot after the back, and _size is the count. Pushes and pops at either end move
// these indices with wrap-around and leave the other elements where they are. Because _start
// equals _end both when empty and when full, _size is what tells the two apart. Indexing, segments
// and iterators all translate a position counted from the front into a slot. Front, Back, indexing
// and the pops throw on an empty buffer, while a push into a full one overwrites.
template <std::default_initializable T> class CircularBuffer
{
    template <bool IsConst> class BasicIterator;

public:
    using value_type = T;
    using iterator = BasicIterator<false>;
    using const_iterator = BasicIterator<true>;

    explicit CircularBuffer(int capacity)
    {
        // Checked before allocating: a negative int cast to size_t would ask for a huge vector,
        // and a capacity of zero would leave a push no slot to write.
        ThrowIfInvalidCapacity(capacity);
        Allocate(capacity);
    }

    // Copies the items in order from the front.
    CircularBuffer(int capacity, std::span<const T> items) requires std::copyable<T>
    {
        ThrowIfInvalidCapacity(capacity);
        if (items.size() > static_cast<std::size_t>(capacity))
        {
            // Surplus items are refused here, unlike a series of pushes, which would drop the
            // oldest ones.
            throw Engine::ArgumentException("Too many items to fit circular buffer");
        }
        Allocate(capacity);
        std::ranges::copy(items, _buffer.begin());
        _size = static_cast<int>(items.size());
        _end = _size == capacity ? 0 : _size;
    }

    // Delegates to the span constructor, so the same capacity and count checks apply.
    CircularBuffer(int capacity, std::initializer_list<T> items) requires std::copyable<T>
        : CircularBuffer(capacity, std::span<const T>(items.begin(), items.size()))
    {
    }

    // A copy has its own storage with the elements in the same slots, so the indices carry over
    // unchanged.
    CircularBuffer(const CircularBuffer&) = default;
    CircularBuffer& operator=(const CircularBuffer&) = default;

    // The source is left empty and without storage: it may only be assigned to or destroyed.
    CircularBuffer(CircularBuffer&& other) noexcept
        : _buffer(std::move(other._buffer)), _start(std::exchange(other._start, 0)),
          _end(std::exchange(other._end, 0)), _size(std::exchange(other._size, 0))
    {
        other._buffer.clear();
    }

    CircularBuffer& operator=(CircularBuffer&& other) noexcept
    {
        // Without this test a self-move would clear the buffer's own storage.
        if (this != &other)
        {
            _buffer = std::move(other._buffer);
            // Move assignment leaves the source vector in an unspecified state, so it is cleared
            // to match the zeroed indices.
            other._buffer.clear();
            _start = std::exchange(other._start, 0);
            _end = std::exchange(other._end, 0);
            _size = std::exchange(other._size, 0);
        }
        return *this;
    }

    // The vector's size is the capacity, not the element count, because Allocate creates all slots
    // up front.
    int Capacity() const { return static_cast<int>(_buffer.size()); }
    int Size() const { return _size; }
    bool IsFull() const { return _size == Capacity(); }
    bool IsEmpty() const { return _size == 0; }

    T& Front()
    {
        ThrowIfEmpty();
        return _buffer[Slot(_start)];
    }
    const T& Front() const
    {
        ThrowIfEmpty();
        return _buffer[Slot(_start)];
    }

    T& Back()
    {
        ThrowIfEmpty();
        return _buffer[Slot(BackIndex())];
    }
    const T& Back() const
    {
        ThrowIfEmpty();
        return _buffer[Slot(BackIndex())];
    }

    // The element `index` positions from the front.
    T& operator[](int index)
    {
        ThrowIfIndexOutOfRange(index);
        return _buffer[Slot(InternalIndex(index))];
    }
    const T& operator[](int index) const
    {
        ThrowIfIndexOutOfRange(index);
        return _buffer[Slot(InternalIndex(index))];
    }

    // The item is taken by value, so pushing an element of this same buffer works even when its
    // slot is the one overwritten. With capacity 3 holding A, B, C from slot 0, pushing D writes
    // slot 0 and moves both indices to 1, giving B, C, D.
    void PushBack(T item)
    {
        const bool wasFull = IsFull();
        _buffer[Slot(_end)] = std::move(item);
        Increment(_end);
        if (wasFull)
        {
            // The former front was overwritten; the next element becomes the front.
            _start = _end;
        }
        else
        {
            ++_size;
        }
    }

    // With capacity 3 holding A, B, C from slot 0, pushing Z steps _start back to slot 2,
    // overwrites C there and sets _end to 2, giving Z, A, B.
    void PushFront(T item)
    {
        const bool wasFull = IsFull();
        Decrement(_start);
        // When full, the slot before the front is the back element, which gets overwritten.
        _buffer[Slot(_start)] = std::move(item);
        if (wasFull)
        {
            _end = _start;
        }
        else
        {
            ++_size;
        }
    }

    void PopBack()
    {
        ThrowIfEmptyOnTake();
        // _end lies one past the back, so it must step back before the reset. PopFront resets
        // first, because _start already points at its element.
        Decrement(_end);
        // Assigning a default value releases what the removed element held, since the slot itself
        // stays allocated.
        _buffer[Slot(_end)] = T{};
        --_size;
    }

    void PopFront()
    {
        ThrowIfEmptyOnTake();
        _buffer[Slot(_start)] = T{};
        Increment(_start);
        --_size;
    }

    // Resets every slot, so the buffer no longer keeps removed objects alive.
    void Clear()
    {
        _start = 0;
        _end = 0;
        _size = 0;
        // Visits the whole storage, not just the occupied slots, so the cost follows the capacity.
        // The capacity stays the same.
        for (T& slot : _buffer)
        {
            slot = T{};
        }
    }

    // A copy of the elements, front to back.
    std::vector<T> ToArray() const requires std::copy_constructible<T>
    {
        std::vector<T> result;
        result.reserve(static_cast<std::size_t>(_size));
        for (const std::span<const T> segment : ToArraySegments())
        {
            result.insert(result.end(), segment.begin(), segment.end());
        }
        return result;
    }

    // Two views over the storage that together hold the elements front to back;
    // the second is empty unless the elements wrap around the end of the storage.
    std::array<std::span<T>, 2> ToArraySegments() { return MakeSegments<T>(_buffer.data()); }
    std::array<std::span<const T>, 2> ToArraySegments() const
    {
        return MakeSegments<const T>(_buffer.data());
    }

    // Iterators read the live storage; the range they cover is fixed when begin() is taken.
    iterator begin() { return iterator(_buffer.data(), Capacity(), _start, 0); }
    // Differs from begin() only in its position, so a full buffer, where _start equals _end, still
    // gives a range of _size elements.
    iterator end() { return iterator(_buffer.data(), Capacity(), _start, _size); }
    const_iterator begin() const { return const_iterator(_buffer.data(), Capacity(), _start, 0); }
    const_iterator end() const { return const_iterator(_buffer.data(), Capacity(), _start, _size); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

private:
    // Random-access iterator that holds a position counted from the front and turns it into a slot
    // only when dereferenced. It copies the start index when created, so after a push or pop that
    // moves the front, it still counts from the old front.
    template <bool IsConst> class BasicIterator
    {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<IsConst, const T*, T*>;
        using reference = std::conditional_t<IsConst, const T&, T&>;

        // Needed by the standard iterator concepts. The result has no storage and must not be
        // dereferenced.
        BasicIterator() = default;
        BasicIterator(pointer storage, int capacity, int start, difference_type position)
            : _storage(storage), _capacity(capacity), _start(start), _position(position)
        {
        }
        // A mutable iterator converts to a const one, never the other way.
        operator BasicIterator<true>() const requires(!IsConst)
        {
            return BasicIterator<true>(_storage, _capacity, _start, _position);
        }

        reference operator*() const { return _storage[Wrap(_start + _position)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type offset) const { return *(*this + offset); }

        BasicIterator& operator++()
        {
            ++_position;
            return *this;
        }
        BasicIterator operator++(int)
        {
            BasicIterator previous = *this;
            ++_position;
            return previous;
        }
        BasicIterator& operator--()
        {
            --_position;
            return *this;
        }
        BasicIterator operator--(int)
        {
            BasicIterator previous = *this;
            --_position;
            return previous;
        }
        BasicIterator& operator+=(difference_type offset)
        {
            _position += offset;
            return *this;
        }
        BasicIterator& operator-=(difference_type offset)
        {
            _position -= offset;
            return *this;
        }
        friend BasicIterator operator+(BasicIterator self, difference_type offset) { return self += offset; }
        friend BasicIterator operator+(difference_type offset, BasicIterator self) { return self += offset; }
        friend BasicIterator operator-(BasicIterator self, difference_type offset) { return self -= offset; }
        // Differences and comparisons look at the position alone, so they mean something only for
        // iterators of the same buffer taken with the same front.
        friend difference_type operator-(const BasicIterator& left, const BasicIterator& right)
        {
            return left._position - right._position;
        }
        friend bool operator==(const BasicIterator& left, const BasicIterator& right)
        {
            return left._position == right._position;
        }
        friend std::strong_ordering operator<=>(const BasicIterator& left, const BasicIterator& right)
        {
            return left._position <=> right._position;
        }

    private:
        // Positions stay within [0, size] and start < capacity, so one subtraction wraps.
        std::size_t Wrap(difference_type internalIndex) const
        {
            // With capacity 5, start 3 and position 4, the sum 7 becomes slot 2.
            return static_cast<std::size_t>(internalIndex < _capacity ? internalIndex
                                                                      : internalIndex - _capacity);
        }

        pointer _storage = nullptr;
        difference_type _capacity = 0;
        difference_type _start = 0;
        difference_type _position = 0;
    };

    static void ThrowIfInvalidCapacity(int capacity)
    {
        if (capacity <= 0)
        {
            throw Engine::ArgumentException("Circular buffer cannot have negative or zero capacity.");
        }
    }

    // Resizing constructs a T in each slot, which is why T must be default-initializable. Pushes
    // and pops then only assign to existing slots.
    void Allocate(int capacity) { _buffer.resize(static_cast<std::size_t>(capacity)); }

    static std::size_t Slot(int internalIndex) { return static_cast<std::size_t>(internalIndex); }

    void Increment(int& index) const
    {
        if (++index == Capacity())
        {
            index = 0;
        }
    }

    // At 0 the index first jumps to the capacity, so the decrement lands on the last slot: with
    // capacity 4, 0 becomes 3.
    void Decrement(int& index) const
    {
        if (index == 0)
        {
            index = Capacity();
        }
        --index;
    }

    // When _end has wrapped to 0, the back is the last slot of the storage. Callers check for an
    // empty buffer first, as the result would then point at no element.
    int BackIndex() const { return (_end == 0 ? Capacity() : _end) - 1; }

    // With capacity 5 and _start 3, index 1 gives slot 4 and index 2 gives 3 + 2 - 5 = 0. The
    // index must already be range-checked, because only one wrap is undone.
    int InternalIndex(int index) const
    {
        return index < Capacity() - _start ? _start + index : _start + index - Capacity();
    }

    template <class Element> std::array<std::span<Element>, 2> MakeSegments(Element* storage) const
    {
        if (IsEmpty())
        {
            // Handled first because an empty buffer also has _start equal to _end, which the code
            // below would take for a full one.
            return {std::span<Element>{}, std::span<Element>{}};
        }
        const auto start = Slot(_start);
        const auto end = Slot(_end);
        if (_start < _end)
        {
            return {std::span<Element>(storage + start, end - start), std::span<Element>(storage + end, 0)};
        }
        // Reached when the elements touch or cross the end of the storage. With capacity 5, _start
        // 3 and _end 2, the views cover slots 3 to 4 and then 0 to 1. With _end 0 the second view
        // is empty.
        return {std::span<Element>(storage + start, _buffer.size() - start),
                std::span<Element>(storage, end)};
    }

    void ThrowIfEmpty() const
    {
        if (IsEmpty())
        {
            throw Engine::InvalidOperationException("Cannot access an empty buffer.");
        }
    }

    void ThrowIfEmptyOnTake() const
    {
        if (IsEmpty())
        {
            throw Engine::InvalidOperationException("Cannot take elements from an empty buffer.");
        }
    }

    // Negative indices are refused like indices past the end: nothing reads outside the storage.
    void ThrowIfIndexOutOfRange(int index) const
    {
        // The range check below would refuse this case too; testing it first gives a clearer
        // message.
        if (IsEmpty())
        {
            throw Engine::IndexOutOfRangeException("Cannot access index " + std::to_string(index) +
                                                   ". Buffer is empty");
        }
        if (index < 0 || index >= _size)
        {
            throw Engine::IndexOutOfRangeException("Cannot access index " + std::to_string(index) +
                                                   ". Buffer size is " + std::to_string(_size));
        }
    }

    std::vector<T> _buffer;
    int _start = 0;
    // The slot the next PushBack writes to. In a full buffer this is the front's own slot.
    int _end = 0;
    int _size = 0;
};

} // namespace Game::Scripts::Utils::Collections
