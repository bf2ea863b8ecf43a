// Find and replace in files without a window: the strict splitting of the folder and mask texts, the
// worker count and the slices of the file list, the result document's lines and the listing of a
// folder tree (order, skipped entries, links and loops, missing folders, Cancel).
#include "app/document/GrepRules.h"

#include "base/QuotedList.h"

#include "base/FileSystem.h"
#include "base/Numbers.h"
#include "base/Path.h"
#include "engine/language/GrepResults.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

TEST(GrepRulesTest, SplitsWithAStrictDelimiter)
{
    struct Case {
        const char* name;
        const char16_t* text;
        char16_t delimiter;
        std::vector<String> expected;
    } cases[] = {
        {"empty text: no item", u"", u';', {}},
        {"blanks stay part of items", u" *.txt ; *.md", u';', {u" *.txt ", u" *.md"}},
        {"a trailing delimiter adds an empty item", u"*.txt;", u';', {u"*.txt", u""}},
        {"a leading delimiter gives an empty first item", u";*.txt", u';', {u"", u"*.txt"}},
        {"folders at vertical bars", u"C:\\a b\\|D:\\c\\", u'|', {u"C:\\a b\\", u"D:\\c\\"}},
        {"another delimiter is text", u"a;b|c", u'|', {u"a;b", u"c"}},
        {"a quoted item keeps its delimiter", u"\"a;b\";c", u';', {u"a;b", u"c"}},
        {"two quotes inside stand for one", u"\"a\"\"b\"", u';', {u"a\"b"}},
        {"a lone delimiter: two empty items", u"|", u'|', {u"", u""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitQuotedList(c.text, c.delimiter), c.expected) << c.name;
}

TEST(GrepRulesTest, WorkersAndTheirContiguousSlices)
{
    struct Case {
        int processors, maxThreads, files;
        int workers;
        std::vector<std::pair<int, int>> slices;
    } cases[] = {
        {8, 4, 5, 4, {{0, 2}, {2, 4}, {4, 5}, {5, 5}}}, // chunk 2: 2, 2, 1 and 0 files
        {1, 4, 9, 1, {{0, 9}}},                          // one processor
        {8, 1, 9, 1, {{0, 9}}},                          // MaxThreads 1
        {8, 4, 1, 1, {{0, 1}}},                          // fewer files than workers
        {8, 0, 3, 1, {{0, 3}}},                          // below 2 is 1
        {4, 8, 8, 4, {{0, 2}, {2, 4}, {4, 6}, {6, 8}}},
        {3, 4, 7, 3, {{0, 3}, {3, 6}, {6, 7}}},
    };
    for (const Case& c : cases) {
        const int w = GrepWorkerCount(c.processors, c.maxThreads, c.files);
        EXPECT_EQ(w, c.workers) << c.processors << " " << c.maxThreads << " " << c.files;
        EXPECT_EQ(GrepChunks(c.files, w), c.slices) << c.files << " files";
    }
}

// The joined text of workers whose results are the given texts, checked as a block a store can take.
String Joined(const std::vector<String>& listingLines, const std::vector<String>& texts, int threads = 1)
{
    std::vector<TGrepResults> results(texts.size());
    std::vector<const TGrepResults*> pointers;
    for (size_t i = 0; i < texts.size(); ++i) {
        results[i].Append(texts[i]);
        pointers.push_back(&results[i]);
    }
    const TTextBlock block = JoinGrepResults(listingLines, pointers, threads);
    EXPECT_TRUE(block.Block && block.Text);
    EXPECT_GE(block.Capacity, block.Length) << "no room for the text";
    return block.Text ? String(block.Text, static_cast<size_t>(block.Length)) : String();
}

TEST(GrepRulesTest, JoinByManyThreadsKeepsEveryUnitInPlace)
{
    // Several megabytes, so that the copy is shared out; every unit tells where it belongs, so a share
    // written to the wrong place, twice or not at all shows.
    std::vector<String> texts(3);
    String expected = u"m: x\n";
    for (size_t w = 0; w < texts.size(); ++w) {
        for (size_t i = 0; i < 1500000 + w * 77777; ++i)
            texts[w] += static_cast<char16_t>(u'A' + (i * 7 + w) % 50);
        expected += texts[w];
    }
    for (const int threads : {1, 2, 4, 8})
        EXPECT_TRUE(Joined({u"m: x"}, texts, threads) == expected) << threads << " threads";
}

TEST(GrepRulesTest, ResultDocumentLinesAndSummaries)
{
    const String folder = String(u"X") + PathDelim + u"gone";
    EXPECT_EQ(MissingFolderLine(folder), folder + PathDelim + u": *** オープンに失敗しました。 ***");
    EXPECT_EQ(MissingFolderLine(folder + PathDelim), folder + PathDelim + u": *** オープンに失敗しました。 ***")
        << "the trailing delimiter is not doubled";
    // The listing's lines stay first (the live preview showed them first), then the workers in order.
    EXPECT_EQ(Joined({u"m: x"}, {u"a(1): 1\nb(2): 2\n", u"", u"c(3): 3\n"}), u"m: x\na(1): 1\nb(2): 2\nc(3): 3\n");
    EXPECT_EQ(Joined({}, {u"", u""}), u"");
    EXPECT_EQ(FindInFilesSummary(1234567, 3), u"1,234,567 個の一致が 3 個のファイルから見つかりました。");
    EXPECT_EQ(ReplaceInFilesSummary(0, 0), u"0 個が 0 個のファイルから置換されました。");
    // Files in which the regular expression gave up are counted after the totals.
    EXPECT_EQ(FindInFilesSummary(3, 2, 1), u"3 個の一致が 2 個のファイルから見つかりました。1 個のファイルは検索を中止しました。");
    EXPECT_EQ(ReplaceInFilesSummary(1, 2, 1234), u"1 個が 2 個のファイルから置換されました。1,234 個のファイルは置換を中止しました。");
    // The box names the first files and counts the others.
    const auto lines = [](size_t count) {
        std::vector<String> list;
        for (size_t i = 0; i < count; ++i)
            list.push_back(u"f" + IntToStr(static_cast<int64_t>(i)) + u"(4): x");
        return list;
    };
    const String head = u"正規表現の照合に時間がかかりすぎるため、次のファイルは置換を中止し、変更しませんでした。\r\n\r\n";
    EXPECT_EQ(ReplaceStoppedMessage(lines(2)), head + u"f0(4): x\r\nf1(4): x");
    String ten = head;
    for (size_t i = 0; i < 10; ++i)
        ten += (i ? u"\r\n" : u"") + lines(10)[i];
    EXPECT_EQ(ReplaceStoppedMessage(lines(10)), ten);
    EXPECT_EQ(ReplaceStoppedMessage(lines(12)), ten + u"\r\nほか 2 個のファイル");
}

// A folder tree as a table: each folder's entries in the order the system lists them.
class TableFileSystem final : public TGrepFileSystem {
public:
    struct Entry {
        Entry(const char16_t* name, bool directory = false, bool system = false, bool link = false)
            : Name(name), Directory(directory), System(system), Link(link)
        {
        }
        String Name;
        bool Directory, System, Link;
    };
    std::map<String, std::vector<Entry>> Folders; // by path without its trailing delimiter
    std::map<String, String> Targets;            // folder path -> the folder it really is
    std::vector<String> Listed;

    static String Key(const String& folder) { return ExcludeTrailingPathDelimiter(folder); }
    String Real(const String& folder) const
    {
        const auto t = Targets.find(Key(folder));
        return t != Targets.end() ? t->second : Key(folder);
    }
    bool FolderExists(const String& folder) override { return Folders.count(Real(folder)) != 0; }
    void ListFolder(const String& folder, const std::function<bool(const TGrepEntry&)>& entry) override
    {
        Listed.push_back(Key(folder));
        for (const Entry& e : Folders[Real(folder)]) {
            TGrepEntry g;
            g.Name = e.Name;
            g.Directory = e.Directory;
            g.System = e.System;
            g.Link = e.Link;
            if (!entry(g))
                return;
        }
    }
    bool FolderIdentity(const String& folder, std::pair<uint64_t, uint64_t>& identity) override
    {
        identity = {1, std::hash<String>()(Real(folder))};
        return true;
    }
};

String P(std::initializer_list<const char16_t*> parts)
{
    String s;
    for (const char16_t* part : parts)
        s += (s.empty() ? u"" : String(1, PathDelim)) + part;
    return s;
}

class GrepListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using E = TableFileSystem::Entry;
        // root: a.txt, sub (folder), b.txt, sys.txt (system), h.txt (hidden: an ordinary entry here),
        //       z.txt (a folder named like a mask), c.log
        Fs.Folders[u"root"] = {E{u".", true}, E{u"..", true}, E{u"a.txt"}, E{u"sub", true},
                               E{u"b.txt"}, E{u"sys.txt", false, true}, E{u"h.txt"}, E{u"z.txt", true},
                               E{u"c.log"}};
        Fs.Folders[P({u"root", u"sub"})] = {E{u"d.txt"}, E{u"deep", true}, E{u"e.txt"}};
        Fs.Folders[P({u"root", u"sub", u"deep"})] = {E{u"f.txt"}};
        Fs.Folders[P({u"root", u"z.txt"})] = {E{u"g.txt"}};
    }
    std::vector<String> List(const std::vector<String>& folders, const std::vector<String>& masks, bool recursive)
    {
        TGrepListing listing(Fs, Events);
        std::vector<String> list;
        for (const String& folder : folders)
            listing.ListFiles(folder, masks, list, recursive);
        return list;
    }
    TableFileSystem Fs;
    TGrepListingEvents Events;
};

TEST_F(GrepListingTest, AFoldersFilesComeBeforeItsSubFoldersDepthFirst)
{
    const std::vector<String> expected = {
        P({u"root", u"a.txt"}), P({u"root", u"b.txt"}), P({u"root", u"h.txt"}),
        P({u"root", u"sub", u"d.txt"}), P({u"root", u"sub", u"e.txt"}), P({u"root", u"sub", u"deep", u"f.txt"}),
        P({u"root", u"z.txt", u"g.txt"}), // a folder named like a mask is entered, never listed itself
    };
    EXPECT_EQ(List({u"root"}, {u"*.txt"}, true), expected);
    EXPECT_EQ(List({u"root"}, {u"*.txt"}, false),
              (std::vector<String>{P({u"root", u"a.txt"}), P({u"root", u"b.txt"}), P({u"root", u"h.txt"})}))
        << "without sub-folders";
    EXPECT_EQ(List({u"root"}, {u"*.log", u"a*"}, false),
              (std::vector<String>{P({u"root", u"a.txt"}), P({u"root", u"c.log"})}))
        << "any mask of the list; the system's order stays";
    EXPECT_EQ(List({u"root"}, {u" *.txt"}, false), std::vector<String>{}) << "a blank before a mask is kept";
}

TEST_F(GrepListingTest, MissingFoldersAreReportedAndTheOthersListed)
{
    std::vector<String> missing;
    Events.MissingFolder = [&](const String& folder) { missing.push_back(folder); };
    const auto list = List({u"gone", P({u"root", u"sub", u"deep"}), u"also gone"}, {u"*"}, false);
    EXPECT_EQ(list, std::vector<String>{P({u"root", u"sub", u"deep", u"f.txt"})});
    EXPECT_EQ(missing, (std::vector<String>{u"gone", u"also gone"}));
}

TEST_F(GrepListingTest, LinkedFoldersAndLoopsAreEnteredOnce)
{
    using E = TableFileSystem::Entry;
    // sub/back is a folder that is root again (a loop Wine shows as a plain folder); sub/junction is a
    // reparse point to somewhere else; root is also named twice in the folder text.
    Fs.Folders[P({u"root", u"sub"})].push_back(E{u"back", true});
    Fs.Targets[P({u"root", u"sub", u"back"})] = u"root";
    Fs.Folders[P({u"root", u"sub"})].push_back(E{u"junction", true, false, true});
    Fs.Folders[u"elsewhere"] = {E{u"x.txt"}};
    Fs.Targets[P({u"root", u"sub", u"junction"})] = u"elsewhere";
    const auto list = List({u"root", u"root"}, {u"*.txt"}, true);
    EXPECT_EQ(list.size(), 7u) << "every file once: the loop ends and the junction is not entered";
    EXPECT_EQ(std::count(Fs.Listed.begin(), Fs.Listed.end(), u"root"), 1);
    EXPECT_EQ(std::find(Fs.Listed.begin(), Fs.Listed.end(), P({u"root", u"sub", u"junction"})), Fs.Listed.end());
}

TEST_F(GrepListingTest, CancelStopsAtTheNextEntryAndProgressCountsTheFilesSoFar)
{
    std::vector<int> reports;
    Events.Progress = [&](int listed) { reports.push_back(listed); };
    Events.Stopped = [&] { return reports.size() >= 4; };
    const auto list = List({u"root"}, {u"*.txt"}, true);
    // Entries ".", "..", "a.txt", "sub" were seen; the fifth is never looked at.
    EXPECT_EQ(list, std::vector<String>{P({u"root", u"a.txt"})});
    EXPECT_EQ(reports, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(Fs.Listed, std::vector<String>{u"root"}) << "no sub-folder is entered after the stop";
}

// The program's own file system over a real tree.
TEST(GrepListingSystemTest, RealTreeInOrderWithLinksLeftOut)
{
    TestFolder folder;
    folder.Write("a.txt", "a");
    folder.Write("sub/b.txt", "b");
    folder.Write("sub/deep/c.txt", "c");
    folder.Write("d.bin", "d");
    std::filesystem::create_directories(folder.Path() / "e.txt");
    folder.Write("ro.txt", "r");
    ASSERT_EQ(FileSetAttr((folder.Path() / "ro.txt").u16string(), faReadOnly), 0);
    // A link back to the top: a loop the listing must leave.
    std::error_code ec;
    std::filesystem::create_directory_symlink(folder.Path(), folder.Path() / "sub" / "loop", ec);
    const bool linked = !ec;

    TGrepListing listing(GrepFileSystem(), {});
    std::vector<String> list;
    listing.ListFiles(folder.Name(), {u"*.txt"}, list, true);
    const String root = IncludeTrailingPathDelimiter(folder.Name());
    ASSERT_EQ(list.size(), 4u) << (linked ? "the link loop ended" : "no link could be made here");
    // The top folder's files (in the system's order) before the sub-folders' files.
    std::vector<String> top(list.begin(), list.begin() + 2);
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<String>{root + u"a.txt", root + u"ro.txt"})) << "read-only files count";
    EXPECT_EQ(list[2], root + u"sub" + PathDelim + u"b.txt");
    EXPECT_EQ(list[3], root + u"sub" + PathDelim + u"deep" + PathDelim + u"c.txt");
    FileSetAttr((folder.Path() / "ro.txt").u16string(), 0);
}

// A folder named in the folder text and also reached from another one's listing is one folder: the
// identity asked of a named folder and of a listed sub-folder agree, in either order.
TEST(GrepListingSystemTest, AFolderReachedTwiceIsListedOnce)
{
    TestFolder folder;
    folder.Write("a.txt", "a");
    folder.Write("sub/b.txt", "b");
    folder.Write("sub/deep/c.txt", "c");
    const String sub = (folder.Path() / "sub").u16string();
    for (const bool subFirst : {false, true}) {
        SCOPED_TRACE(subFirst ? "the sub-folder named first" : "the sub-folder named after its parent");
        TGrepListing listing(GrepFileSystem(), {});
        std::vector<String> list;
        for (const String& named : subFirst ? std::vector<String>{sub, folder.Name()}
                                            : std::vector<String>{folder.Name(), sub})
            listing.ListFiles(named, {u"*.txt"}, list, true);
        std::sort(list.begin(), list.end());
        EXPECT_EQ(list.size(), 3u);
        EXPECT_EQ(std::unique(list.begin(), list.end()), list.end()) << "a file listed twice";
    }
}

} // namespace
