// The window-free rules of the File and conversion commands: the encodings of the open dialogs and
// the re-open commands, the conversion statements, the Base64 codec and the recent-file entries.
#include "app/window/FileCommandRules.h"

#include "app/window/ActionStates.h"
#include "app/window/ActionTable.h"
#include "base/Numbers.h"
#include "base/StringList.h"

#include <gtest/gtest.h>

namespace {

// Converts to UTF-8 so that the checks can compare with narrow literals and a failure prints
// readable text instead of UTF-16 code units.
std::string Bytes(const String& s) { return StringToUtf8(s); }

// Row position is the contract here: the dialog's index, the re-open action and the command
// identifier are each derived from it, so inserting a row in the middle shifts the rest.
TEST(FileCommandRulesTest, TheEncodingListAndTheReopenCommandsShareOneOrder)
{
    const auto rows = ReloadEncodings();
    // Fatal, because the spot checks below index rows up to 20.
    ASSERT_EQ(rows.size(), 21u);
    // Spot checks of the list's order (the dialog's index is the row's index).
    const struct { int Index; TFileEncoding Encoding; } expected[] = {
        {0, feNone}, {1, feUTF16LE}, {3, feUTF8}, {4, feUTF7}, {7, feCentralEuropean}, {13, feEUC},
        {14, feJIS}, {15, feShiftJIS}, {20, feWesternEuropean}};
    for (const auto& e : expected) {
        EXPECT_EQ(OpenDialogEncoding(e.Index), e.Encoding) << e.Index;
        EXPECT_EQ(ReloadEncodingOf(rows[static_cast<size_t>(e.Index)].ActionName), e.Encoding) << e.Index;
    }
    // One step outside either end, -1 and 21 for 21 rows, falls back to feNone instead of reading
    // past the table.
    EXPECT_EQ(OpenDialogEncoding(-1), feNone);
    EXPECT_EQ(OpenDialogEncoding(21), feNone);
    EXPECT_EQ(ReloadEncodingOf(u"FileReloadAction"), feNone) << "any other sender detects";
    // Every re-open action exists, records by its identifier, and the identifiers run 2068 to 2088.
    for (size_t i = 0; i < rows.size(); ++i) {
        const TActionDef* row = FindActionDefByName(rows[i].ActionName);
        ASSERT_NE(row, nullptr) << Bytes(rows[i].ActionName);
        // Shift JIS sits in row 15, so its identifier is 2068 + 15 = 2083, the number
        // FileCommandsTest expects in the recorded line.
        EXPECT_EQ(row->CommandId, 2068 + static_cast<int>(i));
        EXPECT_TRUE(row->RecordsById());
    }
}

TEST(FileCommandRulesTest, PrintingIsEnabledWhateverTheDocument)
{
    TDocumentActionState named;
    named.Named = true;
    named.Modified = true;
    named.Selection = true;
    // Checks two opposite states, the default one and one with a name, changes and a selection, so
    // a rule that depended on one of those three flags would fail in one of the rounds.
    for (const TDocumentActionState& state : {TDocumentActionState{}, named}) {
        // Counts the print settings met. Without it the loop would pass even if both settings were
        // absent from the computed list.
        int seen = 0;
        for (const TActionStateSetting& setting : ComputeActionStates(state).Enabled) {
            // A setting carries no name, just a position in BuiltInActions, so the name has to be
            // looked up there.
            const StringView name = BuiltInActions()[static_cast<size_t>(setting.Index)].Name;
            if (name == u"FilePrintAction" || name == u"FilePrintPreviewAction") {
                EXPECT_TRUE(setting.Value) << Bytes(String(name));
                ++seen;
            }
        }
        EXPECT_EQ(seen, 2);
    }
}

// The statements end up in recorded macros as text, so they are compared byte for byte, and in
// table order: cases[i] must describe commands[i]. Reconversion is listed with an empty statement,
// the one row that has nothing to record.
TEST(FileCommandRulesTest, ConversionStatementsAreByteExact)
{
    const struct { const char16_t* Action; const char* Statement; } cases[] = {
        {u"EditInsertNewLinesAction", "document.selection.Format(veFormatInsertNL);"},
        {u"EditRemoveNewLinesAction", "document.selection.Format(veFormatRemoveNL);"},
        {u"EditSplitLinesAction", "document.selection.Format(veFormatSplitLines);"},
        {u"EditJoinLinesAction", "document.selection.Format(veFormatJoinLines);"},
        {u"EditUpperCaseAction", "document.selection.ChangeCase(veCaseUpperCase);"},
        {u"EditLowerCaseAction", "document.selection.ChangeCase(veCaseLowerCase);"},
        {u"EditCapitalizeAction", "document.selection.ChangeCase(veCaseCapitalize);"},
        {u"EditHalfWidthAction", "document.selection.ChangeWidth(veWidthHalfWidth);"},
        {u"EditFullWidthAction", "document.selection.ChangeWidth(veWidthFullWidth);"},
        {u"EditTabifyAction", "document.selection.Tabify();"},
        {u"EditUntabifyAction", "document.selection.Untabify();"},
        {u"EditIndentAction", "document.selection.Indent();"},
        {u"EditUnindentAction", "document.selection.Unindent();"},
        {u"EditReconvertAction", ""},
        {u"EditToggleCharacterCodeAction", "document.selection.ToggleCharacterCode();"},
    };
    const auto commands = ConvertCommands();
    // Fatal, since the loop uses one index for both lists and a longer command table would run
    // past cases.
    ASSERT_EQ(commands.size(), std::size(cases));
    for (size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(Bytes(commands[i].ActionName), Bytes(cases[i].Action));
        EXPECT_EQ(Bytes(commands[i].Statement), cases[i].Statement);
        // They record their own statement: not also the generic line.
        const TActionDef* row = FindActionDefByName(commands[i].ActionName);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->RecordsById()) << Bytes(commands[i].ActionName);
    }
}

// A line holds 57 input bytes: 57 / 3 = 19 groups of 4 characters make 76. A full line gets its
// line break even when nothing follows, so 57 bytes end in CR LF, while a short last line gets
// none.
TEST(FileCommandRulesTest, EncodingBreaksEverySeventySixCharacters)
{
    const struct { const char* Name; size_t Size; std::string Expected; } cases[] = {
        {"empty file", 0, ""},
        {"one byte pads twice", 1, "AA=="},
        {"two bytes pad once", 2, "AAA="},
        {"57 bytes fill one line, which ends", 57, std::string(76, 'A') + "\r\n"},
        {"58 bytes start a last short line", 58, std::string(76, 'A') + "\r\nAA=="},
        {"114 bytes fill two lines", 114, std::string(76, 'A') + "\r\n" + std::string(76, 'A') + "\r\n"},
    };
    // The inputs are zero bytes, which encode to 'A', so the expected text shows just line lengths
    // and padding: 58 bytes leave one byte after the full line, hence "AA==".
    for (const auto& c : cases)
        EXPECT_EQ(EncodeBase64Lines(std::string(c.Size, '\0')), c.Expected) << c.Name;
    // RFC 4648's test vectors.
    const struct { const char* In; const char* Out; } vectors[] = {
        {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        EXPECT_EQ(EncodeBase64Lines(v.In), v.Out);
        std::string decoded;
        EXPECT_EQ(DecodeBase64Text(v.Out, decoded), TBase64Result::Ok);
        EXPECT_EQ(decoded, v.In);
    }
    std::string all;
    // The counter is an int because a char could not count to 256. The 256 bytes make four full
    // lines of 57 and a rest of 28, so the encoded text contains four line breaks the decoder has
    // to pass over.
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    std::string back;
    ASSERT_EQ(DecodeBase64Text(EncodeBase64Lines(all), back), TBase64Result::Ok) << "line breaks are skipped";
    EXPECT_EQ(back, all) << "every byte value goes there and back";
}

TEST(FileCommandRulesTest, DecodingSkipsBlanksAndReportsWhatItCannotRead)
{
    // Strings that hold a NUL or control characters need care. "Zm9v\0" is given its length, 5,
    // because it would otherwise end at the NUL, and the literal after \x1f is split because the 9
    // would be read as another hex digit of the escape.
    const struct { const char* Name; std::string Text; TBase64Result Result; const char* Bytes; } cases[] = {
        {"blanks, tabs and line breaks around and inside", "  Zm9v\r\n\tYmFy \n", TBase64Result::Ok, "foobar"},
        {"every control character is skipped", std::string("Zm\x01\x1f" "9v", 6), TBase64Result::Ok, "foo"},
        {"a percent sign", "Zm9v%", TBase64Result::InvalidCharacter, ""},
        {"a NUL character", std::string("Zm9v\0", 5), TBase64Result::InvalidCharacter, ""},
        {"a character outside ASCII", "Zm9v\xE9", TBase64Result::InvalidCharacter, ""},
        {"only blanks and line breaks", " \r\n\t ", TBase64Result::Unrecognised, ""},
        {"only padding", "====", TBase64Result::Unrecognised, ""},
        // Malformed: reported, nothing decoded (and so no file written).
        {"a length that is not a multiple of four", "Zm9vY", TBase64Result::Unrecognised, ""},
        {"data after the padding", "Zg==Zm9v", TBase64Result::Unrecognised, ""},
        {"three pads", "Z===", TBase64Result::Unrecognised, ""},
        {"a pad inside a group", "Z=9v", TBase64Result::Unrecognised, ""},
    };
    for (const auto& c : cases) {
        // Filled beforehand to prove that a failing decode clears the output: the failing cases
        // expect an empty string, not "stale" and not the part decoded before the error.
        std::string bytes = "stale";
        EXPECT_EQ(DecodeBase64Text(c.Text, bytes), c.Result) << c.Name;
        EXPECT_EQ(bytes, c.Bytes) << c.Name;
    }
}

// Builds the paths f0.txt, f1.txt and so on, counted from zero, so the number in a file name
// equals its index in the list.
TStringList Paths(int count, const char16_t* folder = u"C:\\d\\")
{
    TStringList list;
    for (int i = 0; i < count; ++i)
        list.Add(String(folder) + u"f" + IntToStr(i) + u".txt");
    return list;
}

TEST(FileCommandRulesTest, RecentEntriesAreNumberedAndOverflowIntoTheMoreSubmenu)
{
    // Twelve recent files shown up to 10: eight numbered 1 to 8, then 1 and 2 in the submenu.
    const auto entries = RecentMenuEntries(Paths(12), 10, CMDID_RECENTFILES, true);
    ASSERT_EQ(entries.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const TRecentMenuEntry& e = entries[static_cast<size_t>(i)];
        EXPECT_EQ(e.Index, i);
        EXPECT_EQ(e.CommandId, 2275 + i);
        // The first eight entries, indexes 0 to 7, stay in the menu itself.
        EXPECT_EQ(e.InMore, i >= 8);
        // The numbering starts again in the submenu: index 7 gives "&8 ", index 8 gives 8 - 7 = 1
        // and so "&1 ". The command identifier does not restart, it keeps following the list
        // index.
        const String number = String(u"&").append(IntToStr(i < 8 ? i + 1 : i - 7)).append(u" ");
        EXPECT_EQ(Bytes(e.Caption), Bytes(String(number).append(u"C:\\d\\f").append(IntToStr(i)).append(u".txt")));
    }
    EXPECT_EQ(RecentMenuEntries(Paths(8), 16, CMDID_RECENTFILES, true).back().InMore, false) << "exactly eight: none in the submenu";

    // Pinned files: no number, never in the submenu; empty entries are left out but keep their index.
    TStringList pinned = Paths(10);
    // Empties the second of ten paths. Nine entries remain, and the one after the gap keeps index
    // 2, so its identifier is 2531 + 2 = 2533 and still leads to the right path in the list.
    pinned.SetStrings(1, u"");
    const auto pins = RecentMenuEntries(pinned, CMDID_FILELISTSIZE, CMDID_PINNEDFILES, false);
    ASSERT_EQ(pins.size(), 9u);
    EXPECT_EQ(Bytes(pins[0].Caption), "C:\\d\\f0.txt");
    EXPECT_EQ(pins[1].Index, 2);
    EXPECT_EQ(pins[1].CommandId, 2533);
    EXPECT_FALSE(pins.back().InMore);

    // An ampersand shows literally; a long path is shortened.
    TStringList odd;
    odd.Add(u"C:\\R&D\\a.txt");
    odd.Add(u"C:\\" + String(70, u'x') + u"\\b.txt");
    const auto oddEntries = RecentMenuEntries(odd, 10, CMDID_RECENTCLOSEDFILES, true);
    // Windows menus take a single ampersand as the mark of the access key, so the one in the path
    // is doubled while the one before the number stays single.
    EXPECT_EQ(Bytes(oddEntries[0].Caption), "&1 C:\\R&&D\\a.txt");
    EXPECT_EQ(oddEntries[1].CommandId, 2850);
    // The path has 3 + 70 + 6 = 79 characters, so it cannot fit unshortened. The limit covers the
    // whole caption, number prefix included.
    EXPECT_LE(oddEntries[1].Caption.size(), 64u) << Bytes(oddEntries[1].Caption);
}

} // namespace
