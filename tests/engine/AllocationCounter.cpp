#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local int64_t allocationsOnThisThread = 0;
} // namespace

AllocationCounter::AllocationCounter() noexcept : start (allocationsOnThisThread) {}

int64_t AllocationCounter::count() const noexcept { return allocationsOnThisThread - start; }

// Replaces the program-wide allocation functions; the array and nothrow forms of the
// standard library forward to these.
void* operator new (std::size_t size)
{
    ++allocationsOnThisThread;

    if (void* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void operator delete (void* memory) noexcept { std::free (memory); }

void operator delete (void* memory, std::size_t /*size*/) noexcept { std::free (memory); }
