// Counts heap allocations made through operator new on this thread while a counter
// lives, for tests that pin a path as allocation-free.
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

} // namespace Testing
