#include "RealtimeCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The counters interpose the C library's allocation and locking entry points for the whole
// test executable. The executable's own definitions win over the shared libraries', so the
// framework's and the system's code, both linked in statically, land here. Under
// AddressSanitizer the sanitizer owns malloc and operator new: its allocation hook counts
// instead.

namespace
{
// Plain thread-locals without constructors: safe to touch from inside malloc.
thread_local bool counting = false;
thread_local long allocationCount = 0;
thread_local long lockCount = 0;

void noteAllocation() noexcept
{
    if (counting)
        ++allocationCount;
}

// Finds the next definition of a locking function (the C library's, or a sanitizer's) once,
// and counts each call made while counting.
template <typename Function>
struct NextLock
{
    const char* name;
    std::atomic<Function> function { nullptr };

    Function get() noexcept
    {
        auto found = function.load (std::memory_order_acquire);

        if (found == nullptr)
        {
            found = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
            function.store (found, std::memory_order_release);
        }

        if (counting)
            ++lockCount;

        return found;
    }
};

NextLock<int (*) (pthread_mutex_t*)> nextMutexLock { "pthread_mutex_lock" };
NextLock<int (*) (pthread_mutex_t*)> nextMutexTryLock { "pthread_mutex_trylock" };
NextLock<int (*) (pthread_rwlock_t*)> nextReadLock { "pthread_rwlock_rdlock" };
NextLock<int (*) (pthread_rwlock_t*)> nextWriteLock { "pthread_rwlock_wrlock" };
} // namespace

extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept { return nextMutexLock.get() (mutex); }
int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept { return nextMutexTryLock.get() (mutex); }
int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept { return nextReadLock.get() (lock); }
int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept { return nextWriteLock.get() (lock); }
}

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer runtime's hook interface; GCC installs no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onMalloc) (const volatile void*, size_t),
                                                          void (*onFree) (const volatile void*));

namespace
{
void onAllocation (const volatile void*, size_t) { noteAllocation(); }
void onRelease (const volatile void*) {}

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease);
} // namespace

#else

extern "C"
{
void* __libc_malloc (size_t size);
void* __libc_calloc (size_t count, size_t size);
void* __libc_realloc (void* pointer, size_t size);
void* __libc_memalign (size_t alignment, size_t size);
void __libc_free (void* pointer);

void* malloc (size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size) noexcept
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}
}

namespace
{
void* allocate (size_t size, size_t alignment = 0) noexcept
{
    noteAllocation();
    return alignment > alignof (std::max_align_t) ? __libc_memalign (alignment, size)
                                                   : __libc_malloc (size == 0 ? 1 : size);
}

void* allocateOrThrow (size_t size, size_t alignment = 0)
{
    if (auto* pointer = allocate (size, alignment))
        return pointer;

    throw std::bad_alloc();
}
} // namespace

void* operator new (size_t size) { return allocateOrThrow (size); }
void* operator new[] (size_t size) { return allocateOrThrow (size); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateOrThrow (size, static_cast<size_t> (alignment)); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateOrThrow (size, static_cast<size_t> (alignment)); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return allocate (size); }

void operator delete (void* pointer) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, size_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, size_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, size_t, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, size_t, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { __libc_free (pointer); }

#endif

namespace RealtimeCounter
{
Scope::Scope() noexcept
{
    allocationCount = 0;
    lockCount = 0;
    counting = true;
}

Scope::~Scope() { counting = false; }

Counts Scope::counts() const noexcept { return { allocationCount, lockCount }; }
} // namespace RealtimeCounter
