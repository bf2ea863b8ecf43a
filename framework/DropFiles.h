// The file names of a dropped file list (a DROPFILES block), read with every offset checked against
// the block's real size: the block comes from another program.
#pragma once

#include "base/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Layout of the block: a 20-byte header (offset of the names: uint32, drop point: two int32,
// non-client flag: int32, wide flag: int32), then the names from that offset on, each ending in a
// NUL, the list ending with an empty name. Names are UTF-16 when the wide flag is set, else bytes of
// codePage. Every read stays inside the size bytes at data; a header that does not fit, an offset
// outside the block or inside the header, or a name or list that runs to the end of the block without
// its terminator makes the block malformed, and a malformed block yields no names at all.
std::vector<String> ReadDropFiles(const uint8_t* data, size_t size, int codePage);
