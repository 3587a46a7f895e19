// Counts heap allocations made through operator new on this thread, for tests and
// benchmarks that pin a path as allocation-free. The program's operator new is replaced
// (AllocationCounter.cpp, linked into the test program and every benchmark); it counts
// while an AllocationCounter lives or while counting is switched on by hand.
#pragma once

#include <cstddef>

namespace Testing
{

class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations since the counter was made.
    std::size_t Count() const;

private:
    std::size_t _start;
};

// For loops that count only part of each iteration: switch counting on and off around
// the measured part, then read the total.
void ResetAllocationCount();
void SetCountingAllocations(bool counting);
std::size_t AllocationCount();

// malloc and free that count like operator new, for libraries with allocation hooks (Bullet).
void* CountedAllocate(std::size_t size);
void CountedRelease(void* memory) noexcept;

} // namespace Testing
