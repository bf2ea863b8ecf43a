// Counts the blocks taken from the heap while a counter lives: a test of how much a piece of work
// allocates, which does not vary with the machine's load as its time does. Include it in one source of
// a test program only: it replaces the global operator new of that program.
#pragma once

#include "HeapCounterScope.h"

#include <cstdlib>
#include <new>

// Every unaligned form is replaced, so that no block taken by one allocator is given back to another
// (the nothrow forms serve the standard library's temporary buffers; the aligned forms stay the
// library's own, in pairs).
namespace heap_counter {
inline void* CountedBlock(std::size_t size) noexcept
{
    if (Counting) {
        ++Blocks;
        Largest = size > Largest ? size : Largest;
    }
    return std::malloc(size ? size : 1);
}
} // namespace heap_counter
void* operator new(std::size_t size)
{
    if (void* block = heap_counter::CountedBlock(size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* block = heap_counter::CountedBlock(size))
        return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return heap_counter::CountedBlock(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return heap_counter::CountedBlock(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
