// pandoc's formats: the nine command lines, the user's extra values, variables, quotes refused, and the
// values kept in the settings file.
#include "plugins/preview/ExportFormats.h"

#include "base/Path.h"
#include "base/tests/TempFolder.h"

#include <gtest/gtest.h>

using namespace vistel;

// Pins the exact argument text handed to pandoc and how the user's values, the open document and
// the settings file change it. The tests that need a format take a fresh BuiltInExportFormats()
// list, change a few fields and compare whole strings, so option order, spacing and quoting all
// count. Formats are picked by position: index 0 has to stay Word and index 3 EPUB, or the later
// tests would exercise another format.
TEST(ExportFormats, NineFormatsAndTheirArguments)
{
    struct Case {
        const char* Name;
        const char* Arguments;
        const char* Ext;
    } cases[] = {
        {"Word", "-f markdown -t docx -s -o \"C:\\out\\a.x\"", "docx"},
        {"OpenOffice", "-f markdown -t odt -s -o \"C:\\out\\a.x\"", "odt"},
        {"Rich Text", "-f markdown -t rtf -s -o \"C:\\out\\a.x\"", "rtf"},
        {"EPUB", "-f markdown -t epub -s -o \"C:\\out\\a.x\" --epub-chapter-level=1", "epub"},
        {"LaTeX", "-f markdown -t latex -s -o \"C:\\out\\a.x\"", "tex"},
        {"Media Wiki", "-f markdown -t mediawiki -s -o \"C:\\out\\a.x\"", "wiki"},
        {"reStructuredText", "-f markdown -t rst -s -o \"C:\\out\\a.x\"", "rst"},
        {"Textile", "-f markdown -t textile -s -o \"C:\\out\\a.x\"", "textile"},
        {"OPML", "-f markdown -t opml -s -o \"C:\\out\\a.x\"", "opml"},
    };
    const auto formats = BuiltInExportFormats();
    // Stops the test here on a mismatch, because the loop below uses one index for both lists and
    // would read past the table.
    ASSERT_EQ(formats.size(), std::size(cases));
    for (size_t i = 0; i < formats.size(); ++i) {
        EXPECT_EQ(formats[i].Name, U(cases[i].Name));
        EXPECT_EQ(formats[i].DefaultExt, U(cases[i].Ext));
        String arguments;
        String refused;
        ASSERT_TRUE(ExportArguments(formats[i], u"C:\\doc\\a.md", u"C:\\out\\a.x", arguments, refused));
        EXPECT_EQ(arguments, U(cases[i].Arguments)) << cases[i].Name;
    }
}

TEST(ExportFormats, ExtraArgumentsFollowInOrder)
{
    TExportFormat word = BuiltInExportFormats()[0];
    word.ExtraArguments = u"--toc --metadata title=$(FileName)";
    // Only ExtraArguments has its variables expanded: title=$(FileName) becomes title=report,
    // while this value keeps $(FileName) as typed and is put in quotes after --reference-doc.
    word.ExtraArguments2[0] = u"C:\\styles\\ref $(FileName).docx";
    String arguments;
    String refused;
    // PathDelim keeps the path in the form of the platform the test runs on, so that the file name
    // can be cut out of it.
    const String document = String(u"C:") + PathDelim + u"doc" + PathDelim + u"report.md";
    ASSERT_TRUE(ExportArguments(word, document, u"C:\\out\\r.docx", arguments, refused));
    EXPECT_EQ(arguments, u"-f markdown -t docx -s -o \"C:\\out\\r.docx\" --toc --metadata title=report "
                         u"--reference-doc \"C:\\styles\\ref $(FileName).docx\"");
}

TEST(ExportFormats, DoubleQuotesAreRefused)
{
    TExportFormat epub = BuiltInExportFormats()[3];
    String arguments = u"unchanged";
    String refused;
    // A quote in the path would end the quoted -o value early, and the rest would be read as
    // further options. The call names the refused value and leaves the arguments as they were.
    EXPECT_FALSE(ExportArguments(epub, u"", u"C:\\out\\x\" --lua-filter=evil.lua \".epub", arguments, refused));
    EXPECT_EQ(refused, u"C:\\out\\x\" --lua-filter=evil.lua \".epub");
    EXPECT_EQ(arguments, u"unchanged");
    // The output path has no quote from here on, so only the format's own values can cause the
    // refusal. This one is cleared again below so that the last case rests on ExtraArguments3
    // alone.
    epub.ExtraArguments2[0] = u"a\".css";
    EXPECT_FALSE(ExportArguments(epub, u"", u"C:\\out\\x.epub", arguments, refused));
    epub.ExtraArguments2[0].clear();
    epub.ExtraArguments3[0] = u"2\" --x \"";
    EXPECT_FALSE(ExportArguments(epub, u"", u"C:\\out\\x.epub", arguments, refused));

    String line;
    EXPECT_FALSE(ImportCommandLine(u"pandoc.exe", u"C:\\in\\a\".docx", line));
    EXPECT_FALSE(PandocCommandLine(u"pan\"doc.exe", u"--version", line));
    // The program and the input file are each put in quotes, which keeps the space in "a b.docx"
    // inside one argument.
    ASSERT_TRUE(ImportCommandLine(u"pandoc.exe", u"C:\\in\\a b.docx", line));
    EXPECT_EQ(line, u"\"pandoc.exe\" \"C:\\in\\a b.docx\" --quiet --wrap=none --markdown-headings=atx -t "
                    u"markdown-fenced_divs-native_divs-bracketed_spans-raw_html");
}

TEST(ExportFormats, DocumentVariables)
{
    const String file = String(u"C:") + PathDelim + u"doc" + PathDelim + u"a.b.md";
    // Only the last extension is cut off, so a.b.md gives a.b, and $(Ext) keeps its dot. Names are
    // case-sensitive, and what is not known here, such as $(path), stays in the text as written.
    EXPECT_EQ(ExpandArguments(u"$(FileName)|$(FileNameEx)|$(Ext)|$(OutputPath)|$(path)", file),
              u"a.b|a.b.md|.md|$(OutputPath)|$(path)");
    EXPECT_EQ(ExpandArguments(u"$(Path)", u""), u"無題");
    EXPECT_EQ(ExpandArguments(u"$(Dir)", file), String(u"C:") + PathDelim + u"doc" + PathDelim);
}

TEST(ExportFormats, UserValuesRoundTrip)
{
    TempFolder folder;
    auto formats = BuiltInExportFormats();
    formats[0].ExtraArguments = u"--toc";
    formats[3].ExtraArguments3[0] = u"2";
    TMemIniFile ini(folder / "x.ini");
    // A section for a format that is not in the list; writing the formats has to remove it.
    ini.WriteString(u"ExportFormats\\Gone", u"ExtraArguments", u"old");
    WriteExportFormats(ini, formats);
    EXPECT_FALSE(ini.SectionExists(u"ExportFormats\\Gone"));
    // Read into a fresh list, so that the changed values can only have come from the settings.
    auto read = BuiltInExportFormats();
    ReadExportFormats(ini, read);
    EXPECT_EQ(read[0].ExtraArguments, u"--toc");
    EXPECT_EQ(read[3].ExtraArguments3[0], u"2");
    // Element 0 is the value and element 1 the pattern it fills: the default "1" gives
    // --epub-chapter-level=1, as the first test expects. The pattern has to survive the round trip
    // unchanged.
    EXPECT_EQ(read[3].ExtraArguments3[1], u"--epub-chapter-level=%s");
    // A missing section keeps the built-in default.
    TMemIniFile empty(folder / "none.ini");
    auto defaults = BuiltInExportFormats();
    ReadExportFormats(empty, defaults);
    EXPECT_EQ(defaults[3].ExtraArguments3[0], u"1");
}
