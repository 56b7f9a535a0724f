/*
 * Replaces the global operator new and delete so that each thread counts its own heap allocations.
 * The replaced forms of new go through countedAlloc, which raises two thread-local totals; delete
 * frees the memory and leaves the totals alone, so they only grow.
 */
#include "tests/support/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t tAllocations = 0;
thread_local std::size_t tBytes = 0;

void* countedAlloc(std::size_t size, std::size_t align) {
    ++tAllocations;
    tBytes += size;
    // malloc(0) may return null, which the throwing forms would report as out of memory. The byte
    // total has already taken the size as asked.
    if (size == 0) size = 1;
    // aligned_alloc wants a multiple of the alignment: 100 bytes aligned to 64 become 128. An
    // align of 0 selects malloc.
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                                : std::malloc(size);
    return p;
}
}  // namespace

namespace zul::test {
std::size_t allocationCount() noexcept { return tAllocations; }
std::size_t allocatedBytes() noexcept { return tBytes; }
}  // namespace zul::test

void* operator new(std::size_t size) {
    if (void* p = countedAlloc(size, 0)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = countedAlloc(size, 0)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t al) {
    if (void* p = countedAlloc(size, static_cast<std::size_t>(al))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t al) {
    if (void* p = countedAlloc(size, static_cast<std::size_t>(al))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAlloc(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAlloc(size, 0); }
// free takes memory from both malloc and aligned_alloc, so the delete forms need not tell them
// apart.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
