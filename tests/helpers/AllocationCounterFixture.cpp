// Interposes glibc's allocation entry points for the whole test program, so a
// test can count what one thread allocates. libstdc++'s operator new and JUCE's
// heap blocks both end in malloc, so both are seen. Counting happens only on a
// thread that asked for it. Under a sanitizer, whose allocator must stay in
// charge, its allocation hook counts instead.
#include "AllocationCounter.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define SORVANE_UNDER_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define SORVANE_UNDER_SANITIZER 1
 #endif
#endif

#if defined(__GLIBC__) && ! defined(SORVANE_UNDER_SANITIZER)
 #define SORVANE_COUNT_ALLOCATIONS 1
#else
 #define SORVANE_COUNT_ALLOCATIONS 0
#endif

#if defined(SORVANE_UNDER_SANITIZER)
 #define SORVANE_COUNT_WITH_SANITIZER_HOOK 1
#else
 #define SORVANE_COUNT_WITH_SANITIZER_HOOK 0
#endif

namespace
{
thread_local bool countingOnThisThread = false;
thread_local std::size_t allocationsOnThisThread = 0;

inline void noteAllocation() noexcept
{
    if (countingOnThisThread)
        ++allocationsOnThisThread;
}
} // namespace

#if SORVANE_COUNT_ALLOCATIONS
extern "C"
{
void* __libc_malloc (std::size_t) noexcept;
void* __libc_calloc (std::size_t, std::size_t) noexcept;
void* __libc_realloc (void*, std::size_t) noexcept;
void* __libc_memalign (std::size_t, std::size_t) noexcept;

void* malloc (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    *result = __libc_memalign (alignment, size);
    return *result != nullptr || size == 0 ? 0 : 12; // ENOMEM
}
}
#endif

#if SORVANE_COUNT_WITH_SANITIZER_HOOK
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

namespace
{
void countAllocation (const volatile void*, std::size_t) { noteAllocation(); }
void ignoreFree (const volatile void*) {}

const bool hookInstalled = __sanitizer_install_malloc_and_free_hooks (countAllocation, ignoreFree) != 0;
} // namespace
#endif

namespace sorvane::test
{
bool allocationCountingAvailable() noexcept
{
#if SORVANE_COUNT_WITH_SANITIZER_HOOK
    return hookInstalled;
#else
    return SORVANE_COUNT_ALLOCATIONS != 0;
#endif
}

ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : startCount (allocationsOnThisThread), wasCounting (countingOnThisThread)
{
    countingOnThisThread = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter() { countingOnThisThread = wasCounting; }

std::size_t ScopedAllocationCounter::count() const noexcept { return allocationsOnThisThread - startCount; }
} // namespace sorvane::test
