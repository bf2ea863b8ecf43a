// The binding of sqlfmt.dll with the project's stand-in: the options record's bytes and the ANSI
// text the library gets, the re-casing of its result with the SQL mode's keywords, a text the code
// page cannot carry refused before the library is called, the library's own failure, a missing
// library and a library without the export.
#include "app/extensions/SqlFormat.h"

#include "app/common/TextHelpers.h"
#include "app/settings/ConfigLibrary.h"
#include "base/CodePage.h"
#include "base/Exception.h"
#include "base/FileAccess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

class SqlFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogPath = StringToUtf8(ProgramFolder()) + "/sqlfmt-calls.log";
        std::remove(LogPath.c_str());
#if defined(_WIN32)
        _putenv_s("VESK_SQLFMT_LOG", LogPath.c_str());
#else
        setenv("VESK_SQLFMT_LOG", LogPath.c_str(), 1);
#endif
        SetConfigLibraryFolder(ProgramFolder());
        SetSqlFormatFolder(ProgramFolder() + u"/sqlfmt");
    }
    void TearDown() override
    {
        UnloadSQLFormatLibrary();
        SetSqlFormatFolder(String());
        SetConfigLibraryFolder(String());
    }

    std::vector<std::string> Calls() const
    {
        std::vector<std::string> lines;
        std::ifstream file(LogPath);
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    std::string LogPath;
};

TEST_F(SqlFormatTest, RecordAndAnsiTextReachTheLibrary)
{
    TSQLFormat format;
    format.Indent = u"  ";
    format.LineBreakColumn = 16;
    format.LineBreakByte = 80;
    format.Capitalization = 1;
    // A letter beyond ASCII that the system's ANSI code page carries.
    const String letter = SystemAnsiCodePage() == 932 ? u"あ" : u"é";
    const String text = u"select a, b from t where c = 'select " + letter + u"'";
    const String result = format.Format(text);
    EXPECT_EQ(result, u"SELECT a,\n  b FROM t WHERE c = 'select " + letter + u"'");
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    std::string record = "2020" + std::string(68, '0'); // "  " and 34 zero bytes
    record += "10000000" "50000000" "00000000" "00000000";
    EXPECT_EQ(calls[0], record);
    EXPECT_EQ(calls[1], Hex(StringToCodePage(SystemAnsiCodePage(), text))) << "the statement in the ANSI code page";
}

TEST_F(SqlFormatTest, RefusalsAndFailures)
{
    {
        TSQLFormat format;
        EXPECT_EQ(format.Format(u"select '😀'"), u"") << "a character the code page cannot carry";
        EXPECT_TRUE(Calls().empty()) << "the library is not called with a lossy text";
        EXPECT_EQ(format.Format(u"fail here"), u"") << "the library's failure";
        EXPECT_EQ(Calls().size(), 2u);
        format.Capitalization = 4;
        EXPECT_EQ(format.Format(u"SELECT X -- Keep\nFROM T"), u"select x -- Keep\nfrom t");
    }

    SetSqlFormatFolder(ProgramFolder() + u"/no-such-folder");
    try {
        TSQLFormat missing;
        FAIL() << "a missing library raises";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"sqlfmt.dll をロードできません");
    }
    SetSqlFormatFolder(ProgramFolder() + u"/sqlfmt-noexport");
    EXPECT_FALSE(LoadSQLFormatLibrary()) << "a library of that name without the export is never called";
    EXPECT_THROW(TSQLFormat{}, Exception);
}

} // namespace
