// Window and tab captions, tab hints, tab-caption shortening and the automatic marker's word.
#include "app/window/DocumentCaptions.h"

#include <gtest/gtest.h>

namespace {

// One pixel per UTF-16 unit keeps the expected widths readable.
int32_t CountWidth(StringView text) { return static_cast<int32_t>(text.size()); }

TEST(DocumentCaptionsTest, ShortenTabCaption) {
    struct Case { const char* Caption; int32_t Width; const char* Expected; };
    const Case cases[] = {
        {"a.txt", 50, "a.txt"},                                   // fits: unchanged
        {"averyveryverylongname.txt *", 12, "aver...txt *"},     // name cut, ".." plus the extension
        {"abcdef.txt *", 9, "a...txt *"},                        // down to one character of the name
        {"abcdef.txt *", 8, "a...tx *"},                         // then the extension shrinks
        {"abcdef.txt *", 5, "a.. *"},                            // two dots once it is gone
        {"abcdefghij", 6, "abc..."},                             // without an extension three dots
        {"abcdefghij", 2, "a..."},                               // a name keeps one character
        {"archive.tar.gz", 10, "archi...gz"},                    // the extension is from the last dot
        {"note *", 3, "n... *"},                                 // the mark always stays at the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToUtf8(ShortenTabCaption(U(c.Caption), CountWidth, c.Width)), c.Expected) << c.Caption;
}

TCaptionState Named(const char* path) {
    TCaptionState s;
    s.FileName = U(path);
    s.UntitledName = U("無題");
    return s;
}

TEST(DocumentCaptionsTest, WindowCaptionAndHint) {
    struct Case {
        const char* Name;
        TCaptionState State;
        const char* Caption;
        const char* Hint;
    };
    auto with = [](TCaptionState s, auto change) { change(s); return s; };
    const TCaptionState file = Named("C:\\docs\\a&b.txt");
    const Case cases[] = {
        {"file name only", file, "a&b.txt - Vesk", "C:\\docs\\a&b.txt|"},
        {"full path", with(file, [](auto& s) { s.ShowFullPath = true; }), "C:\\docs\\a&b.txt - Vesk",
         "C:\\docs\\a&b.txt|"},
        {"minimised window", with(file, [](auto& s) { s.ShowFullPath = true; s.ShortName = true; }), "a&b.txt - Vesk",
         "C:\\docs\\a&b.txt|"},
        {"inactive window without full path",
         with(file, [](auto& s) { s.ShowFullPath = s.NoFullPathIfNotActive = true; s.WindowActive = false; }),
         "a&b.txt - Vesk", "C:\\docs\\a&b.txt|"},
        {"active window keeps the full path",
         with(file, [](auto& s) { s.ShowFullPath = s.NoFullPathIfNotActive = true; }), "C:\\docs\\a&b.txt - Vesk",
         "C:\\docs\\a&b.txt|"},
        {"modified untitled", with(Named(""), [](auto& s) { s.Modified = true; }), "無題 * - Vesk", "無題 *|"},
        {"recording", with(file, [](auto& s) { s.Recording = true; }), "記録中 - Vesk", "C:\\docs\\a&b.txt|"},
        {"recording modified", with(file, [](auto& s) { s.Recording = s.Modified = true; }), "記録中 * - Vesk",
         "C:\\docs\\a&b.txt *|"},
        {"macro running", with(file, [](auto& s) { s.MacroRunning = true; }), "a&b.txt (マクロ実行中) - Vesk",
         "C:\\docs\\a&b.txt|"},
        {"macro running modified", with(file, [](auto& s) { s.MacroRunning = s.Modified = true; }),
         "a&b.txt * (マクロ実行中) - Vesk", "C:\\docs\\a&b.txt *|"},
        {"collecting find results",
         with(Named(""), [](auto& s) { s.GrepCollecting = s.Modified = s.Recording = true; }), "無題 - Vesk", "無題|"},
        {"find result",
         with(Named(""), [](auto& s) {
             s.GrepResult = true;
             s.GrepFindText = U("foo");
             s.GrepFolder = U("C:\\a|b");
             s.GrepFileMask = U("*.txt");
         }),
         "\"foo\" *.txt - Vesk", "\"foo\" C:\\a¦b\\*.txt|"},
        {"find result with full path",
         with(Named(""), [](auto& s) {
             s.ShowFullPath = s.Modified = true;
             s.GrepResult = true;
             s.GrepFindText = U("foo");
             s.GrepFolder = U("C:\\src\\");
             s.GrepFileMask = U("*.c");
         }),
         "\"foo\" C:\\src\\*.c * - Vesk", "\"foo\" C:\\src\\*.c *|"},
    };
    for (const Case& c : cases) {
        TDocumentCaptions out = ComputeDocumentCaptions(c.State, CountWidth);
        EXPECT_EQ(StringToUtf8(out.WindowCaption), c.Caption) << c.Name;
        EXPECT_EQ(StringToUtf8(out.Hint), c.Hint) << c.Name;
    }
}

TEST(DocumentCaptionsTest, TabCaptionMarksAndRoomForIcons) {
    const String zwsp = u"\u200B";
    TCaptionState s = Named("C:\\docs\\a&b.txt");

    TDocumentCaptions out = ComputeDocumentCaptions(s, CountWidth);
    EXPECT_EQ(out.TabCaption, u"a&&b.txt"); // "&" shows literally
    EXPECT_EQ(out.TabModified, false);

    s.Modified = true;
    out = ComputeDocumentCaptions(s, CountWidth);
    EXPECT_EQ(out.TabCaption, u"a&&b.txt *");

    // A dot instead of " *", and the caption still changes so the tab is redrawn.
    s.DirtyIndicator = true;
    out = ComputeDocumentCaptions(s, CountWidth);
    EXPECT_EQ(out.TabCaption, u"a&&b.txt" + zwsp + u"      ");
    EXPECT_EQ(out.TabModified, true);

    // Fixed width: zero-width spaces stand for the close button and the read-only icon.
    s.Modified = false;
    s.DirtyIndicator = false;
    s.TabAdjust = 1;
    s.TabCloseButton = 2;
    s.ReadOnlyIcon = s.ReadOnly = true;
    out = ComputeDocumentCaptions(s, CountWidth);
    EXPECT_EQ(out.TabCaption, u"a&&b.txt" + zwsp + zwsp);
    EXPECT_TRUE(out.TabReadOnly);

    // Fitted tabs: six spaces for a close button on the tab, five for the read-only icon.
    s.TabAdjust = 0;
    s.TabCloseButton = 3;
    out = ComputeDocumentCaptions(s, CountWidth);
    EXPECT_EQ(out.TabCaption, u"a&&b.txt           ");
    s.TabCloseButton = 1;
    s.ReadOnly = false;
    out = ComputeDocumentCaptions(s, CountWidth);
    EXPECT_EQ(out.TabCaption, u"a&&b.txt");
    EXPECT_FALSE(out.TabReadOnly);

    // Cut to the tab width, keeping the mark.
    s = Named("C:\\docs\\averyveryverylongname.txt");
    s.Modified = true;
    s.TabAdjust = 2;
    s.TabWidth = 12;
    out = ComputeDocumentCaptions(s, CountWidth);
    EXPECT_EQ(out.TabCaption, u"aver...txt *");

    // Collecting find results: the untitled name, the tab's dirty state left alone.
    s = Named("");
    s.GrepCollecting = s.Modified = s.DirtyIndicator = true;
    out = ComputeDocumentCaptions(s, CountWidth);
    EXPECT_EQ(out.TabCaption, u"無題      ");
    EXPECT_EQ(out.TabModified, std::nullopt);

    // A result document shows the quoted find text and the mask, never shortened.
    s = Named("");
    s.GrepResult = true;
    s.GrepFindText = u"needle";
    s.GrepFolder = u"C:\\x";
    s.GrepFileMask = u"*.txt";
    s.TabAdjust = 2;
    s.TabWidth = 3;
    out = ComputeDocumentCaptions(s, CountWidth);
    EXPECT_EQ(out.TabCaption, u"\"needle\" *.txt");
}

TEST(DocumentCaptionsTest, AutoMarkerWord) {
    struct Case {
        const char* Name;
        bool OneLine, HasSelection;
        const char* Selected;
        bool RetrieveWord;
        const char* Token;
        bool AlphaNumeric;
        const char* Expected;
    };
    const Case cases[] = {
        {"selection in one line", true, true, "foo bar", false, "", false, "foo bar"},
        {"whole selected line without its break", true, true, "foo\r\n", true, "x", false, "foo"},
        {"LF break", true, true, "foo\n", false, "", false, "foo"},
        {"selection over lines", false, true, "a\nb", true, "tok", false, ""},
        {"token at the caret, trimmed", false, false, "", true, " \ttok\x01 ", false, "tok"},
        {"no token wanted", false, false, "", false, "tok", false, ""},
        {"alphanumeric word", false, false, "", true, "ab_9", true, "ab_9"},
        {"alphanumeric refuses others", true, true, "a-b", false, "", true, ""},
        {"alphanumeric refuses wide letters", true, true, "日本", false, "", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToUtf8(AutoMarkerWord(c.OneLine, c.HasSelection, U(c.Selected), c.RetrieveWord, U(c.Token),
                                              c.AlphaNumeric)),
                  c.Expected)
            << c.Name;
}

} // namespace
