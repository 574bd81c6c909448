#pragma once

// Counts what the calling thread does that an audio callback must not: heap allocations
// (operator new, malloc, calloc, realloc) and lock acquisitions (pthread mutex and
// read-write locks). Only calls made on the thread that holds a Scope, while it lives,
// are counted.
namespace RealtimeCounter
{
struct Counts
{
    long allocations = 0;
    long locks = 0;
};

class Scope
{
public:
    Scope() noexcept;
    ~Scope();

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    // What the thread did since this scope began.
    Counts counts() const noexcept;
};
} // namespace RealtimeCounter
