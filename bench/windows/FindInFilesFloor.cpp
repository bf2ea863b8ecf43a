// What listing and reading a folder tree costs by itself, with the calls find in files makes and nothing
// else: the tree listed as the search lists it, then every file opened, sized, read whole into fresh
// memory and closed, on one thread and on as many threads as the search starts workers, each over its
// contiguous slice of the list. The part of a search's time above this is the search's own.
//   usage: FindInFilesFloor <folder> [suffix=.txt] [threads=the search's default: processors, at most 4]
//          [variant=plain]
//   (bench/windows/find-in-files-bench.sh runs it beside the search and grep -rn.)
// Variants of the calls, to measure against plain (the search's own): "sequential" opens with
// FILE_FLAG_SEQUENTIAL_SCAN; "nosize" reads the size the listing gave, plus one byte, without asking
// the open file for its size; "open" only opens and closes each file (the Wine server's round trips
// alone); "findfirst" lists with FindFirstFileW (full information, small batches); "relative" opens
// each file by its name in its folder, through a handle of the folder kept open while its files are
// read (NtOpenFile), and reads the size the listing gave, plus one byte.
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

enum class Variant { Plain, Sequential, NoSize, Open, FindFirst, Relative };
Variant Chosen = Variant::Plain;

struct ListedFile {
    std::wstring Name;
    uint64_t Size = 0; // as the listing gave it
    size_t Leaf = 0;   // where the name within its folder begins
};

bool EndsWith(const std::wstring& name, const std::wstring& suffix)
{
    return name.size() >= suffix.size() &&
           ::CompareStringOrdinal(name.c_str() + name.size() - suffix.size(), static_cast<int>(suffix.size()),
                                  suffix.c_str(), static_cast<int>(suffix.size()), TRUE) == CSTR_EQUAL;
}

// Depth first, the folder's files before its sub-folders, as the search lists them; each sub-folder is
// opened once for its identity, as the search does to notice a folder reached twice.
void List(const std::wstring& folder, const std::wstring& suffix, std::vector<ListedFile>& files)
{
    const std::wstring path = folder.back() == L'\\' ? folder : folder + L'\\';
    WIN32_FIND_DATAW data{};
    HANDLE find = Chosen == Variant::FindFirst
                      ? ::FindFirstFileW((path + L'*').c_str(), &data)
                      : ::FindFirstFileExW((path + L'*').c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> subFolders;
    do {
        const std::wstring name = data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (name != L"." && name != L".." && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                subFolders.push_back(path + name);
        } else if (!(data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) && EndsWith(name, suffix)) {
            files.push_back({path + name, (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                             path.size()});
        }
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    for (const std::wstring& sub : subFolders) {
        HANDLE h = ::CreateFileW(sub.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
        List(sub, suffix, files);
    }
}

// Reads the size the listing gave plus one byte (a read that fills it found the file grown).
uint64_t ReadListedSize(HANDLE h, const ListedFile& file)
{
    if (file.Size >= (uint64_t{1} << 30))
        return 0;
    const auto n = static_cast<DWORD>(file.Size + 1);
    const auto block = std::make_unique_for_overwrite<char[]>(n);
    DWORD got = 0;
    return ::ReadFile(h, block.get(), n, &got, nullptr) ? got : 0;
}

// Each file opened by its name relative to its folder's handle, which stays open for the folder's
// files (the list holds a folder's files together).
uint64_t ReadFilesRelative(const std::vector<ListedFile>& files, size_t first, size_t last)
{
    uint64_t total = 0;
    HANDLE folder = INVALID_HANDLE_VALUE;
    std::wstring folderName;
    for (size_t i = first; i < last; ++i) {
        const ListedFile& file = files[i];
        const std::wstring_view name(file.Name);
        if (name.substr(0, file.Leaf) != folderName) {
            if (folder != INVALID_HANDLE_VALUE)
                ::CloseHandle(folder);
            folderName = name.substr(0, file.Leaf);
            folder = ::CreateFileW(folderName.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        }
        if (folder == INVALID_HANDLE_VALUE)
            continue;
        const std::wstring_view leaf = name.substr(file.Leaf);
        UNICODE_STRING unicode{static_cast<USHORT>(leaf.size() * sizeof(wchar_t)),
                               static_cast<USHORT>(leaf.size() * sizeof(wchar_t)), const_cast<wchar_t*>(leaf.data())};
        OBJECT_ATTRIBUTES attributes;
        InitializeObjectAttributes(&attributes, &unicode, OBJ_CASE_INSENSITIVE, folder, nullptr);
        IO_STATUS_BLOCK status{};
        HANDLE h = nullptr;
        if (::NtOpenFile(&h, GENERIC_READ | SYNCHRONIZE, &attributes, &status, FILE_SHARE_READ,
                         FILE_SYNCHRONOUS_IO_NONALERT | FILE_NON_DIRECTORY_FILE) < 0)
            continue;
        total += ReadListedSize(h, file);
        ::NtClose(h);
    }
    if (folder != INVALID_HANDLE_VALUE)
        ::CloseHandle(folder);
    return total;
}

// Opens, sizes, reads whole and closes files [first, last); returns the bytes read.
uint64_t ReadFiles(const std::vector<ListedFile>& files, size_t first, size_t last)
{
    if (Chosen == Variant::Relative)
        return ReadFilesRelative(files, first, last);
    uint64_t total = 0;
    for (size_t i = first; i < last; ++i) {
        const DWORD flags = Chosen == Variant::Sequential ? FILE_FLAG_SEQUENTIAL_SCAN : FILE_ATTRIBUTE_NORMAL;
        HANDLE h = ::CreateFileW(files[i].Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags,
                                 nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        if (Chosen == Variant::NoSize) {
            total += ReadListedSize(h, files[i]);
            ::CloseHandle(h);
            continue;
        }
        LARGE_INTEGER size{};
        if (Chosen != Variant::Open && ::GetFileSizeEx(h, &size) && size.QuadPart > 0) {
            const auto n = static_cast<DWORD>(size.QuadPart);
            const auto block = std::make_unique_for_overwrite<char[]>(n);
            DWORD got = 0;
            if (::ReadFile(h, block.get(), n, &got, nullptr))
                total += got;
        }
        ::CloseHandle(h);
    }
    return total;
}

double ReadAll(const std::vector<ListedFile>& files, int threads, uint64_t& bytes)
{
    const auto start = Clock::now();
    std::atomic<uint64_t> total{0};
    const size_t chunk = (files.size() + static_cast<size_t>(threads) - 1) / static_cast<size_t>(threads);
    std::vector<std::thread> workers;
    for (int k = 0; k < threads; ++k) {
        const size_t first = std::min(files.size(), chunk * static_cast<size_t>(k));
        const size_t last = std::min(files.size(), first + chunk);
        workers.emplace_back([&, first, last] { total += ReadFiles(files, first, last); });
    }
    for (std::thread& worker : workers)
        worker.join();
    bytes = total;
    return Since(start);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::printf("usage: FindInFilesFloor <folder> [suffix=.txt] [threads] [plain|sequential|nosize|open|findfirst|relative]\n");
        return 2;
    }
    const std::wstring suffix = argc > 2 ? argv[2] : L".txt";
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    const int threads = argc > 3 ? std::max(_wtoi(argv[3]), 1)
                                 : static_cast<int>(std::clamp<DWORD>(info.dwNumberOfProcessors, 1, 4));
    if (argc > 4) {
        const std::wstring variant = argv[4];
        const struct {
            const wchar_t* Name;
            Variant Value;
        } variants[] = {{L"plain", Variant::Plain}, {L"sequential", Variant::Sequential}, {L"nosize", Variant::NoSize},
                        {L"open", Variant::Open}, {L"findfirst", Variant::FindFirst},
                        {L"relative", Variant::Relative}};
        const auto* found = std::find_if(std::begin(variants), std::end(variants),
                                         [&](const auto& v) { return variant == v.Name; });
        if (found == std::end(variants)) {
            std::printf("unknown variant\n");
            return 2;
        }
        Chosen = found->Value;
    }
    std::vector<ListedFile> files;
    const auto start = Clock::now();
    List(argv[1], suffix, files);
    const double listed = Since(start);
    uint64_t bytes = 0;
    const double parallel = ReadAll(files, threads, bytes);
    const double single = ReadAll(files, 1, bytes);
    std::printf("floor: %zu files, %.0f MB: listing %.3f s, reading on %d threads %.3f s, on 1 thread %.3f s\n",
                files.size(), static_cast<double>(bytes) / 1e6, listed, threads, parallel, single);
    std::printf("floor listing + reading on %d threads: %.2f s\n", threads, listed + parallel);
    return 0;
}
