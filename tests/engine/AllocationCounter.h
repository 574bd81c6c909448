#pragma once

#include <cstdint>

// Counts the heap allocations made on the calling thread while it exists, so a test can
// show that audio-thread code allocates nothing. The global operator new of the test
// executable feeds it (AllocationCounter.cpp).
class AllocationCounter
{
public:
    AllocationCounter() noexcept;

    int64_t count() const noexcept;

private:
    int64_t start;
};
