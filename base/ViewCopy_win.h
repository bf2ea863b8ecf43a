// Copying out of a mapped view of a file without dying when its pages cannot be had.
#pragma once

#include <cstddef>

// Copies count bytes from view, the start of a view that MapViewOfFile gave, to buffer. A page of the
// view that cannot be read (the file was cut short by another program meanwhile, its device failed)
// faults; the fault is caught here, the view is unmapped and zero pages take its place for the rest
// of the copy, and the answer is false. The caller then frees the view only when the answer is true
// (false: the view is gone already). One copy at a time in the process; other threads' faults are
// left to whoever handles them.
[[nodiscard]] bool CopyFromView(void* buffer, const void* view, size_t count) noexcept;
