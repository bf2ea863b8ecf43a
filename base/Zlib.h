// zlib deflate and inflate of whole byte buffers (zlib format, default compression level).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes ZlibCompress(std::span<const uint8_t> data);
// False on damaged or truncated input, or when the output would exceed maxSize bytes
// (data from files is never trusted to say how big it unpacks).
[[nodiscard]] bool ZlibDecompress(std::span<const uint8_t> data, Bytes& out, size_t maxSize = SIZE_MAX);
