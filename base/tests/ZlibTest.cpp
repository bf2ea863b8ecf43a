// zlib buffers: round trips, damaged and truncated input, and the output limit.
#include "base/Zlib.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Checks ZlibCompress and ZlibDecompress against each other on repeatable data: the generator
// always starts from the same seed, so a given size gives the same bytes on every run. Success
// must restore the input, and every spoiled stream must make ZlibDecompress return false.
Bytes Sample(size_t size)
{
    Bytes data(size);
    uint32_t x = 12345;
    for (auto& b : data) {
        x = x * 1103515245 + 12345;
        b = static_cast<uint8_t>((x >> 16) % 7); // compressible, not trivial
    }
    return data;
}

TEST(ZlibTest, RoundTripsEmptySmallAndMultiChunkBuffers)
{
    for (size_t size : {size_t{0}, size_t{1}, size_t{1000}, size_t{300000}}) {
        const Bytes data = Sample(size);
        const Bytes packed = ZlibCompress(data);
        Bytes unpacked;
        ASSERT_TRUE(ZlibDecompress(packed, unpacked)) << size;
        EXPECT_EQ(unpacked, data) << size;
    }
}

TEST(ZlibTest, RejectsDamagedTruncatedAndOversizedInput)
{
    const Bytes data = Sample(200000);
    const Bytes packed = ZlibCompress(data);
    Bytes out;

    // Half of a valid stream: it starts correctly and then breaks off, so only the missing end can
    // give it away.
    Bytes truncated(packed.begin(), packed.begin() + packed.size() / 2);
    EXPECT_FALSE(ZlibDecompress(truncated, out));
    EXPECT_TRUE(out.empty());

    Bytes damaged = packed;
    damaged[damaged.size() / 2] ^= 0xFF;
    damaged[damaged.size() / 2 + 1] ^= 0x5A;
    EXPECT_FALSE(ZlibDecompress(damaged, out));

    EXPECT_FALSE(ZlibDecompress(Bytes{1, 2, 3, 4, 5}, out)) << "not a zlib stream";

    // The limit is inclusive: 199999 refuses these 200000 bytes, 200000 lets them through.
    EXPECT_FALSE(ZlibDecompress(packed, out, data.size() - 1)) << "one byte over the limit";
    ASSERT_TRUE(ZlibDecompress(packed, out, data.size())) << "exactly at the limit";
    EXPECT_EQ(out, data);
}

} // namespace
