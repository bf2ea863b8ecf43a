// Counts the blocks taken from the heap while a counter lives: a test of how much a piece of work
// allocates, which does not vary with the machine's load as its time does. Include it in one source of
// a test program only: it replaces the global operator new of that program.
#pragma once

#include <cstdlib>
#include <new>

namespace heap_counter {
inline thread_local long Blocks = 0;
inline thread_local bool Counting = false;
} // namespace heap_counter

void* operator new(std::size_t size)
{
    if (heap_counter::Counting)
        ++heap_counter::Blocks;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

// The blocks this thread took since the counter was made.
class THeapCounter {
public:
    THeapCounter() noexcept
    {
        heap_counter::Blocks = 0;
        heap_counter::Counting = true;
    }
    ~THeapCounter() { heap_counter::Counting = false; }
    THeapCounter(const THeapCounter&) = delete;
    THeapCounter& operator=(const THeapCounter&) = delete;
    long Blocks() const noexcept { return heap_counter::Blocks; }
};
