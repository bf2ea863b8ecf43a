// The file helpers against the real system: drives, folders, preparing a path, letter case, temporary
// files, shortcuts and wildcard listings.
#include "app/common/FileHelpers.h"
#include "base/FileAccess.h"
#include "base/TextServices.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>


namespace {

class TempFolder {
public:
    TempFolder()
    {
        wchar_t base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        FPath = FromWStr(base) + u"ShellFileTest" + U(std::to_string(::GetCurrentProcessId())) + u"\\";
        ::CreateDirectoryW(WStr(FPath), nullptr);
    }
    ~TempFolder()
    {
        SHFILEOPSTRUCTW op{};
        std::wstring from(reinterpret_cast<const wchar_t*>(FPath.substr(0, FPath.size() - 1).c_str()));
        from.push_back(L'\0');
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_NO_UI;
        ::SHFileOperationW(&op);
    }
    const String& Path() const { return FPath; }
    String Make(const String& name) const
    {
        const String path = FPath + name;
        HANDLE h = ::CreateFileW(WStr(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ::CloseHandle(h);
        return path;
    }

private:
    String FPath;
};

// A pipe of the host system at path, made by mkfifo when the program runs under Wine; false elsewhere.
bool MakeHostPipe(const String& path)
{
    using UnixFileName = char*(CDECL*)(LPCWSTR);
    const auto convert = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = convert ? convert(WStr(path)) : nullptr;
    if (!unix)
        return false;
    std::wstring command = L"/usr/bin/mkfifo \"" + std::wstring(reinterpret_cast<const wchar_t*>(U(unix).c_str())) + L"\"";
    ::HeapFree(::GetProcessHeap(), 0, unix);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // A host program gives no handle to wait on: the pipe's name is waited for instead.
    for (int i = 0; i < 500; ++i) {
        WIN32_FIND_DATAW data;
        const HANDLE find = ::FindFirstFileW(WStr(path), &data);
        if (find != INVALID_HANDLE_VALUE) {
            ::FindClose(find);
            return true;
        }
        ::Sleep(10);
    }
    return false;
}

class RecordingUi final : public IPrepareFileUi {
public:
    std::vector<String> Messages;
    bool Answer = true;
    void Warn(const String& text) override { Messages.push_back(text); }
    bool AskYesNo(const String& text) override
    {
        Messages.push_back(text);
        return Answer;
    }
};

TEST(FileHelpersWinTest, DrivesAndFolders)
{
    EXPECT_TRUE(IsDriveReady(u'\\'));
    EXPECT_TRUE(IsDriveReady(u'c'));
    EXPECT_FALSE(IsDriveReady(u'?'));
    TempFolder temp;
    EXPECT_TRUE(DirectoryExistsSafe(temp.Path()));
    EXPECT_FALSE(DirectoryExistsSafe(temp.Make(u"file.txt")));
    EXPECT_FALSE(DirectoryExistsSafe(u""));
    EXPECT_FALSE(DirectoryExistsSafe(temp.Path() + u"missing"));
}

TEST(FileHelpersWinTest, PrepareFileToOpen)
{
    TempFolder temp;
    const IShellPaths& paths = SystemShellPaths();
    RecordingUi ui;
    String existing = temp.Make(u"a.txt");
    EXPECT_TRUE(PrepareFileToOpen(existing, feNone, feUTF8, ui, paths));
    EXPECT_TRUE(ui.Messages.empty());

    // Silent refusals: empty and "/sp".
    for (String refused : {String(), String(u"/sp")}) {
        EXPECT_FALSE(PrepareFileToOpen(refused, feNone, feUTF8, ui, paths));
    }
    EXPECT_TRUE(ui.Messages.empty());
    // 261 characters and more are taken like any path: offered for creation when missing.
    String longer = temp.Path() + String(261 - temp.Path().size(), u'y');
    ui.Answer = false;
    EXPECT_FALSE(PrepareFileToOpen(longer, feNone, feUTF8, ui, paths));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0], u"指定したファイルは存在しません。新規作成しますか?\r\n\r\n" + longer);

    // A folder has its own message; a missing folder's file is not found; a path longer than the
    // system takes in any form is named.
    ui.Messages.clear();
    String folder = temp.Path();
    EXPECT_FALSE(PrepareFileToOpen(folder, feNone, feUTF8, ui, paths));
    String inMissingFolder = temp.Path() + u"none\\b.txt";
    EXPECT_FALSE(PrepareFileToOpen(inMissingFolder, feNone, feUTF8, ui, paths));
    String beyond = temp.Path() + String(33000, u'z');
    EXPECT_FALSE(PrepareFileToOpen(beyond, feNone, feUTF8, ui, paths));
    ASSERT_EQ(ui.Messages.size(), 3u);
    EXPECT_EQ(ui.Messages[0], u"指定されたパスはフォルダーです。ファイルを指定してください。\r\n\r\n" + temp.Path());
    EXPECT_EQ(ui.Messages[1], u"指定されたパスが見つかりません。\r\n\r\n" + inMissingFolder);
    EXPECT_EQ(ui.Messages[2], u"指定されたパスが見つかりません。\r\n\r\n" + beyond);

    // Yes creates the file, empty, in the encoding asked for (UTF-16 LE with its byte-order mark).
    ui.Answer = true;
    ui.Messages.clear();
    String created = temp.Path() + u"new.txt";
    EXPECT_TRUE(PrepareFileToOpen(created, feUTF16LEBOM, feUTF8, ui, paths));
    HANDLE h = ::CreateFileW(WStr(created), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    unsigned char bytes[4] = {};
    DWORD got = 0;
    ::ReadFile(h, bytes, sizeof bytes, &got, nullptr);
    ::CloseHandle(h);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
}

// A device name or a pipe is neither opened as a document nor offered for creation: the message says
// that the path is not a file (the device's or the pipe's own path).
TEST(FileHelpersWinTest, PrepareFileToOpenRefusesDevicesAndPipes)
{
    TempFolder temp;
    RecordingUi ui;
    ui.Answer = true; // a question to create the file would be answered Yes
    std::vector<String> paths = {temp.Path() + u"NUL", temp.Path() + u"COM1", u"\\\\.\\NUL"};
    const String pipe = temp.Path() + u"pipe";
    const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (MakeHostPipe(pipe))
        paths.push_back(pipe);
    else
        EXPECT_FALSE(wine) << "under Wine the host's mkfifo makes the pipe";
    for (const String& given : paths) {
        SCOPED_TRACE(StringToUtf8(given));
        ui.Messages.clear();
        String path = given;
        EXPECT_FALSE(PrepareFileToOpen(path, feNone, feUTF8, ui, SystemShellPaths()));
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0],
                  u"指定されたパスは通常のファイルではありません (デバイスやパイプなど)。ファイルを指定してください。\r\n\r\n" + path);
    }
    // A file, a folder and a missing name are no devices.
    const String file = temp.Make(u"plain.txt");
    for (const String& other : {file, temp.Path(), temp.Path() + u"missing.txt"})
        EXPECT_FALSE(SystemShellPaths().IsSpecialFile(other)) << StringToUtf8(other);
}

// A file whose path is longer than MAX_PATH, given as it is or in the extended-length form, is found,
// opens and keeps its usual form; its folder is a folder.
TEST(FileHelpersWinTest, PathsBeyondMaxPathOpen)
{
    TempFolder temp;
    String folder = temp.Path();
    for (int i = 0; i < 3; ++i) {
        folder += String(100, static_cast<char16_t>(u'a' + i)) + u"\\";
        ASSERT_TRUE(::CreateDirectoryW(WStr(u"\\\\?\\" + folder), nullptr));
    }
    const String file = folder + u"Long.txt";
    ASSERT_GT(file.size(), 300u);
    HANDLE h = ::CreateFileW(WStr(u"\\\\?\\" + file), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(h, "long", 4, &written, nullptr);
    ::CloseHandle(h);

    RecordingUi ui;
    for (const String& given : {file, u"\\\\?\\" + file}) {
        String path = given;
        EXPECT_TRUE(PrepareFileToOpen(path, feNone, feUTF8, ui, SystemShellPaths())) << StringToUtf8(given);
        EXPECT_EQ(path, file) << "the usual form";
        EXPECT_EQ(GetExactPathName(path), file);
    }
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(FileExistsSafe(file));
    EXPECT_TRUE(DirectoryExistsSafe(folder));
    String asFile = folder.substr(0, folder.size() - 1);
    EXPECT_FALSE(PrepareFileToOpen(asFile, feNone, feUTF8, ui, SystemShellPaths()));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0], u"指定されたパスはフォルダーです。ファイルを指定してください。\r\n\r\n" + asFile);
}

// A command-line file's exact name is searched for once: the document that reads it asks with the
// name the command line found, and a live memo answers that from what it noted. Seen by the file
// going between the two asks, which only a second search would find. Other names, and any name once
// the memo is gone, are searched on disk.
TEST(FileHelpersWinTest, AnExactNameFoundIsNotSearchedAgainWhileTheMemoLives)
{
    TempFolder temp;
    const String file = temp.Make(u"Upper.txt");
    const String lower = LowerCase(file);
    {
        const TExactPathMemo memo;
        ASSERT_EQ(GetExactPathName(lower), file);
        ASSERT_TRUE(::DeleteFileW(WStr(file)));
        EXPECT_EQ(GetExactPathName(file), file) << "the name just found is its own answer";
        EXPECT_EQ(GetExactPathName(lower), u"") << "another name is searched for";
    }
    temp.Make(u"Upper.txt");
    {
        const TExactPathMemo memo;
        ASSERT_EQ(GetExactPathName(file), file);
    }
    ASSERT_TRUE(::DeleteFileW(WStr(file)));
    EXPECT_EQ(GetExactPathName(file), u"") << "without a memo every ask searches";
}

TEST(FileHelpersWinTest, ExactPathNameAndBackupAndTempFiles)
{
    TempFolder temp;
    const String file = temp.Make(u"MixedCase.Txt");
    String lower = file;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    EXPECT_EQ(GetExactPathName(lower), file);
    EXPECT_EQ(GetExactPathName(temp.Path() + u"missing.txt"), u"");
    EXPECT_EQ(GetExactPathName(temp.Path()), u""); // a folder

    EXPECT_EQ(MakeBackupName(file), file + u".~1~");
    const String first = MakeTempFile(temp.Path(), u"vet");
    const String second = MakeTempFile(temp.Path(), u"vet");
    EXPECT_NE(first, second);
    EXPECT_TRUE(SystemShellPaths().FileExists(first));
    EXPECT_EQ(NamePart(first).substr(0, 3), u"vet");
    EXPECT_THROW(MakeTempFile(temp.Path() + u"none\\", u"vet"), EInOutError);
}

TEST(FileHelpersWinTest, WildcardListing)
{
    TempFolder temp;
    temp.Make(u"1.log");
    temp.Make(u"2.log");
    temp.Make(u"x.txt");
    ::CreateDirectoryW(WStr(temp.Path() + u"d.log"), nullptr);
    auto names = SystemShellPaths().MatchingFiles(temp.Path(), u"*.log");
    ASSERT_TRUE(names);
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<String>{u"1.log", u"2.log"}));
    EXPECT_TRUE(SystemShellPaths().MatchingFiles(temp.Path(), u"*.none")->empty());
    EXPECT_FALSE(SystemShellPaths().MatchingFiles(temp.Path() + u"none\\", u"*.log"));
}

TEST(FileHelpersWinTest, ShortcutResolvesToItsTarget)
{
    TempFolder temp;
    const String target = temp.Make(u"target.txt");
    const String link = temp.Path() + u"link.lnk";
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        IShellLinkW* shellLink = nullptr;
        ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                                 reinterpret_cast<void**>(&shellLink))));
        shellLink->SetPath(WStr(target));
        IPersistFile* file = nullptr;
        ASSERT_TRUE(SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
        EXPECT_TRUE(SUCCEEDED(file->Save(WStr(link), TRUE)));
        file->Release();
        shellLink->Release();
    }
    ::CoUninitialize();
    const String resolved = ResolveShortcut(link);
    EXPECT_EQ(GetExactPathName(resolved), target) << StringToUtf8(resolved);
    const String notALink = temp.Make(u"plain.lnk");
    EXPECT_EQ(ResolveShortcut(notALink), notALink);
}

TEST(FileHelpersWinTest, EnvironmentAndVersionTexts)
{
    ::SetEnvironmentVariableW(L"VESK_TEST_VALUE", L"abc");
    EXPECT_EQ(ExpandEnvironmentVariables(u"x%VESK_TEST_VALUE%y%NOT_SET_ANYWHERE%"), u"xabcy%NOT_SET_ANYWHERE%");
    EXPECT_EQ(GetPlatformName(), u"x64");
    String folder = u"unchanged";
    GetAppDataFolder(folder);
    EXPECT_EQ(folder.back(), u'\\');
}

} // namespace
