// A saved file stays the file it was: a symbolic link stays a link and its target takes the text, every
// name of a file of several sees the new text, the file keeps who may read it, the program's own files
// are its user's only, and two saves of one file take turns.
#include "base/FileAccess.h"
#include "SymbolicLink.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t Entries(const fs::path& folder) { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator())); }

#ifdef _WIN32
// The path the system reaches through name (links followed), in its usual form.
std::wstring FinalPathOf(const fs::path& name)
{
    HANDLE h = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    wchar_t buffer[1024] = {};
    const DWORD n = ::GetFinalPathNameByHandleW(h, buffer, 1024, VOLUME_NAME_DOS);
    ::CloseHandle(h);
    std::wstring path(buffer, n < 1024 ? n : 0);
    if (path.starts_with(L"\\\\?\\"))
        path.erase(0, 4);
    return path;
}

BY_HANDLE_FILE_INFORMATION InfoOf(const fs::path& name)
{
    BY_HANDLE_FILE_INFORMATION info{};
    HANDLE h = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        ::GetFileInformationByHandle(h, &info);
        ::CloseHandle(h);
    }
    return info;
}

// The file's access list as text (SDDL): under Wine it is made from the file's Unix mode.
std::wstring AccessListOf(const fs::path& name)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr,
                                &sd) != ERROR_SUCCESS)
        return L"?";
    wchar_t* text = nullptr;
    ::ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr);
    std::wstring out = text ? text : L"?";
    ::LocalFree(text);
    ::LocalFree(sd);
    return out;
}

// Makes a new file only its user may read and write, as a user's private file is.
void CreatePrivateFile(const fs::path& name, const std::string& bytes)
{
    HANDLE token = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
    char user[256];
    DWORD size = sizeof user;
    ASSERT_TRUE(::GetTokenInformation(token, TokenUser, user, size, &size));
    ::CloseHandle(token);
    wchar_t* sid = nullptr;
    ASSERT_TRUE(::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &sid));
    const std::wstring sddl = L"D:P(A;;FRFW;;;" + std::wstring(sid) + L")";
    ::LocalFree(sid);
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr));
    SECURITY_ATTRIBUTES security{sizeof security, sd, FALSE};
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ::LocalFree(sd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(h);
}

// Whether the access list grants anything to Everyone, the users of the machine or authenticated users.
bool OpenToOthers(const std::wstring& accessList)
{
    for (const wchar_t* other : {L";;;WD)", L";;;BU)", L";;;AU)", L";;;S-1-1-0)"})
        if (accessList.find(other) != std::wstring::npos)
            return true;
    return false;
}
#endif

// Saving through a link writes the file it names and leaves the link a link, also when the link lies in
// another folder than the file; nothing is left beside either.
TEST(SavedFileIdentity, SavingThroughASymbolicLinkWritesItsTargetAndKeepsTheLink)
{
    TempFolder folder;
    fs::create_directories(folder.Path() / "docs");
    fs::create_directories(folder.Path() / "links");
    const fs::path real = folder.Path() / "docs" / "real.txt";
    std::ofstream(real, std::ios::binary) << "old text";
    const struct {
        const char* name;
        fs::path link;
        std::string target;
    } cases[] = {
        {"beside", folder.Path() / "docs" / "link.txt", "real.txt"},
        {"in another folder", folder.Path() / "links" / "far.txt", real.string()},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(MakeSymbolicLink(c.link, c.target)) << c.name;
        const std::string text = std::string("new text through ") + c.name;
        ASSERT_TRUE(ReplaceFileContents(c.link.u16string(), text)) << c.name;
        EXPECT_EQ(Contents(real), text) << c.name << ": the target takes the edit";
#ifdef _WIN32
        // (Wine shows a Unix link as the file it names: the path it leads to tells it is still a link.)
        EXPECT_EQ(FinalPathOf(c.link), real.wstring()) << c.name << ": the link stays a link";
#else
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.link))) << c.name << ": the link stays a link";
#endif
        EXPECT_EQ(Contents(c.link), text) << c.name;
    }
    EXPECT_EQ(Entries(folder.Path() / "docs"), 2u) << "no stray file";
    EXPECT_EQ(Entries(folder.Path() / "links"), 1u) << "no stray file";
    for (const auto& c : cases)
        fs::remove(c.link); // (the clean-up of the folder under Wine would go round a link for ever)
}

// A link whose target is missing is not replaced by a plain file: the save makes the target through
// the link. Where the target cannot be made (its folder is gone), nothing is written and the link stays.
TEST(SavedFileIdentity, SavingThroughALinkWhoseTargetIsMissingMakesTheTarget)
{
    TempFolder folder;
    fs::create_directories(folder.Path() / "gone");
    const fs::path target = folder.Path() / "target.txt", farTarget = folder.Path() / "gone" / "far.txt";
    const fs::path link = folder.Path() / "link.txt", farLink = folder.Path() / "far-link.txt";
    // Made while their targets are there (Wine sees no link without one), then the targets go.
    std::ofstream(target) << "x";
    std::ofstream(farTarget) << "x";
    if (!MakeSymbolicLink(link, "target.txt") || !MakeSymbolicLink(farLink, "gone/far.txt"))
        GTEST_SKIP() << "no symbolic links here";
    fs::remove(target);
    fs::remove_all(folder.Path() / "gone");

    ASSERT_TRUE(ReplaceFileContents(link.u16string(), std::string_view("new text")));
    EXPECT_EQ(Contents(target), "new text") << "the target was not made";
    // Still a link: what the target holds is what the link reads.
    std::ofstream(target, std::ios::binary) << "written to the target";
    EXPECT_EQ(Contents(link), "written to the target") << "the link became a plain file";

    EXPECT_FALSE(ReplaceFileContents(farLink.u16string(), std::string_view("lost")));
    fs::create_directories(folder.Path() / "gone");
    std::ofstream(farTarget, std::ios::binary) << "the target again";
    EXPECT_EQ(Contents(farLink), "the target again") << "the link became a plain file";
    EXPECT_EQ(Entries(folder.Path()), 4u) << "no stray file";
    fs::remove(link);
    fs::remove(farLink);
}

#ifdef _WIN32
TWriteFileCall UnplayedWrite = nullptr;
std::wstring FailWritesTo; // the final path of the file whose writes fail
int WritesToFail = 0;      // how many of them fail (then the writes succeed again)

int PlayedWrite(void* file, const void* data, unsigned long count, unsigned long* written)
{
    wchar_t buffer[1024] = {};
    const DWORD n = ::GetFinalPathNameByHandleW(static_cast<HANDLE>(file), buffer, 1024, VOLUME_NAME_DOS);
    std::wstring path(buffer, n < 1024 ? n : 0);
    if (path.starts_with(L"\\\\?\\"))
        path.erase(0, 4);
    if (WritesToFail > 0 && !FailWritesTo.empty() && _wcsicmp(path.c_str(), FailWritesTo.c_str()) == 0) {
        --WritesToFail;
        // Part of the bytes go in before the disk fills up: the file is damaged until put back.
        UnplayedWrite(file, data, count / 2, written);
        ::SetLastError(ERROR_DISK_FULL);
        return 0;
    }
    return UnplayedWrite(file, data, count, written);
}

// A file of two names (hard links) saved under one: both names see the new text, and the file stays
// one file of two names. A write that fails half-way leaves both with the old text (put back from the
// copy made first), and no file beside them; should the text not go back either, the copy of the old
// text stays, read-only, and the error names it.
TEST(SavedFileIdentity, AFileOfSeveralNamesIsWrittenSoEveryNameSeesTheNewText)
{
    struct Restore {
        TWriteFileCall Write = WriteFileCall;
        ~Restore() { WriteFileCall = Write; }
    } restore;
    UnplayedWrite = WriteFileCall;
    WriteFileCall = PlayedWrite;
    const std::string oldText(3 << 20, 'o'); // larger than one piece of the copy
    const struct {
        const char* name;
        int failingWrites; // of the writes into the file itself
        bool saved;
        bool copyKept;
    } cases[] = {
        {"written", 0, true, false},
        {"the write fails and the old text goes back", 1, false, false},
        {"the old text cannot go back either", 2, false, true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const fs::path one = folder.Path() / "one.txt", two = folder.Path() / "two.txt";
        std::ofstream(one, std::ios::binary) << oldText;
        ASSERT_TRUE(::CreateHardLinkW(two.c_str(), one.c_str(), nullptr)) << c.name;
        const BY_HANDLE_FILE_INFORMATION before = InfoOf(one);
        ASSERT_EQ(before.nNumberOfLinks, 2u) << c.name;
        FailWritesTo = FinalPathOf(one);
        WritesToFail = c.failingWrites;
        const bool saved = ReplaceFileContents(one.u16string(), std::string_view("new text"));
        const String error = LastSystemErrorText();
        const String kept = KeptReplacementFile();
        WritesToFail = 0;
        EXPECT_EQ(saved, c.saved) << c.name;
        const BY_HANDLE_FILE_INFORMATION after = InfoOf(one);
        EXPECT_EQ(after.nNumberOfLinks, 2u) << c.name << ": still one file of two names";
        EXPECT_EQ(after.nFileIndexLow, before.nFileIndexLow) << c.name;
        EXPECT_EQ(after.nFileIndexHigh, before.nFileIndexHigh) << c.name;
        if (c.saved) {
            EXPECT_EQ(Contents(one), "new text") << c.name;
            EXPECT_EQ(Contents(two), "new text") << c.name << ": the other name sees the edit";
        } else if (!c.copyKept) {
            EXPECT_EQ(Contents(one), oldText) << c.name;
            EXPECT_EQ(Contents(two), oldText) << c.name;
        }
        if (c.copyKept) {
            ASSERT_FALSE(kept.empty()) << c.name;
            EXPECT_EQ(Contents(fs::path(kept)), oldText) << c.name << ": the old text is kept whole";
            EXPECT_TRUE(::GetFileAttributesW(fs::path(kept).c_str()) & FILE_ATTRIBUTE_READONLY) << c.name;
            EXPECT_NE(error.find(kept), String::npos) << c.name << ": the error names the copy";
            EXPECT_EQ(Entries(folder.Path()), 3u) << c.name;
        } else {
            EXPECT_TRUE(kept.empty()) << c.name;
            EXPECT_EQ(Entries(folder.Path()), 2u) << c.name << ": no stray file";
        }
    }
}

// A save keeps who may read the file: a file only its user may read stays so (under Wine: its Unix mode
// stays as it was, where a save used to leave 0775, readable by all and executable), and a file others
// may read is not narrowed either. Read through the access list, which Wine makes from the mode.
TEST(SavedFileIdentity, ASaveKeepsWhoMayReadTheFile)
{
    TempFolder folder;
    const fs::path privateFile = folder.Path() / "private.txt", shared = folder.Path() / "shared.txt";
    CreatePrivateFile(privateFile, "old");
    std::ofstream(shared, std::ios::binary) << "old";
    for (const fs::path& file : {privateFile, shared}) {
        const std::wstring before = AccessListOf(file);
        ASSERT_NE(before, L"?");
        for (int round = 0; round < 2; ++round)
            ASSERT_TRUE(ReplaceFileContents(file.u16string(), std::string_view("new"))) << file.string();
        EXPECT_EQ(Contents(file), "new");
        EXPECT_EQ(AccessListOf(file), before) << file.string();
    }
    EXPECT_FALSE(OpenToOthers(AccessListOf(privateFile))) << "a private file stays private";
    EXPECT_EQ(Entries(folder.Path()), 2u) << "no stray file";
}

// The program's own files are readable by their user only, whether they are new or were readable by
// others before (as the program's files were after older saves).
TEST(SavedFileIdentity, TheProgramsOwnFilesAreReadableByTheirUserOnly)
{
    TempFolder folder;
    const fs::path fresh = folder.Path() / "Vesk.ini", older = folder.Path() / "Vesk.his";
    std::ofstream(older, std::ios::binary) << "[old]";
    ASSERT_TRUE(OpenToOthers(AccessListOf(older))) << "the folder lets others read a new file";
    for (const fs::path& file : {fresh, older}) {
        ASSERT_TRUE(ReplaceFileContents(file.u16string(), std::string_view("[Settings]"), TFileReaders::OwnerOnly))
            << file.string();
        EXPECT_EQ(Contents(file), "[Settings]");
        const std::wstring access = AccessListOf(file);
        EXPECT_FALSE(OpenToOthers(access)) << file.string() << ": " << std::string(access.begin(), access.end());
        HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE) << "the user may still read and write it";
        ::CloseHandle(h);
    }
    EXPECT_EQ(Entries(folder.Path()), 2u) << "no stray file";
}

// The Unix mode of a file under Wine, in octal ("600"), read by the system's stat; empty when it cannot
// be told.
std::string UnixModeOf(const fs::path& file)
{
    const fs::path out = file.parent_path() / (file.filename().wstring() + L".mode");
    std::error_code ec;
    fs::remove(out, ec);
    const std::wstring unixFile = UnixPathOf(file), unixOut = UnixPathOf(out);
    if (unixFile.empty() || unixOut.empty() ||
        !StartUnixProgram(L"/bin/sh", L"/bin/sh -c \"stat -c %a '" + unixFile + L"' > '" + unixOut + L".part' && mv '" +
                                          unixOut + L".part' '" + unixOut + L"'\""))
        return {};
    if (!WaitFor([&] { return fs::exists(out, ec); }))
        return {};
    std::ifstream in(out);
    std::string mode;
    in >> mode;
    in.close();
    fs::remove(out, ec);
    return mode;
}

// The program's own files keep a mode their user narrowed them to: under Wine 0600 stays 0600, where a
// new file only its user may read comes out 0640.
TEST(SavedFileIdentity, TheProgramsOwnFilesKeepTheModeTheirUserGaveThem)
{
    if (!UnderWine())
        GTEST_SKIP() << "Unix modes are Wine's";
    TempFolder folder;
    for (const char* name : {"Vesk.ini", "Vesk.his"}) {
        const fs::path file = folder.Path() / name;
        std::ofstream(file, std::ios::binary) << "[old]";
        ASSERT_TRUE(StartUnixProgram(L"/bin/chmod", L"/bin/chmod 600 " + UnixPathOf(file)));
        ASSERT_TRUE(WaitFor([&] { return UnixModeOf(file) == "600"; })) << name;
        for (int round = 0; round < 2; ++round)
            ASSERT_TRUE(ReplaceFileContents(file.u16string(), std::string_view("[Settings]"), TFileReaders::OwnerOnly)) << name;
        EXPECT_EQ(Contents(file), "[Settings]");
        EXPECT_EQ(UnixModeOf(file), "600") << name << ": widened";
    }
    EXPECT_EQ(Entries(folder.Path()), 2u) << "no stray file";
}

// Two saves of one file take turns: while one holds its turn, another asking for one (through another
// name of the file too, or from another thread) is told the file is busy, and gets it once it is free.
TEST(SavedFileIdentity, TwoSavesOfOneFileTakeTurns)
{
    TempFolder folder;
    const fs::path file = folder.Path() / "shared.txt", other = folder.Path() / "other.txt";
    std::ofstream(file) << "text";
    std::ofstream(other) << "text";
    const fs::path link = folder.Path() / "link.txt";
    const bool haveLink = MakeSymbolicLink(link, "shared.txt");
    {
        TFileSaveTurn first(file.u16string(), std::chrono::milliseconds(0));
        ASSERT_TRUE(first.Held());
        TFileSaveTurn second(file.u16string(), std::chrono::milliseconds(50));
        EXPECT_FALSE(second.Held());
        EXPECT_TRUE(second.Busy());
        if (haveLink) {
            TFileSaveTurn throughLink(link.u16string(), std::chrono::milliseconds(0));
            EXPECT_TRUE(throughLink.Busy()) << "a link asks for the same turn";
        }
        bool otherThreadBusy = false;
        std::thread([&] { otherThreadBusy = TFileSaveTurn(file.u16string(), std::chrono::milliseconds(0)).Busy(); }).join();
        EXPECT_TRUE(otherThreadBusy);
        EXPECT_TRUE(TFileSaveTurn(other.u16string(), std::chrono::milliseconds(0)).Held()) << "another file has turns of its own";
        // Released while another waits (or is about to): the waiting one gets it.
        bool waitedFor = false;
        std::thread waiter([&] { waitedFor = TFileSaveTurn(file.u16string(), std::chrono::seconds(20)).Held(); });
        first.Release();
        waiter.join();
        EXPECT_TRUE(waitedFor);
    }
    EXPECT_TRUE(TFileSaveTurn(file.u16string(), std::chrono::milliseconds(0)).Held());
    const TFileSaveTurn none((folder.Path() / "missing.txt").u16string(), std::chrono::milliseconds(0));
    EXPECT_FALSE(none.Held());
    EXPECT_FALSE(none.Busy()) << "nothing to guard";
    if (haveLink)
        fs::remove(link); // (the clean-up of the folder under Wine would go round a link for ever)
}

// A save of another session or machine knows nothing of this one's turn: the turn holds the file
// against it. While held, nobody may open the file for writing and the turn's byte cannot be locked
// (which another machine's turn does, and waits on); readers still read. The save's own write lets
// go of it, and whoever waited then gets it.
TEST(SavedFileIdentity, ATurnHoldsItsFileAgainstOtherWritersUntilItsSaveWrites)
{
    TempFolder folder;
    const fs::path file = folder.Path() / "shared.txt";
    std::ofstream(file) << "text";
    const auto open = [&](DWORD access) {
        return ::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    };
    // What another machine's turn does to take its hold.
    const auto otherLock = [&] {
        const HANDLE h = open(GENERIC_READ);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        OVERLAPPED at{};
        at.OffsetHigh = 0x40000000;
        const bool locked = ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != FALSE;
        ::CloseHandle(h);
        return locked;
    };
    const auto writable = [&] {
        const HANDLE h = open(GENERIC_WRITE);
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
        return h != INVALID_HANDLE_VALUE;
    };
    // (A reader that itself keeps writers out cannot open it under Wine, where the hold may write.)
    const auto readable = [&] {
        const HANDLE h = open(GENERIC_READ);
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
        return h != INVALID_HANDLE_VALUE;
    };
    {
        TFileSaveTurn turn(file.u16string(), std::chrono::milliseconds(0));
        ASSERT_TRUE(turn.Held());
        EXPECT_FALSE(writable()) << "another writer got in between the check and the write";
        EXPECT_FALSE(otherLock()) << "another machine's save would not wait";
        EXPECT_TRUE(readable());
        EXPECT_TRUE(ReplaceFileContents(file.u16string(), "new text")) << ::GetLastError();
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new text");
        EXPECT_TRUE(otherLock()) << "the write let go of the hold";
    }
    {
        TFileSaveTurn turn(file.u16string(), std::chrono::milliseconds(0));
        ASSERT_TRUE(turn.Held());
        EXPECT_FALSE(otherLock());
        turn.Release();
        EXPECT_TRUE(writable());
        EXPECT_TRUE(otherLock()) << "released with the turn";
    }
    // Another machine's hold (played by a handle of its own) makes a turn wait, then busy.
    const HANDLE other = open(GENERIC_READ);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OVERLAPPED at{};
    at.OffsetHigh = 0x40000000;
    ASSERT_TRUE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
    {
        const TFileSaveTurn turn(file.u16string(), std::chrono::milliseconds(50));
        EXPECT_TRUE(turn.Busy());
        EXPECT_FALSE(turn.Held());
    }
    bool waitedFor = false;
    std::thread waiter([&] { waitedFor = TFileSaveTurn(file.u16string(), std::chrono::seconds(20)).Held(); });
    ::Sleep(100);
    ::UnlockFileEx(other, 0, 1, 0, &at);
    waiter.join();
    EXPECT_TRUE(waitedFor) << "the other machine's save ended: the turn is given";
    ::CloseHandle(other);
}
#endif

} // namespace
