// The readers of data from other programs, fed mutated and random inputs in a seeded loop for a given
// time, built with the address and undefined-behaviour sanitizers: the hand-off block's text, the
// hand-off blocks a second start builds from its command line, a dropped file list, dropped texts and
// an internet shortcut's lines. Each input's result is checked against the bound its block sets; a
// sanitizer report or a broken bound ends the run with the input that caused it.
#include "app/common/CommandLine.h"
#include "base/LongPath.h"
#include "base/StringList.h"
#include "framework/DropFiles.h"
#include "ui/controls/DropData.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

// Every path names nothing: the blocks a second start builds are then made of its tokens alone.
class TNoPaths final : public IShellPaths {
public:
    bool FileExists(const String&) const override { return false; }
    bool DirectoryExists(const String&) const override { return false; }
    bool IsSpecialFile(const String&) const override { return false; }
    String FullPath(const String& path) const override { return path; }
    std::optional<std::vector<String>> MatchingFiles(const String&, const String&) const override { return std::nullopt; }
};

Bytes Utf16(std::u16string_view text)
{
    Bytes bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

void Put32(Bytes& bytes, size_t at, uint32_t value)
{
    if (at + 4 <= bytes.size())
        std::memcpy(bytes.data() + at, &value, 4);
}

// A DROPFILES block: the 20-byte header, then the names, each with its NUL, and the closing NUL.
Bytes DropFilesBlock(const std::vector<std::u16string>& names, bool wide)
{
    Bytes block(20, '\0');
    Put32(block, 0, 20);
    Put32(block, 16, wide ? 1 : 0);
    for (const auto& name : names) {
        if (wide) {
            block += Utf16(name);
            block.append(2, '\0');
        } else {
            for (char16_t c : name)
                block.push_back(static_cast<char>(c));
            block.push_back('\0');
        }
    }
    block.append(wide ? 2 : 1, '\0');
    return block;
}

class TMutator {
public:
    explicit TMutator(uint64_t seed) : FRandom(seed) {}

    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(FRandom); }

    // Values that break length and offset fields: edges, the block's own size and its neighbours.
    uint32_t HostileValue(size_t size)
    {
        const uint32_t values[] = {0, 1, 2, 19, 20, 21, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu,
                                   static_cast<uint32_t>(size), static_cast<uint32_t>(size + 1),
                                   static_cast<uint32_t>(size - 1), static_cast<uint32_t>(size / 2)};
        return values[Below(std::size(values))];
    }

    Bytes Mutate(Bytes bytes)
    {
        const size_t rounds = 1 + Below(8);
        for (size_t r = 0; r < rounds; ++r) {
            switch (Below(7)) {
            case 0: // flip a byte
                if (!bytes.empty())
                    bytes[Below(bytes.size())] ^= static_cast<char>(1 + Below(255));
                break;
            case 1: // insert bytes
                bytes.insert(Below(bytes.size() + 1), Bytes(1 + Below(16), static_cast<char>(Below(256))));
                break;
            case 2: // erase bytes
                if (!bytes.empty()) {
                    const size_t at = Below(bytes.size());
                    bytes.erase(at, 1 + Below(bytes.size() - at));
                }
                break;
            case 3: // a hostile 32-bit field
                if (bytes.size() >= 4)
                    Put32(bytes, Below(bytes.size() - 3), HostileValue(bytes.size()));
                break;
            case 4: // cut the tail (a truncated block)
                bytes.resize(Below(bytes.size() + 1));
                break;
            case 5: // zeros where terminators matter
                if (!bytes.empty())
                    bytes[Below(bytes.size())] = '\0';
                break;
            default: // a run copied from elsewhere in the block
                if (bytes.size() > 2) {
                    const size_t from = Below(bytes.size()), length = 1 + Below(std::min<size_t>(64, bytes.size() - from));
                    bytes.insert(Below(bytes.size()), bytes.substr(from, length));
                }
            }
        }
        return bytes;
    }

    Bytes Random(size_t maxSize)
    {
        Bytes bytes(Below(maxSize + 1), '\0');
        for (char& b : bytes)
            b = static_cast<char>(Below(256));
        return bytes;
    }

private:
    std::mt19937_64 FRandom;
};

struct TReader {
    const char* Name;
    std::vector<Bytes> Seeds;
    // Reads one input; false when a bound is broken.
    std::function<bool(const Bytes&)> Read;
    uint64_t Inputs = 0;
};

[[noreturn]] void Fail(const TReader& reader, const Bytes& input)
{
    std::printf("FINDING in %s: a bound broken by the input of %zu bytes:", reader.Name, input.size());
    for (unsigned char b : input.substr(0, 256))
        std::printf(" %02x", b);
    std::printf("\n");
    std::exit(1);
}

std::vector<TReader> Readers()
{
    std::vector<TReader> readers;

    readers.push_back({"hand-off block text", {Utf16(u"C:\\docs\\a.txt") + Bytes(2, '\0'), Utf16(u"/l"), Bytes(522, '\0')},
                       [](const Bytes& block) {
                           const auto text = ReadHandOffText(block.empty() ? nullptr : block.data(), block.size());
                           return !text || text->size() < block.size() / 2;
                       }});

    readers.push_back({"hand-off blocks of a command line",
                       {Utf16(u"Vesk.exe /l 10 /cp 932 \"C:\\My Files\\a b.txt\" /m \"x\" /ff abc C:\\*.txt /z old.exe new"),
                        Utf16(u"Vesk.exe \"\" ") + Utf16(std::u16string(300, u'p')) + Utf16(u" /rw")},
                       [](const Bytes& bytes) {
                           std::u16string line(bytes.size() / 2, u'\0');
                           std::memcpy(line.data(), bytes.data(), line.size() * 2);
                           const TNoPaths paths;
                           const std::vector<String> arguments = SplitParameters(line);
                           (void)GetCommandLineTail(line, static_cast<int>(bytes.size() % 7));
                           for (const THandOffBlock& block : BuildHandOffBlocks(line, arguments, paths))
                               if (block.Text.size() > LongestSystemPath || block.Text.size() > line.size())
                                   return false;
                           return true;
                       }});

    readers.push_back({"dropped file list",
                       {DropFilesBlock({u"C:\\a.txt", u"D:\\docs\\b.url"}, true), DropFilesBlock({u"C:\\a.txt"}, false),
                        DropFilesBlock({}, true)},
                       [](const Bytes& block) {
                           size_t total = 0;
                           for (const String& name : ReadDropFiles(reinterpret_cast<const uint8_t*>(block.data()),
                                                                   block.size(), 932))
                               total += name.size() + 1;
                           return total <= block.size();
                       }});

    readers.push_back({"dropped texts", {Utf16(u"dropped text") + Bytes(2, '\0'), Bytes("ansi text\0tail", 14)},
                       [](const Bytes& block) {
                           return ReadDroppedUnicodeText(block).size() <= block.size() / 2 &&
                                  ReadDroppedAnsiText(block).size() <= block.size();
                       }});

    readers.push_back({"internet shortcut",
                       {Bytes("[InternetShortcut]\r\nURL=https://example.com/\r\n"),
                        Bytes("[InternetShortcut]URL=http://a/\r\n"), "\xEF\xBB\xBF[InternetShortcut]\nURL="},
                       [](const Bytes& bytes) {
                           TStringList lines;
                           lines.SetTextBytes(bytes);
                           String url;
                           return !InternetShortcutUrl(lines, url) || url.size() <= 250;
                       }});
    return readers;
}

} // namespace

int main(int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof(argv[1]) : 1.0;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261214;
    std::vector<TReader> readers = Readers();
    TMutator mutator(seed);
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::duration<double, std::ratio<60>>(minutes);
    // The time is shared out evenly: each round gives every reader a batch.
    while (std::chrono::steady_clock::now() - start < budget) {
        for (TReader& reader : readers) {
            for (int i = 0; i < 200; ++i) {
                Bytes input;
                if (mutator.Below(8) == 0)
                    input = mutator.Random(1024);
                else
                    input = mutator.Mutate(reader.Seeds[mutator.Below(reader.Seeds.size())]);
                if (!reader.Read(input))
                    Fail(reader, input);
                ++reader.Inputs;
            }
        }
    }
    const double elapsed = std::chrono::duration<double, std::ratio<60>>(std::chrono::steady_clock::now() - start).count();
    std::printf("seed %llu, %.2f minutes, address and undefined-behaviour sanitizers\n",
                static_cast<unsigned long long>(seed), elapsed);
    for (const TReader& reader : readers)
        std::printf("%-36s %12llu inputs, 0 findings\n", reader.Name, static_cast<unsigned long long>(reader.Inputs));
    return 0;
}
