// Random bytes through the detector, the Japanese decoders and the loader: nothing crashes or reads past
// the input, and the decoders' promises hold. VESK_FUZZ_SECONDS runs it longer (for sanitizer builds).
#include "engine/text/EncodingDetection.h"
#include "engine/text/JapaneseCodecs.h"
#include "engine/text/LoadTextFile.h"

#include "test/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {

// Bytes weighted towards the ones the codecs and the detector treat specially.
std::string RandomBytes(std::mt19937& rng, size_t maxLength)
{
    static const uint8_t special[] = {0x00, 0x0E, 0x0F, 0x1B, 0x24, 0x28, 0x40, 0x42, 0x44, 0x49, 0x4A, 0x2B, 0x2D,
                                      0x80, 0x81, 0x8E, 0x8F, 0x9F, 0xA0, 0xA1, 0xDF, 0xE0, 0xED, 0xEF, 0xBB, 0xBF,
                                      0xF0, 0xF4, 0xFC, 0xFD, 0xFE, 0xFF};
    std::uniform_int_distribution<size_t> length(0, maxLength);
    std::uniform_int_distribution<int> pick(0, 3), byte(0, 255), index(0, sizeof(special) - 1);
    std::string s(length(rng), '\0');
    for (char& c : s)
        c = static_cast<char>(pick(rng) == 0 ? special[index(rng)] : byte(rng));
    return s;
}

TEST(EncodingFuzzTest, RandomBytesThroughDetectorAndDecoders)
{
    std::mt19937 rng(12345);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(FuzzSeconds());
    int rounds = 0;
    while (rounds < 200 || std::chrono::steady_clock::now() < end) {
        // A heap block of exactly the input's size: a read past its end is caught by the address sanitizer.
        const std::string random = RandomBytes(rng, rounds % 10 == 0 ? 4096 : 24);
        const std::vector<char> exact(random.begin(), random.end());
        const std::string_view bytes(exact.data(), exact.size());
        const int32_t answer = DetectEncoding(bytes, static_cast<int32_t>(bytes.size()) + rounds % 3);
        ASSERT_GE(answer, 0);
        ASSERT_LE(answer, 6);
        const String euc = EucJpToUnicode(bytes);
        const String jis = JisToUnicode(bytes);
        ASSERT_LE(euc.size(), bytes.size());
        ASSERT_LE(jis.size(), bytes.size());
        // Whatever the decoders make, the encoders take and the decoders read back the same way.
        ASSERT_EQ(EucJpToUnicode(UnicodeToEucJp(euc)).size(), euc.size());
        UnicodeToJis(jis);
        ++rounds;
    }
    RecordProperty("rounds", rounds);
}

TEST(EncodingFuzzTest, RandomFilesThroughTheLoader)
{
    std::mt19937 rng(54321);
    const auto path = std::filesystem::temp_directory_path() / ("vesk-fuzz-" + std::to_string(std::random_device()()));
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(FuzzSeconds() / 2);
    int rounds = 0;
    while (rounds < 50 || std::chrono::steady_clock::now() < end) {
        const std::string bytes = RandomBytes(rng, 64);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::uniform_int_distribution<int> encodings(0, FileEncodingCount - 1);
        TFileEncoding encoding = static_cast<TFileEncoding>(rounds % 2 ? feNone : encodings(rng));
        const TFileEncoding requested = encoding;
        bool failed = true, nulFound = false;
        const String text = LoadTextFile(path.u16string(), encoding, rounds % 3 != 0, failed, nulFound,
                                         static_cast<TFileEncoding>(encodings(rng)));
        ASSERT_FALSE(failed);
        ASSERT_LE(text.size(), bytes.size());
        ASSERT_TRUE(requested == feNone || encoding == requested || encoding == feUTF8BOM || encoding == feUTF8NoBOM);
        ++rounds;
    }
    std::filesystem::remove(path);
    RecordProperty("rounds", rounds);
}

} // namespace
