// The counter of heap blocks a test reads (THeapCounter). Every source of a test program may include
// this; the program counts only when one of its sources includes HeapCounter.h, which replaces the
// global operator new.
#pragma once

#include <cstddef>

namespace heap_counter {
inline thread_local long Blocks = 0;
inline thread_local std::size_t Largest = 0;
inline thread_local bool Counting = false;
} // namespace heap_counter

// The blocks this thread took since the counter was made.
class THeapCounter {
public:
    THeapCounter() noexcept
    {
        heap_counter::Blocks = 0;
        heap_counter::Largest = 0;
        heap_counter::Counting = true;
    }
    ~THeapCounter() { heap_counter::Counting = false; }
    THeapCounter(const THeapCounter&) = delete;
    THeapCounter& operator=(const THeapCounter&) = delete;
    long Blocks() const noexcept { return heap_counter::Blocks; }
    // The size in bytes of the largest of those blocks.
    std::size_t LargestBlock() const noexcept { return heap_counter::Largest; }
};
