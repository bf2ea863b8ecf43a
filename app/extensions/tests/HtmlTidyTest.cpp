// The HTML Tidy binding over the real library (tidy.dll beside the test program under Wine, the
// system's libtidy natively) with the sample pages in html/: options reaching Tidy in the table's
// order, UTF-8 through and back, reports with their levels and places, errors that stop the output.
#include "app/extensions/HtmlTidy.h"

#include "app/settings/Options.h"
#include "base/Exception.h"
#include "base/FileAccess.h"

#include "test/BuildPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Tests the Tidy binding in two stages: the option list that TidyOptionsOf builds from the
// settings, and then what the real library does with it. HtmlTidyRunTest joins the two in Make,
// which hands the list to a new THtmlTidy and collects its messages in Reports. A test therefore
// changes Options before it calls Make. Sample reports an empty text as a failure, so a missing
// page is not mistaken for a formatting error.
std::string Sample(const char* name)
{
    std::ifstream in(SourceFolder() / "app/extensions/tests/html" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

// One message as OnMessage delivers it. The tests tell the kinds apart by Level: 351 is a warning,
// 354 the error for the unknown tag, and 350 or less is information.
struct TReport {
    int32_t Level, Line, Column;
    String Message;
};

// The first option of that name counts. The special result keeps an option that is missing from
// the list apart from one that is there with an empty value.
std::string ValueOf(const std::vector<TTidyOption>& list, const std::string& name)
{
    for (const TTidyOption& option : list)
        if (option.Name == name)
            return option.Value;
    return "<none>";
}

TEST(HtmlTidyTest, OptionsFollowTheTableOrder)
{
    THTMLOptions options;
    THTMLOptions::SetDefault(options);
    const std::vector<TTidyOption> list = TidyOptionsOf(options);
    // An ASSERT, because the fixed positions read below, from the front and from the end, need a
    // list that is long enough.
    ASSERT_GT(list.size(), 40u);
    EXPECT_EQ(list.front().Name, "clean");
    EXPECT_EQ(list[1].Name, "drop-empty-paras");
    EXPECT_EQ(list[1].Value, "yes");
    // The encodings come after every option, all UTF-8.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list[list.size() - 3 + i].Value, "utf8");
    }
    EXPECT_EQ(list[list.size() - 3].Name, "char-encoding");
    EXPECT_EQ(ValueOf(list, "doctype"), "2");
    EXPECT_EQ(ValueOf(list, "repeated-attributes"), "keep-last");
    EXPECT_EQ(ValueOf(list, "output-html"), "yes");
    EXPECT_EQ(ValueOf(list, "new-pre-tags"), "<none>") << "empty tag lists keep Tidy's default";

    // Indentation: the product of the two settings gives the width and the mode.
    const struct {
        int32_t Block, Spaces;
        const char* Indent;
        const char* Width;
    } cases[] = {{-1, 2, "yes", "2"}, {0, 4, "no", "0"}, {1, 3, "auto", "3"}, {2, 2, "auto", "4"}, {-2, 3, "yes", "6"}};
    // The sign of the product picks the mode and its size the width: -2 times 3 is -6, which gives
    // "yes" and "6"; 2 times 2 gives "auto" and "4"; 0 gives "no" and "0".
    for (const auto& c : cases) {
        options.IndentBlockLevelTags = c.Block;
        options.IndentSpaces = c.Spaces;
        const auto indented = TidyOptionsOf(options);
        EXPECT_EQ(ValueOf(indented, "indent"), c.Indent) << c.Block << " " << c.Spaces;
        EXPECT_EQ(ValueOf(indented, "indent-spaces"), c.Width) << c.Block << " " << c.Spaces;
    }
    for (const auto& [type, name] : {std::pair{1, "output-xhtml"}, std::pair{2, "output-xml"}, std::pair{3, "output-html"}}) {
        options.OutputType = type;
        EXPECT_EQ(ValueOf(TidyOptionsOf(options), name), "yes") << type;
    }
    // Both settings differ from the defaults tested above: 0 turns keep-last into keep-first, and
    // a tag list that is no longer empty now appears among the options.
    options.DuplicateAttributes = 0;
    options.NewPreTags = u"code-x";
    const auto more = TidyOptionsOf(options);
    EXPECT_EQ(ValueOf(more, "repeated-attributes"), "keep-first");
    EXPECT_EQ(ValueOf(more, "new-pre-tags"), "code-x");
}

class HtmlTidyRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTidyFolder(ProgramFolder());
        // Without the library the constructor of THtmlTidy throws, so the test stops here with a
        // clear message instead of in Make.
        ASSERT_TRUE(TidyLibraryAvailable()) << "HTML Tidy is part of the test set-up";
        THTMLOptions::SetDefault(Options);
    }
    // The options are read at this moment; a later change to Options reaches only the next object
    // made. The callback appends to the fixture's Reports, which Make does not clear, and it must
    // not be called after the fixture is gone.
    std::unique_ptr<THtmlTidy> Make()
    {
        auto tidy = std::make_unique<THtmlTidy>();
        EXPECT_TRUE(tidy->SetOptions(TidyOptionsOf(Options)));
        tidy->OnMessage = [this](int32_t level, int32_t line, int32_t column, const String& message) {
            Reports.push_back({level, line, column, message});
        };
        return tidy;
    }
    THTMLOptions Options;
    std::vector<TReport> Reports;
};

TEST_F(HtmlTidyRunTest, FormatsUtf8ThroughAndBack)
{
    auto tidy = Make();
    std::string out;
    ASSERT_TRUE(tidy->Format(Sample("clean.html"), out));
    EXPECT_EQ(tidy->ErrorCount(), 0);
    // Indented two spaces a level (the default "yes" indentation), no generator mark, the Japanese
    // text as it was.
    String text = Utf8ToString(out);
    std::erase(text, u'\r'); // Tidy's own line ends: CR LF on Windows
    EXPECT_EQ(text, u"<!DOCTYPE html>\n<html>\n  <head>\n    <title>\n      見出し\n    </title>\n"
                                 u"  </head>\n  <body>\n    <p>\n      日本語の<b>本文</b>\n    </p>\n  </body>\n</html>\n");
}

TEST_F(HtmlTidyRunTest, OptionsChangeTheResult)
{
    Options.UppercaseTags = true;
    // With no indentation the title element stays on one line with its text, where the default
    // spreads it over three.
    Options.IndentBlockLevelTags = 0;
    Options.AddTidyMetaElement = true;
    auto tidy = Make();
    std::string out;
    ASSERT_TRUE(tidy->Format(Sample("clean.html"), out));
    const String text = Utf8ToString(out);
    EXPECT_NE(text.find(u"\n<TITLE>見出し</TITLE>"), String::npos) << out;
    EXPECT_NE(text.find(u"generator"), String::npos) << out;
    EXPECT_FALSE(tidy->AddXmlDecl());
    // The object made before keeps its old options, so the new value is checked on a fresh one.
    Options.AddXMLDecl = true;
    EXPECT_TRUE(Make()->AddXmlDecl());
}

TEST_F(HtmlTidyRunTest, ErrorsAreCountedAndGiveNoOutput)
{
    auto tidy = Make();
    // Starts filled, so that the test notices if Format leaves the old text in place instead of
    // emptying it.
    std::string out = "stale";
    // The call succeeds although the page has an error; the error shows in ErrorCount and in the
    // empty output, and a caller has to look there.
    ASSERT_TRUE(tidy->Format(Sample("error.html"), out));
    EXPECT_EQ(tidy->ErrorCount(), 1);
    EXPECT_TRUE(out.empty());
    bool error = false;
    // The error is searched for among the reports, so other messages around it do not disturb the
    // test.
    for (const TReport& r : Reports)
        if (r.Level == 354 && r.Line == 6 && r.Column == 1 && r.Message == u"<nosuchtag> is not recognized!")
            error = true;
    EXPECT_TRUE(error) << "the error arrives with its level, line and column";
}

TEST_F(HtmlTidyRunTest, CheckReportsWarningsWithTheirPlaces)
{
    auto tidy = Make();
    ASSERT_TRUE(tidy->Check(Sample("warnings.html")));
    EXPECT_EQ(tidy->ErrorCount(), 0);
    std::vector<std::pair<int32_t, int32_t>> warnings;
    // Messages of other levels are skipped, so the comparison below fixes the number, order and
    // places of the warnings alone.
    for (const TReport& r : Reports)
        if (r.Level == 351)
            warnings.emplace_back(r.Line, r.Column);
    EXPECT_EQ(warnings, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 1}})) << Reports.size();

    // Both objects append to the same vector; the warnings of the first page would otherwise fail
    // the level test for the clean one.
    Reports.clear();
    auto clean = Make();
    ASSERT_TRUE(clean->Check(Sample("clean.html")));
    for (const TReport& r : Reports)
        EXPECT_LE(r.Level, 350) << "a clean page reports nothing above information";
}

#ifdef _WIN32
TEST(HtmlTidyMissingTest, NoLibraryNoTidy)
{
    SetTidyFolder(ProgramFolder() + u"\\no-such-folder");
    EXPECT_FALSE(TidyLibraryAvailable());
    EXPECT_THROW(THtmlTidy tidy, Exception);
    // The folder is set for the whole process, so it is put back for tests that run later. The
    // check after it also shows that an earlier failure to find the library is not remembered.
    SetTidyFolder(ProgramFolder());
    EXPECT_TRUE(TidyLibraryAvailable()) << "found once it is there";
}
#endif

} // namespace
