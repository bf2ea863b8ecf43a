// Path text, listing folders with attributes, file times, copying and moving, the mask matcher (against the
// system's PathMatchSpecExW under Wine) and MD5.
#include "base/FileAccess.h"
#include "base/FileMask.h"
#include "base/FileSystem.h"
#include "base/LongPath.h"
#include "base/Md5.h"
#include "base/Path.h"
#include "base/Stream.h"
#include "base/StringList.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#include <shlwapi.h>
#endif

namespace {

// A path written with "\" in the table, in the platform's form.
String P(const char* path)
{
    // The text is converted first and then rewritten in place, so table inputs and expected parts
    // that go through this helper end up with the same delimiter.
    String s = U(path);
    for (char16_t& c : s)
        if (c == u'\\')
            c = PathDelim;
    return s;
}

TEST(Path, PartsOfNames)
{
    // filePath keeps its trailing delimiter and dir drops it, except at a root: "\a\b.txt" gives
    // "\a\" and "\a", while "\b.txt" gives "\" for both. The extension starts at the last dot of
    // the name alone, so "a.b\c" has none, "file.tar.gz" has ".gz" and ".hidden" is all extension.
    const struct {
        const char* path;
        const char* filePath;
        const char* dir;
        const char* name;
        const char* ext;
        bool windowsOnly;
    } cases[] = {
        {"\\a\\b.txt", "\\a\\", "\\a", "b.txt", ".txt", false},
        {"\\b.txt", "\\", "\\", "b.txt", ".txt", false},
        {"a.b\\c", "a.b\\", "a.b", "c", "", false},
        {"file.tar.gz", "", "", "file.tar.gz", ".gz", false},
        {".hidden", "", "", ".hidden", ".hidden", false},
        {"dir\\", "dir\\", "dir", "", "", false},
        {"C:\\a\\b.txt", "C:\\a\\", "C:\\a", "b.txt", ".txt", true},
        {"C:\\b.txt", "C:\\", "C:\\", "b.txt", ".txt", true},
        {"C:b.txt", "C:", "C:", "b.txt", ".txt", true},
    };
    for (const auto& c : cases) {
#ifndef _WIN32
        // Drive letters mean something on Windows only; elsewhere a colon is an ordinary character
        // of a name, so these rows would expect the wrong parts.
        if (c.windowsOnly)
            continue;
#endif
        const String path = P(c.path);
        EXPECT_EQ(ExtractFilePath(path), P(c.filePath)) << c.path;
        EXPECT_EQ(ExtractFileDir(path), P(c.dir)) << c.path;
        EXPECT_EQ(ExtractFileName(path), P(c.name)) << c.path;
        EXPECT_EQ(ExtractFileExt(path), P(c.ext)) << c.path;
    }
    EXPECT_EQ(ChangeFileExt(P("a\\b.txt"), u".ini"), P("a\\b.ini"));
    // The dot belongs to the folder, so ".ini" is appended to "c". A search for the last dot in
    // the whole path would cut the text to "a.ini".
    EXPECT_EQ(ChangeFileExt(P("a.b\\c"), u".ini"), P("a.b\\c.ini"));
    EXPECT_EQ(ChangeFileExt(u"x.txt", u""), u"x");
    EXPECT_EQ(IncludeTrailingPathDelimiter(P("\\a")), P("\\a\\"));
    // Adding the delimiter to a path that already ends in one changes nothing, so callers need not
    // check first.
    EXPECT_EQ(IncludeTrailingPathDelimiter(P("\\a\\")), P("\\a\\"));
    EXPECT_EQ(ExcludeTrailingPathDelimiter(P("\\a\\")), P("\\a"));
#ifdef _WIN32
    EXPECT_EQ(ExtractFileDrive(u"C:\\x"), u"C:");
    // For a share, the server and share names together take the place of the drive.
    EXPECT_EQ(ExtractFileDrive(u"\\\\server\\share\\x"), u"\\\\server\\share");
#endif
}

TEST(Path, RelativeAndFullPaths)
{
#ifdef _WIN32
    const char* root = "C:";
#else
    const char* root = "";
#endif
    // The joined std::string lives until the end of the return expression, which is long enough
    // because P builds its own String from it.
    auto R = [&](const char* path) { return P((std::string(root) + path).c_str()); };
    // The base is a file path whose name is dropped, so the result is relative to its folder. In
    // the third case the base folder is "\Vesk\bin\": two steps up reach the root, and the way
    // down is "Other\x.js".
    EXPECT_EQ(ExtractRelativePath(R("\\Vesk\\Vesk.exe"), R("\\Vesk\\Macros\\a.js")), P("Macros\\a.js"));
    EXPECT_EQ(ExtractRelativePath(R("\\Vesk\\Vesk.exe"), R("\\Vesk\\a.js")), P("a.js"));
    EXPECT_EQ(ExtractRelativePath(R("\\Vesk\\bin\\Vesk.exe"), R("\\Other\\x.js")), P("..\\..\\Other\\x.js"));
#ifdef _WIN32
    EXPECT_EQ(ExtractRelativePath(u"C:\\Vesk\\Vesk.exe", u"D:\\x.js"), u"D:\\x.js") << "another drive stays absolute";
    EXPECT_EQ(ExtractRelativePath(u"C:\\VESK\\v.exe", u"c:\\vesk\\m\\a.js"), u"m\\a.js") << "folders match without case";
#endif
    TempFolder folder;
    // The current folder belongs to the whole process, so it is saved here and restored at the
    // end, while the temporary folder object still exists. Windows does not remove a folder that
    // is some process's current one.
    const String saved = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(folder.Path().u16string()));
    // Read back from the system instead of taken from folder.Path(), since the system may spell
    // the same folder differently, for example with links resolved.
    const String here = IncludeTrailingPathDelimiter(GetCurrentDir());
    // Neither "a" nor "x" is created here: "." and ".." are worked out on the text, without
    // needing the folders to exist.
    EXPECT_EQ(ExpandFileName(P("a\\..\\b.txt")), here + u"b.txt");
    EXPECT_EQ(ExpandFileName(P(".\\x\\.\\y")), here + P("x\\y"));
    ASSERT_TRUE(SetCurrentDir(saved));
}

// The extended-length form of drive and share paths and back; other texts pass through unchanged,
// since the prefix would make the system read them literally.
TEST(Path, ExtendedLengthForms)
{
    struct Case {
        const char16_t* usual;
        const char16_t* extended;
    };
    // Each pair must hold in both directions. A root keeps its delimiter, a drive letter keeps its
    // case, and for a share the two leading backslashes give way to the prefix with "UNC\".
    const Case both[] = {
        {u"C:\\dir\\a.txt", u"\\\\?\\C:\\dir\\a.txt"},
        {u"d:\\", u"\\\\?\\d:\\"},
        {u"\\\\server\\share\\a.txt", u"\\\\?\\UNC\\server\\share\\a.txt"},
    };
    for (const Case& c : both) {
        EXPECT_EQ(ExtendedLengthForm(c.usual), c.extended) << StringToUtf8(c.usual);
        EXPECT_EQ(UsualPathForm(c.extended), c.usual) << StringToUtf8(c.extended);
    }
    // Kept out of the table above because it works one way only: the slashes become backslashes,
    // so the way back could not restore this text.
    EXPECT_EQ(ExtendedLengthForm(u"C:/dir/a.txt"), u"\\\\?\\C:\\dir\\a.txt") << "the prefix reads no slashes";
    // Relative paths, the drive-relative "C:a.txt" and the rooted "\dir\a.txt" depend on a current
    // folder or drive, which the prefixed form cannot express. The others already carry a prefix
    // of their own.
    for (const char16_t* unchanged : {u"", u"a.txt", u"dir\\a.txt", u"C:a.txt", u"\\\\?\\C:\\a.txt",
                                      u"\\\\.\\COM1", u"\\dir\\a.txt"})
        EXPECT_EQ(ExtendedLengthForm(unchanged), unchanged) << StringToUtf8(unchanged);
    // A volume name has no drive letter to go back to, and the last two are prefixes with nothing
    // after them, so stripping would leave no usable path.
    for (const char16_t* unchanged : {u"C:\\a.txt", u"\\\\?\\Volume{1}\\a.txt", u"\\\\?\\", u"\\\\?\\UNC\\"})
        EXPECT_EQ(UsualPathForm(unchanged), unchanged) << StringToUtf8(unchanged);
}

#ifdef _WIN32
// Files and folders deeper than MAX_PATH through the file calls, given in the usual form.
TEST(FileSystem, PathsBeyondMaxPath)
{
    TempFolder temp;
    String folder = temp.Path().u16string();
    for (int i = 0; i < 3; ++i) {
        // Each level adds a delimiter and 100 letters, so three add 303 characters and pass
        // MAX_PATH (260) however short the temporary folder's own path is. CreateDir is called
        // level by level, as each parent must exist first.
        folder += u"\\" + String(100, static_cast<char16_t>(u'a' + i));
        ASSERT_TRUE(CreateDir(folder)) << i;
        EXPECT_TRUE(DirectoryExists(folder));
    }
    const String file = folder + u"\\Long.txt";
    {
        // The inner block destroys the writing stream, so it is gone before the same file is
        // opened for reading below.
        TFileStream out(file, FileMode::fmCreate);
        out.WriteBuffer("long", 4);
    }
    EXPECT_TRUE(FileExistsSafe(file));
    // A missing file gives -1, so any value from 0 up means the attributes were read.
    EXPECT_GE(FileGetAttr(file), 0);
    TDateTime age{};
    EXPECT_TRUE(FileAge(file, age));
    auto input = InputFile::Open(file, InputFile::Sharing::DenyWriters);
    ASSERT_NE(input, nullptr);
    // Released before the rename and removal further down, which Windows refuses while a handle
    // without delete sharing is open.
    input.reset();
    // Saving there: a new file, then one replacing it, and no stray file beside them.
    const String saved = folder + u"\\Saved.txt";
    EXPECT_TRUE(ReplaceFileContents(saved, std::string_view("first")));
    EXPECT_TRUE(ReplaceFileContents(saved, std::string_view("second")));
    {
        auto back = InputFile::Open(saved, InputFile::Sharing::DenyWriters);
        ASSERT_NE(back, nullptr);
        // "second" has 6 bytes and "first" has 5, so the size alone shows that the later contents
        // are in place.
        EXPECT_EQ(back->Size(), 6);
    }
    // Both files have to go before the folders do. RemoveDir takes only an empty folder, so its
    // first success below also proves that saving left nothing behind.
    EXPECT_TRUE(RemoveFile(saved));
    EXPECT_TRUE(RenameFile(file, file + u"2"));
    EXPECT_TRUE(RemoveFile(file + u"2"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(RemoveDir(folder)) << i;
        // Steps up to the parent, so the three turns undo the three levels created above,
        // innermost first, and stop at the temporary folder.
        folder = ExtractFileDir(folder);
    }
}
#endif

TEST(FileSystem, ListingWithAttributes)
{
    TempFolder folder;
    folder.Write("a.txt", "12345");
    folder.Write("b.md", "");
    ASSERT_TRUE(CreateDir(folder / "sub"));
#ifdef _WIN32
    folder.Write("hid.txt", "");
    ASSERT_EQ(FileSetAttr(folder / "hid.txt", faHidden), 0);
#else
    folder.Write(".hid.txt", "");
#endif
    // Returns the matching names as one comma-separated line, with "/" added to folders, so that a
    // whole listing can be compared with a single string.
    auto list = [&](const char* mask, int attr) {
        TStringList names;
        // The order in which a file system returns entries is not fixed, so the names are sorted
        // before comparing.
        names.SetSorted(true);
        TSearchRec rec;
        // FindFirst already delivers an entry, so the body runs on its result before FindNext is
        // called; any result other than 0 ends the loop.
        for (int r = FindFirst(folder / mask, attr, rec); r == 0; r = FindNext(rec))
            names.Add(rec.Name + ((rec.Attr & faDirectory) ? u"/" : u""));
        FindClose(rec);
        return StringToUtf8(names.CommaText());
    };
    // Sorted without case; the hidden file is "hid.txt" with the attribute on Windows, ".hid.txt" elsewhere.
#ifdef _WIN32
    EXPECT_EQ(list("*", faAnyFile), "../,./,a.txt,b.md,hid.txt,sub/");
    // Leaving out faDirectory drops "sub" and also the "." and ".." entries, which count as
    // folders.
    EXPECT_EQ(list("*.*", faAnyFile & ~faDirectory), "a.txt,b.md,hid.txt") << "files only";
    EXPECT_EQ(list("*.txt", faAnyFile & ~faDirectory), "a.txt,hid.txt");
#else
    EXPECT_EQ(list("*", faAnyFile), "../,./,.hid.txt,a.txt,b.md,sub/");
    EXPECT_EQ(list("*.*", faAnyFile & ~faDirectory), ".hid.txt,a.txt,b.md") << "files only";
    EXPECT_EQ(list("*.txt", faAnyFile & ~faDirectory), ".hid.txt,a.txt");
#endif
    // The attribute argument admits extra kinds of entries and does not select by them: with 0,
    // ordinary files are still listed.
    EXPECT_EQ(list("*", 0), "a.txt,b.md") << "no hidden files, no folders";

    TSearchRec rec;
    // A name without wildcards finds that one file, so the following FindNext has nothing more to
    // give.
    ASSERT_EQ(FindFirst(folder / "a.txt", 0, rec), 0);
    EXPECT_EQ(rec.Size, 5);
    EXPECT_EQ(FindNext(rec), FindResult::NoMoreFiles);
    // Two different failures: here the folder exists but nothing matches the mask, while in the
    // next check the folder itself is missing.
    EXPECT_EQ(FindFirst(folder / "*.none", faAnyFile, rec), FindResult::FileNotFound);
    EXPECT_EQ(FindFirst(folder / "missing/*", faAnyFile, rec), FindResult::PathNotFound);

    EXPECT_TRUE(FileGetAttr(folder / "sub") & faDirectory);
    // As a signed integer -1 has every bit set, so a caller must rule it out before testing a
    // single flag such as faDirectory.
    EXPECT_EQ(FileGetAttr(folder / "missing"), -1);
    EXPECT_FALSE(FileGetAttr(folder / "a.txt") & faReadOnly);
    ASSERT_EQ(FileSetAttr(folder / "a.txt", faReadOnly), 0);
    EXPECT_TRUE(FileGetAttr(folder / "a.txt") & faReadOnly);
    // The refusal has to hold on every platform, although POSIX lets a rename replace a read-only
    // file when the folder is writable.
    EXPECT_FALSE(ReplaceFileContents(folder / "a.txt", "x")) << "read-only means read-only";
    // The call sets the attributes as a whole: passing faArchive alone is what clears faReadOnly.
    ASSERT_EQ(FileSetAttr(folder / "a.txt", faArchive), 0);
    EXPECT_FALSE(FileGetAttr(folder / "a.txt") & faReadOnly);
}

TEST(FileSystem, ContentsWrittenPieceByPieceReplaceTheFileOnlyWhenComplete)
{
    TempFolder folder;
    const String file = folder.Write("p.txt", "old");
    const std::string pieces[] = {"one ", "two ", "three"};
    size_t next = 0;
    // Hands out one piece per call and then an empty view, which is the only sign of the end. The
    // views point into pieces, which outlives the call.
    const auto three = [&] { return next < 3 ? std::string_view(pieces[next++]) : std::string_view(); };
    ASSERT_TRUE(ReplaceFileContents(file, three));
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one two three");
    // Closed before the file is written again, since an open reader can block replacing it on
    // Windows.
    in.close();

    // A maker of the contents that fails half-way: the old file stays, nothing is left beside it.
    next = 0;
    EXPECT_THROW((void)ReplaceFileContents(file,
                                           [&]() -> std::string_view {
                                               // The first call returns "one " and moves next to 1,
                                               // so the second call throws when one piece has
                                               // already been handed over. The exception has to
                                               // reach the caller unchanged.
                                               if (next == 1)
                                                   throw std::runtime_error("no more");
                                               return pieces[next++];
                                           }),
                 std::runtime_error);
    std::ifstream again(std::filesystem::path(file), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "one two three");
    // The folder held only p.txt at the start, so a count of 1 means that no partly written file
    // is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no stray file";
}

TEST(FileSystem, LastWriteTimesInMilliseconds)
{
    TempFolder folder;
    const String file = folder.Write("t.txt", "x");
    // The 250 milliseconds would be lost if the time were stored or read in whole seconds.
    const TDateTime when = EncodeDate(2024, 3, 1) + EncodeTime(9, 5, 7, 250);
    ASSERT_TRUE(FileSetDate(file, when));
    TDateTime read = 0;
    ASSERT_TRUE(FileAge(file, read));
    // TDateTime is a floating-point count of days, so two values for the same moment may differ in
    // the last bits; whole milliseconds compare exactly.
    EXPECT_EQ(DateTimeToMilliseconds(read), DateTimeToMilliseconds(when));
    TSearchRec rec;
    // The search record is a second way to the same time, so it must agree with FileAge.
    ASSERT_EQ(FindFirst(file, 0, rec), 0);
    EXPECT_EQ(DateTimeToMilliseconds(rec.TimeStamp), DateTimeToMilliseconds(when));
    EXPECT_FALSE(FileAge(folder / "missing.txt", read));
    TDateTime now = 0;
    const String fresh = folder.Write("now.txt", "y");
    ASSERT_TRUE(FileAge(fresh, now));
    // The limit is an hour, 3,600,000 ms. Mistaking UTC for local time in a zone nine hours away
    // would be off by 32,400,000 ms, while a slow disk or a coarse clock stays well inside.
    EXPECT_LT(std::abs(DateTimeToMilliseconds(now) - DateTimeToMilliseconds(Now())), 60 * 60 * 1000)
        << "a new file's time is local time now";
}

TEST(FileSystem, CopyMoveDeleteAndFolders)
{
    TempFolder folder;
    const String a = folder.Write("a.txt", "one");
    const String b = folder.Write("b.txt", "two");
    const TDateTime when = EncodeDate(2020, 1, 2) + EncodeTime(3, 4, 5, 0);
    // An old time is set first so that a copy stamped with the current time could not pass the
    // check below.
    ASSERT_TRUE(FileSetDate(a, when));
    EXPECT_FALSE(CopyFileTo(a, b, true)) << "fail if it exists";
    EXPECT_EQ(ReadFileBytes(b), "two");
    EXPECT_TRUE(CopyFileTo(a, b, false));
    EXPECT_EQ(ReadFileBytes(b), "one");
    TDateTime copied = 0;
    ASSERT_TRUE(FileAge(b, copied));
    EXPECT_EQ(DateTimeToMilliseconds(copied), DateTimeToMilliseconds(when)) << "a copy keeps the time";

    // The target exists, so the rename must fail and leave a in place; the move that follows
    // depends on that.
    EXPECT_FALSE(RenameFile(a, b)) << "no replacing rename";
    EXPECT_TRUE(MoveFileTo(a, folder / "c.txt"));
    EXPECT_FALSE(FileExistsSafe(a));
    EXPECT_EQ(ReadFileBytes(folder / "c.txt"), "one");
    EXPECT_TRUE(RenameFile(folder / "c.txt", a));
    EXPECT_TRUE(RemoveFile(a));
    // The second removal fails on purpose, to give the next line an error to describe. No other
    // system call should come between the two, as it could replace the last error.
    EXPECT_FALSE(RemoveFile(a));
    EXPECT_FALSE(LastSystemErrorText().empty());

    const String deep = folder / "x/y/z";
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep)) << "an existing folder is fine";
    EXPECT_FALSE(ForceDirectories(String()));
    EXPECT_FALSE(ForceDirectories(b + u"/sub")) << "a file is in the way";
    // Removal does not reach into subfolders: "x" still holds "y", so it stays, and the next call
    // takes away only the innermost folder.
    EXPECT_FALSE(RemoveDir(folder / "x")) << "not empty";
    EXPECT_TRUE(RemoveDir(deep));
    EXPECT_FALSE(DirectoryExists(deep));
}

TEST(FileMask, MatchesLikePathMatchSpec)
{
    const struct {
        const char* name;
        // A pattern must cover the whole name, without regard to case. "*.*" also matches a name
        // without a dot, but "*." does not. A star may match nothing, yet "r.txt" fails "r*e.t?t"
        // for want of the "e". The last row has many stars and no possible match: a matcher that
        // retried every star in every position would take exponentially long.
        const char* spec;
        // PMSF_MULTIPLE splits the pattern at semicolons. Blanks before a pattern are dropped
        // unless PMSF_DONT_STRIP_SPACES is set: then the second part of "*.txt; *.md" is " *.md",
        // which matches " b.md" but not "b.md".
        unsigned flags;
        bool expected;
    } cases[] = {
        {"readme.txt", "*.txt", 0, true},
        {"README.TXT", "*.txt", 0, true},
        {"readme.txt.bak", "*.txt", 0, false},
        {"noext", "*.*", 0, true},
        {"noext", "*.", 0, false},
        {"a.tar.gz", "*.tar.*", 0, true},
        {"abc", "?b?", 0, true},
        {"ab", "a??", 0, false},
        {"abc", "a?", 0, false},
        {"abc", "**c", 0, true},
        {"r.txt", "r*e.t?t", 0, false},
        {"rate.txt", "r*e.t?t", 0, true},
        {"日本語.TXT", "*.txt", 0, true},
        {"b.md", "*.txt;*.md", PMSF_MULTIPLE, true},
        {"b.md", "*.txt; *.md", PMSF_MULTIPLE, true},
        {"b.md", "*.txt; *.md", PMSF_MULTIPLE | PMSF_DONT_STRIP_SPACES, false},
        {" b.md", "*.txt; *.md", PMSF_MULTIPLE | PMSF_DONT_STRIP_SPACES, true},
        {"a.txt", " *.txt", 0, true},
        {"a.txt", " *.txt", PMSF_DONT_STRIP_SPACES, false},
        {"a.txt", "", 0, false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*c", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesFileSpec(U(c.name), U(c.spec), c.flags), c.expected)
            << '"' << c.name << "\" against \"" << c.spec << "\" flags " << c.flags;
}

#ifdef _WIN32
TEST(FileMask, AgreesWithPathMatchSpecExW)
{
    const char* names[] = {"readme.txt", "README.TXT", "a.tar.gz", "noext", ".hidden", "a b.txt", " lead.txt",
                           "trail.txt ", "日本語.TXT", "abc", "ab", "a;b.txt", "x.", "", "ａｂｃ.txt", "a.txt.bak"};
    // Besides ordinary masks these cover a semicolon that is part of a name, a trailing blank, an
    // empty last pattern ("*;") and full-width letters that differ only in case.
    const char* specs[] = {"*.txt", "*.*", "*", "*.", "?b?", "a??", "a?", "*.tar.*", "*.txt;*.md", "*.md; *.txt",
                           " *.txt", "*.TXT", "r*e.t?t", "**a", "*a*", "a;b.txt", ".*", "*.txt ", "ＡＢＣ.*", "*;",
                           "x.*", "?*"};
    const unsigned flagSets[] = {PMSF_NORMAL, PMSF_MULTIPLE, PMSF_DONT_STRIP_SPACES,
                                 PMSF_MULTIPLE | PMSF_DONT_STRIP_SPACES};
    // Wine 8 treats ";" as a separator also without PMSF_MULTIPLE and always drops leading blanks, where
    // Windows takes a single pattern as it is and keeps the blanks with PMSF_DONT_STRIP_SPACES; those
    // cases are not compared (the table above holds what Windows does).
    auto wineFollowsWindows = [](const std::string& spec, unsigned flags) {
        if (!(flags & PMSF_MULTIPLE) && spec.find(';') != std::string::npos)
            return false;
        // Only a blank that starts a pattern counts, at the very beginning or right after a
        // semicolon; the trailing blank of "*.txt " is still compared.
        if (flags & PMSF_DONT_STRIP_SPACES)
            for (size_t i = 0; i < spec.size(); ++i)
                if (spec[i] == ' ' && (i == 0 || spec[i - 1] == ';'))
                    return false;
        return true;
    };
    int compared = 0;
    for (const char* name : names)
        for (const char* spec : specs)
            for (const unsigned flags : flagSets) {
                if (!wineFollowsWindows(spec, flags))
                    continue;
                const String n = U(name), s = U(spec);
                // No match is reported as S_FALSE, which is also a success code, so the result is
                // compared with S_OK itself.
                const bool system = ::PathMatchSpecExW(WStr(n), WStr(s), flags) == S_OK;
                EXPECT_EQ(MatchesFileSpec(n, s, flags), system)
                    << '"' << name << "\" against \"" << spec << "\" flags " << flags;
                ++compared;
            }
    // Guards against the filter skipping too much. Of 22 patterns with 4 flag sets, 88 pairs, it
    // drops 11 for each name, which leaves 77 * 16 = 1232 comparisons, above the limit of 1056.
    EXPECT_GT(compared, 16 * 22 * 3);
}
#endif

TEST(Md5, DigestsOfTheReferenceSuite)
{
    // The lengths matter as well as the texts. MD5 works in blocks of 64 bytes and appends a
    // marker byte and an 8-byte length: the 62-byte input has no room for them and spills into a
    // second block, and the 80-byte one fills more than a block by itself.
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {std::string("1234567890") + "1234567890" + "1234567890" + "1234567890" + "1234567890" + "1234567890" +
             "1234567890" + "1234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToUtf8(Md5Hex(c.input)), c.digest) << c.input;
}

} // namespace
