// The test program's replacement of the global operator new: it forwards to malloc and
// counts calls on threads where an AllocationCounter is alive.
#include "Support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local int activeCounters = 0;
thread_local std::size_t allocations = 0;

void* Allocate(std::size_t size)
{
    if (activeCounters > 0)
    {
        ++allocations;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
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

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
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

} // namespace Testing
