// The program's replacement of the global operator new and delete: they forward to
// malloc and free and count calls on threads where counting is on.
#include "Support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local int activeCounters = 0;
thread_local bool countingByHand = false;
thread_local std::size_t allocations = 0;

void Count()
{
    if (activeCounters > 0 || countingByHand)
    {
        ++allocations;
    }
}

void* Allocate(std::size_t size)
{
    Count();
    if (void* memory = std::malloc(size == 0 ? 1 : size))
    {
        return memory;
    }
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    Count();
    const auto align = static_cast<std::size_t>(alignment);
    if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align))
    {
        return memory;
    }
    throw std::bad_alloc();
}

// Out of line, so the compiler never pairs an inlined malloc-backed new with free.
[[gnu::noinline]] void Release(void* memory) noexcept
{
    std::free(memory);
}
} // namespace

// The replacements pair malloc with free themselves; GCC cannot see that through the
// replaceable operators and warns about a mismatch that is not there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
// The non-throwing forms too (std::stable_sort's buffer uses them): left to the library, they
// would pair its allocator with the free above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Count();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    Count();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return AllocateAligned(size, alignment);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return AllocateAligned(size, alignment);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    Release(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    Release(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(memory);
}
void operator delete(void* memory) noexcept
{
    Release(memory);
}
void operator delete[](void* memory) noexcept
{
    Release(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    Release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    Release(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    Release(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    Release(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    Release(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    Release(memory);
}

#pragma GCC diagnostic pop

namespace Testing
{

AllocationCounter::AllocationCounter() : _start(allocations)
{
    ++activeCounters;
}

AllocationCounter::~AllocationCounter()
{
    --activeCounters;
}

std::size_t AllocationCounter::Count() const
{
    return allocations - _start;
}

void ResetAllocationCount()
{
    allocations = 0;
}

void SetCountingAllocations(bool counting)
{
    countingByHand = counting;
}

std::size_t AllocationCount()
{
    return allocations;
}

void* CountedAllocate(std::size_t size)
{
    Count();
    return std::malloc(size == 0 ? 1 : size);
}

void CountedRelease(void* memory) noexcept
{
    Release(memory);
}

} // namespace Testing
