// Reading a mapped view of a file without dying when its pages cannot be had.
#pragma once

#include <cstddef>
#include <functional>

// Runs work, which reads count bytes from view, the start of a view that MapViewOfFile gave, on this
// thread and any threads it waits for. A page of the view that cannot be read (the file was cut short
// by another program meanwhile, its device failed) faults; the fault is caught here, the view is
// unmapped and zero pages take its place for the rest of work, and faulted is set: the caller then
// frees the range with VirtualFree, not UnmapViewOfFile. faulted is told also when an exception from
// work passes on (with the guard gone). One guarded read at a time in the process; faults elsewhere
// are left to whoever handles them.
void ReadViewGuarded(const void* view, size_t count, const std::function<void()>& work, bool& faulted);

// Copies count bytes from view to buffer under that guard. False when a page faulted: the bytes from
// there on are zeros, and the view is gone already (the caller frees it only when the answer is true).
[[nodiscard]] bool CopyFromView(void* buffer, const void* view, size_t count) noexcept;
