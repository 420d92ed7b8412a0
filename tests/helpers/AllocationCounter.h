#pragma once

#include <cstddef>

namespace sorvane::test
{
/** True when this test program counts heap allocations (by interposing malloc,
    or through the sanitizer's allocation hook in sanitized builds). */
bool allocationCountingAvailable() noexcept;

/**
    Counts every malloc, calloc, realloc and aligned allocation (operator new
    and JUCE's heap blocks included) made on this thread while it lives.
*/
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();
    std::size_t count() const noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

private:
    std::size_t startCount;
    bool wasCounting;
};
} // namespace sorvane::test
