// zlib through its stream interface, so buffers of any size go through in bounded steps.
#include "Zlib.h"

#include "Exception.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {
// Packs and unpacks whole buffers by looping over a zlib stream. Input goes in as slices that fit
// zlib's unsigned count; output is appended to a vector that grows before each call and is then
// cut back to what was written. Unpacking also gives up once the output passes the caller's limit.
constexpr size_t kChunk = 64 * 1024;
}

Bytes ZlibCompress(std::span<const uint8_t> data)
{
    z_stream zs{};
    if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw Exception(U("deflateInit failed"));
    Bytes out;
    size_t pos = 0;
    int flush = Z_NO_FLUSH;
    do {
        const size_t take = std::min<size_t>(data.size() - pos, UINT_MAX / 2);
        zs.next_in = const_cast<Bytef*>(data.data() + pos);
        zs.avail_in = static_cast<uInt>(take);
        pos += take;
        // Z_FINISH goes with the last slice; for empty input that is the first, so even no data
        // gives a complete stream.
        flush = pos == data.size() ? Z_FINISH : Z_NO_FLUSH;
        // A chunk filled to the end may mean more output is waiting, so deflate runs again until
        // it leaves room.
        do {
            const size_t old = out.size();
            out.resize(old + kChunk);
            zs.next_out = out.data() + old;
            zs.avail_out = kChunk;
            deflate(&zs, flush);
            out.resize(old + kChunk - zs.avail_out);
        } while (zs.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&zs);
    return out;
}

bool ZlibDecompress(std::span<const uint8_t> data, Bytes& out, size_t maxSize)
{
    out.clear();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    size_t pos = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (zs.avail_in == 0) {
            if (pos == data.size())
                break; // truncated input
            const size_t take = std::min<size_t>(data.size() - pos, UINT_MAX / 2);
            zs.next_in = const_cast<Bytef*>(data.data() + pos);
            zs.avail_in = static_cast<uInt>(take);
            pos += take;
        }
        const size_t old = out.size();
        if (old > maxSize) {
            rc = Z_BUF_ERROR; // grew beyond the caller's limit
            break;
        }
        // One byte more than the limit allows tells "exactly maxSize" from "too big".
        const size_t room = maxSize - old < kChunk ? maxSize - old + 1 : kChunk;
        // With maxSize 10 and 4 bytes out, room is 7; filling it gives 11 bytes, which breaks the
        // limit.
        out.resize(old + room);
        zs.next_out = out.data() + old;
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(old + room - zs.avail_out);
        if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && zs.avail_in == 0 && pos < data.size()))
            break;
    }
    inflateEnd(&zs);
    // Partial output is dropped, so a false result leaves out empty.
    if (rc != Z_STREAM_END || out.size() > maxSize) {
        out.clear();
        return false;
    }
    return true;
}
