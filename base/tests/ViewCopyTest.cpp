// Reading a large file through a mapping: the bytes as a plain read gives them, and a view whose pages
// fail midway costs the copy, not the program.
#include "base/FileAccess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#ifdef _WIN32
#include "base/SystemHandles_win.h"
#include "base/ViewCopy_win.h"

#include <windows.h>
#endif

namespace {

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 4093) & 0xFF);
    return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(ViewCopy, ALargeReadGivesTheFilesBytesAsAPlainReadDoes)
{
    TempFolder folder;
    // Below and above the size from which a mapping is used, and a count short of the file's end.
    struct Case {
        const char* Name;
        size_t FileSize, Count;
    } const cases[] = {
        {"small, read plainly", 100000, 100000},
        {"large, whole", (size_t{4} << 20) + 12345, (size_t{4} << 20) + 12345},
        {"large, its first part", (size_t{6} << 20) + 1, (size_t{5} << 20) + 3},
    };
    for (const Case& c : cases) {
        const auto path = folder.Path() / "large.bin";
        const std::string bytes = Pattern(c.FileSize);
        WriteFile(path, bytes);
        const auto file = InputFile::Open(path.u16string(), InputFile::Sharing::DenyWriters);
        ASSERT_TRUE(file) << c.Name;
        std::string read(c.Count + 1, '\x55');
        EXPECT_EQ(file->ReadLarge(read.data(), c.Count), static_cast<int64_t>(c.Count)) << c.Name;
        EXPECT_EQ(read.substr(0, c.Count), bytes.substr(0, c.Count)) << c.Name;
        EXPECT_EQ(read[c.Count], '\x55') << c.Name << ": nothing written past the count";
    }
}

#ifdef _WIN32
TEST(ViewCopy, APageThatCannotBeReadEndsTheCopyWithoutEndingTheProgram)
{
    // A page of the view that faults stands for a file cut short by another program meanwhile (a
    // SIGBUS under Wine, an in-page error on Windows): the copy says so, and the view is gone.
    TempFolder folder;
    const auto path = folder.Path() / "view.bin";
    const size_t size = size_t{1} << 20;
    const std::string bytes = Pattern(size);
    WriteFile(path, bytes);
    const TKernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(file.Get(), INVALID_HANDLE_VALUE);
    const TKernelHandle mapping(::CreateFileMappingW(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    ASSERT_TRUE(mapping.Valid());

    std::string copy(size, '\0');
    {
        TMappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, size));
        ASSERT_TRUE(view);
        EXPECT_TRUE(CopyFromView(copy.data(), view.Get(), size));
        EXPECT_EQ(copy, bytes);
    }

    TMappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, size));
    ASSERT_TRUE(view);
    auto* const base = static_cast<char*>(const_cast<void*>(view.Get()));
    DWORD old = 0;
    ASSERT_TRUE(::VirtualProtect(base + size / 2, 4096, PAGE_NOACCESS, &old));
    copy.assign(size, '\0');
    EXPECT_FALSE(CopyFromView(copy.data(), view.Get(), size));
    (void)view.Release(); // unmapped by the copy
    EXPECT_EQ(copy.substr(0, size / 2), bytes.substr(0, size / 2)) << "the pages before the fault are copied";
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_NE(::VirtualQuery(base, &info, sizeof info), 0u);
    EXPECT_NE(info.Type, static_cast<DWORD>(MEM_MAPPED)) << "the view is not left mapped";
}
#endif
