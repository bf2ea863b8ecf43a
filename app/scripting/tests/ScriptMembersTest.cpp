// The member numbering: every name on every object against the published list of numbers and owners,
// in any ASCII case, and unknown on the objects that do not have it.
#include "app/scripting/ScriptMembers.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

namespace {

// The numbering as scripts and recorded macros rely on it (W window, E editor, Es editors, D document,
// Ds documents, S selection, O output bar, C clipboard data, P popup menu, Sh shell, F fuzzy options).
const char PublishedNumbers[] =
    "1 ACTIVATE (D); 2 ACTIVEDOCUMENT (E); 3 ADD (P); 4 ADDPOINT (S); 5 ADDPOPUP (P); 6 ADDPOS (S); 7 "
    "ADDUNDO (W); 8 ALERT (W); 9 BEGINUNDOGROUP (W); 10 CHANGECASE (S); 11 CHANGEWIDTH (S); 12 CHARLEFT "
    "(S); 13 CHARRIGHT (S); 14 CLEAR (O, S); 15 CLEARBOOKMARK (S); 16 CLEARDATA (C); 17 CLIPBOARDDATA "
    "(W); 18 CLOSE (D, W); 19 CLOSEALL (E); 20 COLLAPSE (S); 21 CONFIRM (W); 22 COPY (S); 23 "
    "COPYFULLNAME (D); 24 COPYLINK (S); 25 COPYPATH (D); 26 COUNT (Ds, Es, S); 27 CREATEFOLDER (Sh); 28 "
    "CREATEPOPUPMENU (W); 29 CUT (S); 30 DELETE (S); 31 DELETEFILE (Sh); 32 DELETEFOLDER (Sh); 33 "
    "DELETELEFT (S); 34 DESTRUCTIVEINSERT (S); 35 DOCUMENT (W); 36 DOCUMENTS (E); 37 DUPLICATELINE (S); "
    "38 EDITOR (W); 39 EDITORS (W); 40 ENABLETAB (E); 41 ENCODING (D); 42 ENDOFDOCUMENT (S); 43 "
    "ENDOFLINE (S); 44 ENDUNDOGROUP (W); 45 EXECUTECOMMANDBYID (E); 46 FILEEXISTS (Sh); 47 FIND (S); 48 "
    "FINDINFILES (E); 49 FINDREPEAT (S); 50 FLAGS (F); 51 FOLDEREXISTS (Sh); 52 FORMAT (S); 53 FULLNAME "
    "(D, E); 54 FUZZYOPTIONS (E); 55 GETACTIVEPOINTX (S); 56 GETACTIVEPOINTY (S); 57 GETACTIVEPOS (S); "
    "58 GETANCHORPOINTX (S); 59 GETANCHORPOINTY (S); 60 GETANCHORPOS (S); 61 GETBOTTOMPOINTX (S); 62 "
    "GETBOTTOMPOINTY (S); 63 GETDATA (C); 64 GETFILEATTRIBUTES (Sh); 65 GETLINE (D); 66 GETLINES (D); 67 "
    "GETTEXT (P); 68 GETTOPPOINTX (S); 69 GETTOPPOINTY (S); 70 GOTOBRACKET (S); 71 HIGHLIGHTFIND (D); 72 "
    "INDENT (S); 73 INDENTSIZE (D); 74 INDENTSTYLE (D); 75 INSERTDATE (S); 76 INSERTFINALNEWLINE (D); 77 "
    "INSERTFROMFILE (S); 78 ISEMPTY (S); 79 ITEM (Ds, Es); 80 LINEDOWN (S); 81 LINEENDING (D); 82 "
    "LINEOPEN (S); 83 LINEUP (S); 84 MAXEDITDISTANCE (F); 85 MAXLINELENGTH (D); 86 MODE (D, S); 87 NAME "
    "(D); 88 NEWFILE (E); 89 NEWLINE (S); 90 NEXTBOOKMARK (S); 91 OPENFILE (E); 92 OPENLINK (S); 93 "
    "OUTPUTBAR (W); 94 OVERWRITEMODE (S); 95 PAGEDOWN (S); 96 PAGEUP (S); 97 PASTE (S); 98 PATH (D); 99 "
    "PERCENT (F); 100 PREVIOUSBOOKMARK (S); 101 PRINT (W); 102 PROMPT (W); 103 QUERYSTATUSBYID (E); 104 "
    "QUIT (W); 105 READONLY (D); 106 READSETTINGINTEGER (E); 107 READSETTINGS (E); 108 READSETTINGSTRING "
    "(E); 109 REDO (D); 110 REDRAW (W); 111 REPLACE (S); 112 REPLACEINFILES (E); 113 RUN (Sh); 114 SAVE "
    "(D); 115 SAVEALL (E); 116 SAVECLOSEALL (E); 117 SAVED (D); 118 SCRIPTFULLNAME (W); 119 SCRIPTNAME "
    "(W); 120 SCROLLX (D, W); 121 SCROLLY (D, W); 122 SELECTALL (S); 123 SELECTION (D); 124 SELECTLINE "
    "(S); 125 SELECTWORD (S); 126 SETACTIVEPOINT (S); 127 SETACTIVEPOS (S); 128 SETANCHORPOINT (S); 129 "
    "SETANCHORPOS (S); 130 SETBOOKMARK (S); 131 SETDATA (C); 132 SETFILEATTRIBUTES (Sh); 133 SETFOCUS "
    "(O); 134 SHELL (W); 135 SLEEP (W); 136 STARTOFDOCUMENT (S); 137 STARTOFLINE (S); 138 STATUS (W); "
    "139 TABIFY (S); 140 TAG (D, E, W); 141 TEXT (D, S); 142 TEXTLENGTH (D, S); 143 TOGGLECHARACTERCODE "
    "(S); 144 TRACK (P); 145 TRIMTRAILINGWHITESPACE (D); 146 UNDO (D); 147 UNINDENT (S); 148 UNTABIFY "
    "(S); 149 VERSION (E); 150 VERTICAL (D); 151 VISIBLE (O); 152 WORDLEFT (S); 153 WORDRIGHT (S); 154 "
    "WRITE (D, O); 155 WRITELN (D, O); 156 WRITESETTINGINTEGER (E); 157 WRITESETTINGS (E); 158 "
    "WRITESETTINGSTRING (E); 159 GETKEYSTATE (Sh); 160 GETENV (Sh); 161 KEEPRUNNING (Sh); 162 "
    "KEEPSCROLLPOS (D); 163 EXECUTEMACRO (E)."
;

// The keys are the owner abbreviations used in PublishedNumbers, and each value doubles as a bit
// position in an owner mask. Lookups go through at(), so an abbreviation missing here throws and
// fails the test instead of quietly dropping an owner.
const std::map<std::string, TScriptObjectKind> Letters = {
    {"W", TScriptObjectKind::Window},           {"E", TScriptObjectKind::Editor},
    {"Es", TScriptObjectKind::Editors},         {"D", TScriptObjectKind::Document},
    {"Ds", TScriptObjectKind::Documents},       {"S", TScriptObjectKind::Selection},
    {"O", TScriptObjectKind::OutputBar},        {"C", TScriptObjectKind::ClipboardData},
    {"P", TScriptObjectKind::PopupMenu},        {"Sh", TScriptObjectKind::Shell},
    {"F", TScriptObjectKind::FuzzyOptions},
};

// One parsed entry of the published list. Owners has one bit per object kind, at the position
// given by the enumerator's value, so those values must stay below 16. "18 CLOSE (D, W)" becomes
// number 18 with the Document and Window bits set.
struct TPublished {
    int Number;
    String Name;
    uint16_t Owners;
};

// Parses PublishedNumbers into a list in the order of the text. It reports no malformed entry,
// because text the pattern does not match is passed over; callers have to check the size of the
// result.
std::vector<TPublished> Published()
{
    std::vector<TPublished> list;
    const std::string text = PublishedNumbers;
    // The groups are number, name and the owner list without its parentheses. Adjacent literals
    // are joined before this runs, so an entry split over two source lines still matches. The
    // semicolons between entries and the final full stop belong to no match.
    const std::regex entry(R"((\d+) (\w+) \(([^)]*)\))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it) {
        uint16_t owners = 0;
        const std::string letters = (*it)[3].str();
        // Walks the owners separated by a comma and a space. For "D, E, W" the tokens start at 0,
        // 3 and 6; the last one finds no separator, so its end becomes 7 and the next start, 9,
        // ends the loop.
        for (size_t start = 0; start < letters.size();) {
            size_t end = letters.find(", ", start);
            if (end == std::string::npos)
                end = letters.size();
            // The whole token is looked up, not its first letter, which keeps "Es" apart from "E"
            // and "Sh" from "S".
            owners |= static_cast<uint16_t>(1u << static_cast<unsigned>(Letters.at(letters.substr(start, end - start))));
            start = end + 2;
        }
        list.push_back({std::stoi((*it)[1].str()), Utf8ToString((*it)[2].str()), owners});
    }
    return list;
}

// Folds only A to Z, by adding the ASCII distance of 32 ('A' is 65, 'a' is 97), and leaves every
// other character as it is. It works on a copy, so the caller's name keeps its spelling.
String Lower(const String& s)
{
    String r = s;
    for (char16_t& c : r)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return r;
}

} // namespace

TEST(ScriptMembersTest, EveryNameResolvesToItsNumberOnItsOwnersOnly)
{
    const std::vector<TPublished> published = Published();
    // The parser skips what it cannot match, so a damaged entry would otherwise just go untested.
    // The second size check catches a name that the program has and the published list lacks. Both
    // are assertions, so the loop does not run on an incomplete list.
    ASSERT_EQ(published.size(), 163u);
    ASSERT_EQ(ScriptMemberNames().size(), 163u);
    for (const TPublished& p : published) {
        // Covers the opposite direction, from number to name. The program's own spelling is then
        // used as the third variant below.
        const String mixed = ScriptMemberName(p.Number);
        EXPECT_EQ(AsciiUpper(mixed), p.Name) << "number " << p.Number;
        // Takes FuzzyOptions as the last enumerator. A kind added after it is not visited until
        // this bound moves.
        for (unsigned kind = 0; kind <= static_cast<unsigned>(TScriptObjectKind::FuzzyOptions); ++kind) {
            const auto k = static_cast<TScriptObjectKind>(kind);
            // Zero means that the object does not know the name. CLEAR (O, S) must give 14 on the
            // output bar and on the selection, and 0 on every other kind.
            const int32_t expected = (p.Owners & (1u << kind)) ? p.Number : 0;
            for (const String& spelling : {p.Name, Lower(p.Name), mixed})
                EXPECT_EQ(ScriptMemberNumber(k, spelling), expected)
                    << StringToUtf8(spelling) << " on object " << kind;
        }
        // The overload without an object kind finds the number whoever owns the name.
        EXPECT_EQ(ScriptMemberNumber(Lower(p.Name)), p.Number);
    }
}

// Compares hand-written totals with the program's table, independently of the parsed list. A name
// with several owners counts once for each of them, so the totals add up to 178 for 163 names.
TEST(ScriptMembersTest, EachObjectHasItsNumberOfMembers)
{
    const std::map<TScriptObjectKind, int> counts = {
        {TScriptObjectKind::Window, 24},   {TScriptObjectKind::Selection, 68},    {TScriptObjectKind::Document, 33},
        {TScriptObjectKind::Documents, 2}, {TScriptObjectKind::Editor, 23},       {TScriptObjectKind::Editors, 2},
        {TScriptObjectKind::OutputBar, 5}, {TScriptObjectKind::ClipboardData, 3}, {TScriptObjectKind::PopupMenu, 4},
        {TScriptObjectKind::Shell, 11},    {TScriptObjectKind::FuzzyOptions, 3},
    };
    for (const auto& [kind, count] : counts) {
        int found = 0;
        // Shifts the bit of this kind down to the lowest place, so each name adds 1 if the object
        // owns it and 0 if not.
        for (const TScriptMemberName& m : ScriptMemberNames())
            found += (m.Owners >> static_cast<unsigned>(kind)) & 1;
        EXPECT_EQ(found, count) << "object " << static_cast<int>(kind);
    }
}

TEST(ScriptMembersTest, OnlyAsciiLettersFold)
{
    EXPECT_EQ(ScriptMemberNumber(TScriptObjectKind::Selection, u"cUt"), 29);
    // The same name in another case is known to the selection but not to the window, which shows
    // that folding does not bypass the owner check.
    EXPECT_EQ(ScriptMemberNumber(TScriptObjectKind::Window, u"cut"), 0);
    // A full-width letter is another character, not a capital.
    EXPECT_EQ(ScriptMemberNumber(TScriptObjectKind::Selection, u"Ｃut"), 0);
    // Near misses: a prefix, a longer name, an empty one.
    EXPECT_EQ(ScriptMemberNumber(TScriptObjectKind::Selection, u"Cu"), 0);
    // The whole name has to match, so one extra letter is enough to make it unknown.
    EXPECT_EQ(ScriptMemberNumber(TScriptObjectKind::Selection, u"Cuts"), 0);
    EXPECT_EQ(ScriptMemberNumber(TScriptObjectKind::Selection, u""), 0);
    // The first letter stays small because it is not ASCII, while the letters after it are raised
    // and the hyphen is untouched.
    EXPECT_EQ(AsciiUpper(u"ümlaut-x"), u"üMLAUT-X");
}
