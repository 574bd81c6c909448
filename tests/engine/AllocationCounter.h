#pragma once

// Counts the heap allocations (malloc, calloc, realloc, and so every operator new) that the
// current thread makes while an instance lives. Not available in sanitizer builds, whose
// runtime owns the allocator.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    long count() const;

    static bool isAvailable();
};
