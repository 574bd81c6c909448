/*
 * Counts heap allocations per thread by replacing malloc, calloc and realloc with versions that
 * bump a thread-local counter while counting is on, then forward to glibc's own entry points. The
 * constructor resets the count and switches counting on, the destructor switches it off, and count
 * reads the total. Address-sanitizer builds leave out the replacements, and isAvailable then
 * reports false.
 */
#include "AllocationCounter.h"

#include <cstddef>

namespace
{
thread_local bool counting = false;
thread_local long allocations = 0;
} // namespace

#if defined(__SANITIZE_ADDRESS__)
bool ScopedAllocationCounter::isAvailable() { return false; }
#else
bool ScopedAllocationCounter::isAvailable() { return true; }

static void noteAllocation()
{
    if (counting)
        ++allocations;
}

// glibc's own entry points stay reachable under these names, so the replacements below only
// count and forward; free needs no replacement.
extern "C"
{
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* pointer, std::size_t size);

    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }
}
#endif

ScopedAllocationCounter::ScopedAllocationCounter()
{
    // Clearing the count before switching counting on makes each new scope start from zero.
    allocations = 0;
    counting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter() { counting = false; }

long ScopedAllocationCounter::count() const { return allocations; }
