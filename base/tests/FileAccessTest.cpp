// Asking whether a file is there (never of a drive that is not ready, never with the system's box
// asking for a medium), the folder the program runs from, and writing a file's new contents.
#include "base/DynamicLibrary.h"
#include "base/Drives.h"
#include "base/FileAccess.h"
#include "SymbolicLink.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>
#include <cwctype>

namespace fs = std::filesystem;

namespace {

TEST(FileAccess, FileExistsSafe)
{
    const fs::path folder = fs::temp_directory_path() / ("vesk-fileaccess-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    std::ofstream(folder / "a.txt") << "x";
    EXPECT_TRUE(FileExistsSafe((folder / "a.txt").u16string()));
    EXPECT_FALSE(FileExistsSafe(folder.u16string())) << "a folder is not a file";
    EXPECT_FALSE(FileExistsSafe((folder / "b.txt").u16string()));
    EXPECT_FALSE(FileExistsSafe(String()));
    std::error_code ec;
    fs::remove_all(folder, ec);
}

#ifdef _WIN32
// The drive that FileExistsSafe asks about, played: what it reports and what it was asked.
struct PlayedDrive {
    bool ReportsSize = true;
    unsigned Type = DRIVE_FIXED;
    bool ListsAnEntry = true;
    std::vector<std::wstring> Asked; // roots and patterns, in order
    bool BoxesOffWhileAsked = true;
};
PlayedDrive* Played = nullptr;

TEST(FileAccess, FileExistsSafeAsksNothingOfADriveThatIsNotReady)
{
    const fs::path folder = fs::temp_directory_path() / ("vesk-drives-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    std::ofstream(folder / "a.txt") << "x";
    const String file = (folder / "a.txt").u16string();
    const std::wstring root = {static_cast<wchar_t>(std::towupper(folder.wstring()[0])), L':', L'\\'};
    const TDriveQueries system = DriveQueries;
    const auto boxesOff = [] { return (::GetErrorMode() & SEM_FAILCRITICALERRORS) != 0; };
    DriveQueries.ReportsSize = [](const wchar_t* r) {
        Played->Asked.push_back(r);
        Played->BoxesOffWhileAsked = Played->BoxesOffWhileAsked && (::GetErrorMode() & SEM_FAILCRITICALERRORS);
        return Played->ReportsSize;
    };
    DriveQueries.DriveType = [](const wchar_t*) { return Played->Type; };
    DriveQueries.ListsAnEntry = [](const wchar_t* pattern) {
        Played->Asked.push_back(pattern);
        Played->BoxesOffWhileAsked = Played->BoxesOffWhileAsked && (::GetErrorMode() & SEM_FAILCRITICALERRORS);
        return Played->ListsAnEntry;
    };
    const struct {
        const char* Name;
        bool ReportsSize;
        unsigned Type;
        bool ListsAnEntry;
        bool Exists;
        bool Listed; // the root was searched for an entry
    } cases[] = {
        {"fixed drive", true, DRIVE_FIXED, false, true, false},
        {"removable drive with a medium", true, DRIVE_REMOVABLE, false, true, false},
        {"removable drive without a medium", false, DRIVE_REMOVABLE, true, false, false},
        {"CD drive with a disc", true, DRIVE_CDROM, true, true, true},
        {"CD drive with an empty tray", true, DRIVE_CDROM, false, false, true},
        {"CD drive reporting no size", false, DRIVE_CDROM, true, false, false},
        {"network share that lists nothing", true, DRIVE_REMOTE, false, false, true},
    };
    const UINT before = ::SetErrorMode(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PlayedDrive drive{c.ReportsSize, c.Type, c.ListsAnEntry, {}, true};
        Played = &drive;
        EXPECT_EQ(FileExistsSafe(file), c.Exists);
        std::vector<std::wstring> asked = {root};
        if (c.Listed)
            asked.push_back(root + L"*.*");
        EXPECT_EQ(drive.Asked, asked);
        EXPECT_TRUE(drive.BoxesOffWhileAsked) << "the system's box for a missing medium was not off";
        EXPECT_FALSE(boxesOff()) << "the error mode is given back";
    }
    // A pass over many paths under a memo asks each drive once (the history file's pruning checked
    // two hundred thousand entries with two volume queries each); after it, each check asks again.
    {
        PlayedDrive drive{true, DRIVE_FIXED, false, {}, true};
        Played = &drive;
        {
            const TDriveReadyMemo memo;
            for (int i = 0; i < 50; ++i)
                EXPECT_TRUE(FileExistsSafe(file));
            EXPECT_FALSE(IsDriveReady(u'?'));
            EXPECT_EQ(drive.Asked, std::vector<std::wstring>{root});
        }
        drive.ReportsSize = false; // the medium went after the pass
        EXPECT_FALSE(FileExistsSafe(file));
        EXPECT_EQ(drive.Asked.size(), 2u);
    }
    // A memo made while another lives (a pass inside a batch of opens) leaves the outer one its answers:
    // the checks after the inner one ends still ask nothing.
    {
        PlayedDrive drive{true, DRIVE_FIXED, false, {}, true};
        Played = &drive;
        {
            const TDriveReadyMemo outer;
            EXPECT_TRUE(FileExistsSafe(file));
            {
                const TDriveReadyMemo inner;
                EXPECT_TRUE(FileExistsSafe(file));
            }
            drive.ReportsSize = false;
            EXPECT_TRUE(FileExistsSafe(file)) << "the outer memo's answer";
            EXPECT_EQ(drive.Asked, std::vector<std::wstring>{root});
        }
        EXPECT_FALSE(FileExistsSafe(file)) << "asked again once the outermost memo ended";
        EXPECT_EQ(drive.Asked.size(), 2u);
    }
    ::SetErrorMode(before);
    DriveQueries = system;
    Played = nullptr;
    EXPECT_TRUE(FileExistsSafe(file)) << "the real drive";
    EXPECT_TRUE(IsDriveReady(u'\\')) << "no drive letter: nothing to ask";
    EXPECT_FALSE(IsDriveReady(u'?'));
    std::error_code ec;
    fs::remove_all(folder, ec);
}
#endif

TEST(FileAccess, ProgramFolderHoldsTheRunningProgram)
{
    const String folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), u'/');
    EXPECT_NE(folder.back(), u'\\');
#ifdef _WIN32
    EXPECT_TRUE(FileExistsSafe(JoinPath(folder, u"BaseTest.exe")));
#else
    EXPECT_TRUE(FileExistsSafe(JoinPath(folder, u"BaseTest")));
#endif
}

// The size of the file at path without opening it (an open file could stand in a rename's way); -1
// when there is no file of that name.
int64_t SizeWithoutOpening(const fs::path& path)
{
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
#else
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<int64_t>(size);
#endif
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// At every moment of a save the file's name holds the old contents or the new ones: never nothing, as
// when the old file is moved or deleted before the new one comes in (a process killed then leaves only
// its new file under a temporary name). A watcher looks at the name all through saves of a few
// megabytes, which take long enough for any such gap to be seen.
TEST(FileAccess, TheNameHoldsTheOldOrTheNewContentsThroughoutASave)
{
    TempFolder folder;
    const fs::path file = folder.Path() / "big.txt";
    const std::string first(std::size_t{4} << 20, 'a'), second(first.size() + 1, 'b');
    ASSERT_TRUE(ReplaceFileContents(file.u16string(), first));

    std::atomic<bool> stop{false};
    std::atomic<long> looks{0}, missing{0}, otherSize{0};
    std::thread watcher([&] {
        while (!stop) {
            const int64_t size = SizeWithoutOpening(file);
            if (size < 0)
                ++missing;
            else if (static_cast<size_t>(size) != first.size() && static_cast<size_t>(size) != second.size())
                ++otherSize;
            ++looks;
        }
    });
    while (looks == 0)
        std::this_thread::yield();
    for (int round = 0; round < 8; ++round)
        EXPECT_TRUE(ReplaceFileContents(file.u16string(), round % 2 ? first : second)) << round;
    stop = true;
    watcher.join();
    EXPECT_EQ(missing, 0) << "moments without a file of that name";
    EXPECT_EQ(otherSize, 0) << "moments with contents that are neither the old nor the new";
    EXPECT_EQ(ReadAll(file), first);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1) << "no stray file";
}

// What killed saves leave beside their files goes, and only that: files of the names our saves give,
// proven by their check digits, once nobody has written to them for a while, never a read-only one (a copy
// kept on purpose) nor one a running save holds open. A user's own files of like names stay, whatever
// they look like ("rface.tmp", "rf2024.tmp", and names of the old shape or with wrong check digits).
TEST(FileAccess, LeftoversOfKilledSavesAreRemovedAndNothingElse)
{
    TempFolder folder;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    const String ours1 = ReplacementFileName(0x0123456789ABCDEFu), ours2 = ReplacementFileName(42);
    const String fresh = ReplacementFileName(7), readOnlyName = ReplacementFileName(8), folderName = ReplacementFileName(9);
    String wrongCheck = ours1;
    wrongCheck[wrongCheck.size() - 5] = wrongCheck[wrongCheck.size() - 5] == u'0' ? u'1' : u'0';
    String upperCase = ReplacementFileName(43); // a name of a shape ours never have
    for (char16_t& c : upperCase)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    const struct {
        String name;
        bool aged;
        bool removed;
    } cases[] = {
        {ours1, true, true},
        {ours2, true, true},
        {fresh, false, false}, // written a moment ago: a save may still be putting it in place
        {u"rface.tmp", true, false},
        {u"rf2024.tmp", true, false},
        {u"rf1A.tmp", true, false},
        {u"vsk0123ABCD.tmp", true, false},
        {u"vskdeadbeef.TMP", true, false},
        {wrongCheck, true, false},
        {upperCase, true, false},
        {ours1 + u".txt", true, false},
        {u"x" + ours1, true, false},
        {u"notes.tmp", true, false},
    };
    for (const auto& c : cases) {
        std::ofstream(folder.Path() / fs::path(c.name), std::ios::binary) << "x";
        if (c.aged)
            fs::last_write_time(folder.Path() / fs::path(c.name), old);
    }
    const fs::path readOnly = folder.Path() / fs::path(readOnlyName);
    std::ofstream(readOnly) << "the only copy";
    fs::last_write_time(readOnly, old);
    fs::permissions(readOnly, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::create_directory(folder.Path() / fs::path(folderName));
    std::error_code ec;
    fs::last_write_time(folder.Path() / fs::path(folderName), old, ec); // where the system lets a folder's time be set

    EXPECT_EQ(RemoveLeftoverReplacementFiles(folder.Path().u16string()), 2);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(folder.Path() / fs::path(c.name)), !c.removed) << StringToUtf8(c.name);
    EXPECT_TRUE(fs::exists(readOnly)) << "read-only: kept on purpose";
    EXPECT_TRUE(fs::is_directory(folder.Path() / fs::path(folderName)));
    EXPECT_EQ(RemoveLeftoverReplacementFiles((folder.Path() / "missing").u16string()), 0);
    EXPECT_EQ(RemoveLeftoverReplacementFiles(String()), 0);
    // Every name the saves give is one the clean-up knows, and no two nonces give one name.
    EXPECT_TRUE(IsReplacementFileName(ReplacementFileName(0)));
    EXPECT_TRUE(IsReplacementFileName(ReplacementFileName(~uint64_t{0})));
    EXPECT_NE(ReplacementFileName(1), ReplacementFileName(2));
}

#ifdef _WIN32
// A leftover still open in another save is not taken; the next save into a folder clears the old ones,
// and only those: what it makes beside the file while it saves are such names too.
TEST(FileAccess, TheNextSaveInAFolderRemovesItsLeftoversButNotOneInUse)
{
    TempFolder folder;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    const String left = ReplacementFileName(1), inUseName = ReplacementFileName(2);
    for (const String& name : {left, inUseName, String(u"rf3.tmp")}) {
        std::ofstream(folder.Path() / fs::path(name)) << "left behind";
        fs::last_write_time(folder.Path() / fs::path(name), old);
    }
    HANDLE inUse = ::CreateFileW((folder.Path() / fs::path(inUseName)).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);
    std::vector<String> made;
    OnReplacementWritten = [&](const String&, const String& newFile) { made.push_back(newFile); };
    EXPECT_TRUE(ReplaceFileContents(folder / "saved.txt", std::string_view("text")));
    OnReplacementWritten = nullptr;
    EXPECT_FALSE(fs::exists(folder.Path() / fs::path(left)));
    EXPECT_TRUE(fs::exists(folder.Path() / "rf3.tmp")) << "not a name of ours";
    EXPECT_TRUE(fs::exists(folder.Path() / fs::path(inUseName))) << "held open by a save still going on";
    ::CloseHandle(inUse);
    EXPECT_EQ(ReadAll(folder.Path() / "saved.txt"), "text");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(IsReplacementFileName(fs::path(made[0]).filename().u16string())) << StringToUtf8(made[0]);
}

// Under Wine a save keeps the old file by giving it a second name of the saves' own for the time of the
// save, and that name carries the file's own time. Another instance's clean-up running meanwhile (played
// just before and after the system's replace) must not take it for a leftover: the save would fail
// although the name holds the new contents, and the file would not be the one it was.
TEST(FileAccess, ACleanUpDuringASaveLeavesTheNamesTheSaveUses)
{
    TempFolder folder;
    const fs::path file = folder.Path() / "old.txt";
    std::ofstream(file) << "old contents";
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(2));
    const auto identity = [&] {
        const HANDLE h = ::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info);
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
        return known ? uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow : 0;
    };
    const uint64_t before = identity();
    static TReplaceFileCall system;
    static String cleaned;
    static int removed;
    system = ReplaceFileCall;
    cleaned = folder.Path().u16string();
    removed = 0;
    ReplaceFileCall = [](const wchar_t* replaced, const wchar_t* replacement) {
        removed += RemoveLeftoverReplacementFiles(cleaned);
        const int done = system(replaced, replacement);
        const DWORD error = ::GetLastError();
        removed += RemoveLeftoverReplacementFiles(cleaned);
        ::SetLastError(error);
        return done;
    };
    const bool saved = ReplaceFileContents(file.u16string(), std::string_view("new contents"));
    const DWORD error = ::GetLastError();
    ReplaceFileCall = system;
    EXPECT_TRUE(saved) << error;
    EXPECT_EQ(removed, 0) << "a name the save was using went";
    EXPECT_EQ(ReadAll(file), "new contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1) << "no stray file";
    if (UnderWine()) {
        EXPECT_EQ(identity(), before) << "the file is not the one it was (its mode is lost)";
    }
}

// Every way the system calls can fail, played through the seams. A failed save keeps the old file,
// leaves no file beside it and says why in the system's last error, never "success"; a short write is a
// full disk. The one exception to "nothing beside it": when the old file vanished and the new one could
// not take its name, the new one is the only copy of the contents and stays, named in the error.
struct SeamPlay {
    DWORD ReplaceError = 0;
    bool RemoveOld = false;      // the replace takes the old file away before it fails
    bool BlockName = false;      // ... and something that is no file takes its name
    DWORD WriteError = 0;        // the write fails with this (ERROR_SUCCESS: fails without a reason)
    bool FailWrite = false;
    long ShortBy = -1;           // the write reports this many bytes fewer than asked (-1: all written)
};
SeamPlay Play;
TReplaceFileCall SystemReplace = nullptr;
TWriteFileCall SystemWrite = nullptr;
int ReplaceCalls = 0;

TEST(FileAccess, FailuresOfTheSystemCallsKeepTheOldFileAndSayWhy)
{
    struct Restore {
        TReplaceFileCall Replace = ReplaceFileCall;
        TWriteFileCall Write = WriteFileCall;
        ~Restore()
        {
            ReplaceFileCall = Replace;
            WriteFileCall = Write;
        }
    } restore;
    SystemReplace = ReplaceFileCall;
    SystemWrite = WriteFileCall;
    ReplaceFileCall = [](const wchar_t* replaced, const wchar_t* replacement) -> int {
        ++ReplaceCalls;
        if (Play.ReplaceError == 0)
            return SystemReplace(replaced, replacement);
        if (Play.RemoveOld)
            ::DeleteFileW(replaced);
        if (Play.BlockName)
            ::CreateDirectoryW(replaced, nullptr);
        ::SetLastError(Play.ReplaceError);
        return 0;
    };
    WriteFileCall = [](void* file, const void* data, unsigned long count, unsigned long* written) -> int {
        if (Play.FailWrite) {
            *written = 0;
            ::SetLastError(Play.WriteError);
            return 0;
        }
        if (Play.ShortBy < 0)
            return SystemWrite(file, data, count, written);
        const unsigned long part = count > static_cast<unsigned long>(Play.ShortBy) ? count - Play.ShortBy : 0;
        ::SetLastError(ERROR_SUCCESS); // as a short write leaves it: nothing says why
        return SystemWrite(file, data, part, written);
    };
    const struct {
        const char* name;
        SeamPlay play;
        bool saved;
        DWORD error;
    } cases[] = {
        {"replaced", {}, true, 0},
        {"held by another program", {ERROR_SHARING_VIOLATION}, false, ERROR_SHARING_VIOLATION},
        {"no access", {ERROR_ACCESS_DENIED}, false, ERROR_ACCESS_DENIED},
        {"old file removed, new one not moved", {ERROR_UNABLE_TO_MOVE_REPLACEMENT, true}, true, 0},
        {"old file removed, its name taken", {ERROR_UNABLE_TO_MOVE_REPLACEMENT, true, true}, false,
         ERROR_UNABLE_TO_MOVE_REPLACEMENT},
        {"short write", {0, false, false, 0, false, 2}, false, ERROR_DISK_FULL},
        {"nothing written", {0, false, false, 0, false, 1 << 20}, false, ERROR_DISK_FULL},
        {"disk full", {0, false, false, ERROR_HANDLE_DISK_FULL, true}, false, ERROR_HANDLE_DISK_FULL},
        {"write fails without a reason", {0, false, false, ERROR_SUCCESS, true}, false, ERROR_WRITE_FAULT},
    };
    ::SetLastError(ERROR_SUCCESS);
    const String successText = LastSystemErrorText();
    for (const auto& c : cases) {
        TempFolder folder;
        const fs::path file = folder.Path() / "f.txt";
        std::ofstream(file, std::ios::binary) << "old";
        Play = c.play;
        ReplaceCalls = 0;
        ::SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ReplaceFileContents(file.u16string(), std::string_view("new contents")), c.saved) << c.name;
        const DWORD error = ::GetLastError();
        const String text = LastSystemErrorText();
        const String kept = KeptReplacementFile();
        Play = {};
        EXPECT_EQ(ReplaceCalls, c.play.FailWrite || c.play.ShortBy >= 0 ? 0 : 1) << c.name;
        if (c.saved) {
            EXPECT_EQ(ReadAll(file), "new contents") << c.name;
            EXPECT_TRUE(kept.empty()) << c.name;
        } else {
            EXPECT_EQ(error, c.error) << c.name;
            EXPECT_NE(text, successText) << c.name << ": a failure is not told as success";
            EXPECT_FALSE(text.empty()) << c.name;
        }
        if (c.play.BlockName) {
            // The new file is the last copy of the contents: kept, read-only, and named in the error.
            ASSERT_FALSE(kept.empty()) << c.name;
            const fs::path keptPath(kept);
            EXPECT_EQ(keptPath.parent_path(), folder.Path()) << c.name;
            EXPECT_EQ(ReadAll(keptPath), "new contents") << c.name;
            EXPECT_TRUE(::GetFileAttributesW(keptPath.c_str()) & FILE_ATTRIBUTE_READONLY) << c.name;
            EXPECT_NE(text.find(kept), String::npos) << c.name << ": the error names the kept file";
            EXPECT_EQ(RemoveLeftoverReplacementFiles(folder.Path().u16string(), std::chrono::seconds(0)), 0)
                << c.name << ": no clean-up takes it";
            EXPECT_TRUE(fs::exists(keptPath));
            fs::permissions(keptPath, fs::perms::owner_write, fs::perm_options::add);
            continue;
        }
        EXPECT_TRUE(kept.empty()) << c.name;
        if (!c.saved) {
            EXPECT_EQ(ReadAll(file), "old") << c.name;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
            << c.name << ": no stray file";
    }

    // A new file has nothing to replace.
    TempFolder folder;
    ReplaceCalls = 0;
    EXPECT_TRUE(ReplaceFileContents(folder / "new.txt", std::string_view("x")));
    EXPECT_EQ(ReplaceCalls, 0);
}

// The new contents keep what made the old file that file: its attributes, its creation time and the
// permissions it had of its own.
TEST(FileAccess, TheNewContentsKeepTheOldFilesIdentity)
{
    TempFolder folder;
    const String file = folder.Write("f.txt", "old");
    const std::wstring name(WStr(file));
    ASSERT_TRUE(::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    FILETIME created{};
    {
        HANDLE h = ::CreateFileW(name.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        SYSTEMTIME when{2001, 2, 0, 3, 4, 5, 6, 0};
        ::SystemTimeToFileTime(&when, &created);
        ASSERT_TRUE(::SetFileTime(h, &created, nullptr, nullptr));
        ::CloseHandle(h);
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data));
    // Wine's volumes, on file systems without a settable birth time, keep no creation time of their own.
    const bool keepsCreationTimes = ::CompareFileTime(&data.ftCreationTime, &created) == 0;
    ASSERT_TRUE(ReplaceFileContents(file, std::string_view("new")));
    EXPECT_EQ(ReadAll(fs::path(file)), "new");
    EXPECT_EQ(::GetFileAttributesW(name.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data));
    if (keepsCreationTimes) {
        EXPECT_EQ(::CompareFileTime(&data.ftCreationTime, &created), 0) << "rewritten, not new";
    }
}
#endif

} // namespace
