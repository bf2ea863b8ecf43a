// Highlighting modes: the built-in list, lookups by name and extension, built-in and stored
// definitions (also the legacy and hostile word streams), copies, and the highlighter's mode.
#include "SettingsTestSupport.h"

#include "app/common/TextHelpers.h"
#include "app/settings/ModeItems.h"
#include "engine/language/tests/ParserTestSupport.h"

#include <filesystem>
#include <sstream>

namespace {

using ModeTest = SettingsFixture;

// Flattens a word list to "text/kind/flags " per word, so whole lists compare as one string and a
// mismatch is readable. An empty word still shows: with kind 0 and flags 0 it gives "/0/0 ".
std::string Words(const TWordList& list)
{
    std::string s;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TWord& w = *list.Items(i);
        s += StringToUtf8(w.Text()) + "/" + std::to_string(w.Kind()) + "/" + std::to_string(w.Flags()) + " ";
    }
    return s;
}

// Writes two upper-case digits per byte, high half first, so byte 0x1A gives "1A". The loop
// variable is unsigned because a negative char would index outside digits.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (unsigned char b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Gives the four bytes of a number, lowest first, as the word stream stores its counts and
// lengths: 1 becomes 01 00 00 00 and -1 becomes FF FF FF FF. The braces build the string from
// single characters, so zero bytes stay in it.
std::string Le32(int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8 & 0xFF), static_cast<char>(u >> 16 & 0xFF),
            static_cast<char>(u >> 24)};
}

// Checks a sample of rows in full, then every entry for the two rules that hold across the list:
// nothing is loaded yet, and list order agrees with ModeNameToIndex.
TEST_F(ModeTest, ListHoldsTheBuiltInsWithTheirExtensions)
{
    const TModeItems& items = DefaultModeItems();
    ASSERT_EQ(items.Count(), 32);
    const struct {
        int Index;
        const char16_t* Caption;
        const char16_t* Extensions;
        const char16_t* DefaultExt;
    } rows[] = {
        {0, u"Arduino", u"ino", u"ino"},
        {3, u"C++", u"cpp,cxx,c,h,hpp,inl,rc", u"cpp"},
        {8, u"HTML", u"htm,html,asp,aspx,shtm,shtml", u"html"},
        {14, u"Markdown", u"md,markdown,mdown,mkdn,mkd", u"md"},
        {24, u"Text", u"txt", u"txt"},
        {29, u"Windows Script", u"wsf,wsc", u"wsf"},
        {31, u"XML", u"xml,xsd,xsl,manifest,hhc,hhk,xaml,rdf", u"xml"},
    };
    for (const auto& r : rows) {
        const TMode& m = items.GetItem(r.Index)->Mode();
        EXPECT_EQ(m.Caption(), r.Caption);
        EXPECT_EQ(m.Extensions().CommaText(), r.Extensions);
        EXPECT_EQ(m.DefaultExt(), r.DefaultExt);
    }
    for (int i = 0; i < items.Count(); ++i) {
        const TMode& m = items.GetItem(i)->Mode();
        EXPECT_FALSE(m.Loaded()) << i << ": definitions are read on first use";
        EXPECT_EQ(m.WordList().Count(), 0);
        // ModeNameToIndex counts from 1 and the list from 0, so HTML at position 8 has index 9.
        // Inserting a built-in mode in one place without the other breaks this.
        EXPECT_EQ(ModeNameToIndex(m.Caption()), i + 1);
    }
    EXPECT_EQ(GetBuiltInModeDefaultExt(u"HTML"), u"html");
    EXPECT_EQ(GetBuiltInModeDefaultExt(u"c++"), u"cpp");
    // A name that is not built in has no default extension, although ModeNameToIndex maps the same
    // name to Text.
    EXPECT_EQ(GetBuiltInModeDefaultExt(u"My mode"), u"");
    // The working list has mode objects of its own, so loading or editing a mode there leaves the
    // default list as it was.
    EXPECT_NE(&ModeItems().GetItem(0)->Mode(), &items.GetItem(0)->Mode());
}

TEST_F(ModeTest, NamesAndExtensionsFindTheirModes)
{
    // Index 25 is Text, at position 24, and doubles as the answer for unknown names. The empty
    // name and "C++ " with its trailing space land there too, since names are matched whole and
    // without trimming.
    const struct {
        const char16_t* Name;
        int Index;
    } names[] = {{u"HTML", 9}, {u"html", 9}, {u"hTmL", 9}, {u"Text", 25}, {u"", 25}, {u"My mode", 25},
                 {u"x86 assembler", 31}, {u"c#", 3}, {u"C++ ", 25}};
    for (const auto& c : names)
        EXPECT_EQ(ModeNameToIndex(c.Name), c.Index) << StringToUtf8(c.Name);

    const TModeItems& items = DefaultModeItems();
    // FindByExt wants the extension with its dot, while the modes list theirs without: ".HTM"
    // finds HTML but "htm" finds nothing. A dot alone finds nothing either.
    const struct {
        const char16_t* Ext;
        const char16_t* Mode; // null: none
    } exts[] = {{u".HTM", u"HTML"}, {u".html", u"HTML"}, {u"htm", nullptr}, {u".h", u"C++"}, {u".Rb", u"Ruby"},
                {u".xyz", nullptr}, {u"", nullptr}, {u".", nullptr}};
    for (const auto& c : exts) {
        const TModeItem* found = items.FindByExt(c.Ext);
        if (!c.Mode) {
            EXPECT_EQ(found, nullptr) << StringToUtf8(c.Ext);
            continue;
        }
        ASSERT_NE(found, nullptr) << StringToUtf8(c.Ext);
        EXPECT_EQ(found->Mode().Caption(), c.Mode) << StringToUtf8(c.Ext);
    }
    EXPECT_EQ(items.Find(u"c++"), items.GetItem(3));

    // The pattern list appears twice, once for the user to read and once after the bar as the
    // filter itself. A mode without extensions falls back to *.* in both places.
    EXPECT_EQ(items.GetItem(3)->Mode().FilterString(),
              u"C++ (*.cpp;*.cxx;*.c;*.h;*.hpp;*.inl;*.rc)|*.cpp;*.cxx;*.c;*.h;*.hpp;*.inl;*.rc");
    TMode bare;
    bare.SetCaption(u"Notes");
    EXPECT_EQ(bare.FilterString(), u"Notes (*.*)|*.*");
    // The caption is upper-cased before hashing, so "Notes" and "NOTES" share one identifier.
    EXPECT_EQ(bare.IDString(), u"Modes" + GetMD5IdString(u"NOTES"));

    // An earlier mode wins an extension that two list.
    TModeItems list;
    list.Add()->Mode().Extensions().SetCommaText(u"txt");
    list.GetItem(0)->Mode().SetCaption(u"First");
    // The same extension in another case still counts as a duplicate, so the order of the list
    // decides which mode opens the file.
    list.Add()->Mode().Extensions().SetCommaText(u"TXT");
    EXPECT_EQ(list.FindByExt(u".txt"), list.GetItem(0));
}

// Follows LoadBuiltIn through its outcomes: a definition read from the library, names that need no
// library, a library that is absent, and one that is present but foreign.
TEST_F(ModeTest, BuiltInDefinitionsComeFromTheLibrary)
{
    TMode m;
    // The caption differs from the name loaded below, which shows that LoadBuiltIn takes the
    // definition alone and leaves the mode's own name in place.
    m.SetCaption(u"Mine");
    m.LoadBuiltIn(u"php");
    EXPECT_EQ(m.ScriptBegin(), u"<?");
    EXPECT_EQ(m.ScriptEnd(), u"?>");
    EXPECT_EQ(m.SpecialSyntax(), ssEmbed);
    EXPECT_EQ(m.Delimiters().LineComment2, u"#");
    EXPECT_TRUE(m.Delimiters().QuoteContinue);
    EXPECT_GT(m.WordList().Count(), 5000);
    EXPECT_EQ(m.Caption(), u"Mine");
    EXPECT_FALSE(m.Loaded()) << "LoadBuiltIn leaves Loaded alone";

    // Text and names that are not built in clear the mode without the library (pointed at an empty
    // folder, it would complain if it were loaded).
    for (const char16_t* name : {u"Text", u"My mode"}) {
        SetConfigLibraryFolder(String());
        // Fills the mode with PHP's words and delimiters first; without this the empty values
        // checked below would prove nothing about clearing.
        m.LoadBuiltIn(u"php");
        SetConfigLibraryFolder(Folder.Name());
        m.LoadBuiltIn(name);
        EXPECT_EQ(m.WordList().Count(), 0);
        EXPECT_EQ(m.Delimiters().CommentBegin1, u"");
        EXPECT_EQ(m.ScriptBegin(), u"");
        EXPECT_EQ(m.SpecialSyntax(), ssNone);
    }
    // Still empty after both names, so neither of them tried to load the library from the empty
    // folder.
    EXPECT_TRUE(Problems.empty());
    // Without the library a built-in name leaves the mode empty, and the user is told once.
    m.LoadBuiltIn(u"C++");
    // A second failed load adds no second message: two built-in names fail here, yet Problems
    // holds one entry.
    m.LoadBuiltIn(u"Java");
    EXPECT_EQ(m.WordList().Count(), 0);
    EXPECT_EQ(m.Delimiters().LineComment1, u"");
    EXPECT_EQ(Problems.size(), 1u);
    // A foreign library under the right name binds nothing and is never called.
    ResetConfigLibraryProblemReported();
    std::filesystem::copy_file(std::filesystem::path(ProgramFolder()) / ForeignLibrary(),
                               Folder.Path() / std::filesystem::path(ConfigLibraryFileName));
    // The report flag was reset above, so this failure is told again and the running total in
    // Problems goes from 1 to 2.
    m.LoadBuiltIn(u"C++");
    EXPECT_EQ(m.WordList().Count(), 0);
    EXPECT_EQ(Problems.size(), 2u);
}

// Covers LoadFromIni when the settings file has no section for the mode. The caption then selects
// the built-in definition, and Loaded is set just as after a read from the file.
TEST_F(ModeTest, LoadFromIniFallsBackToTheBuiltInDefinition)
{
    WriteIni("[Mode\\Empty]\n[Other]\nx=1\n");
    TMode php;
    php.SetCaption(u"pHp"); // a user mode named PHP in any case
    php.LoadFromIni();
    EXPECT_TRUE(php.Loaded());
    EXPECT_EQ(php.ScriptBegin(), u"<?");
    // A section without keys does not exist: HTML's built-in definition is read.
    TMode html;
    html.SetCaption(u"HTML");
    html.LoadFromIni();
    EXPECT_EQ(html.SpecialSyntax(), ssHTML);
    // Without a settings path nothing happens, and Loaded stays as it was.
    SetSettingsFilePath(String());
    TMode none;
    none.SetCaption(u"C++");
    none.LoadFromIni();
    // Loaded staying false means the mode still counts as unread, so a later load can fill it once
    // a settings path exists.
    EXPECT_FALSE(none.Loaded());
    EXPECT_EQ(none.WordList().Count(), 0);
}

// Sends one mode through SaveToIni and LoadFromIni and checks the file in between, so that a fault
// common to writing and reading cannot cancel itself out.
TEST_F(ModeTest, SavedModeReadsBackIntoANewObject)
{
    TMode saved;
    saved.SetCaption(u"Mine");
    saved.LoadBuiltIn(u"Markdown");
    // Text outside ASCII and, on the next line, an empty word are the cases a word stream could
    // lose. Both are part of the 19 words expected after loading.
    saved.WordList().Add(std::make_unique<TWord>(u"日本語", 7, WordFlag::WholeWord | WordFlag::RightAll));
    saved.WordList().Add(std::make_unique<TWord>(u"", 1, 0));
    saved.Delimiters().EscapeCharacter = u"\\";
    saved.Delimiters().QuoteSingle = true;
    saved.SetScriptBegin(u"<%");
    saved.SetSpecialSyntax(ssEmbed);
    saved.Extensions().SetCommaText(u"mine,my");
    saved.SetDefaultExt(u"my");
    saved.SaveToIni();
    ASSERT_FALSE(IniWriteFailed);

    const TMemIniFile ini(IniPath);
    TStringList keys;
    ini.ReadSection(u"Mode\\Mine", keys);
    // Pins the key names and their order in the section. Renaming a key here would make sections
    // already saved by users unreadable.
    EXPECT_EQ(keys.CommaText(), u"Word,TagBegin,TagEnd,CommentBegin1,CommentEnd1,LineComment1,CommentBegin2,"
                                u"CommentEnd2,LineComment2,QuoteSingle,QuoteDouble,QuoteContinue,EscapeCharacter,"
                                u"ScriptBegin,ScriptEnd,SpecialSyntax,Extensions,DefaultExt");
    EXPECT_EQ(ini.ReadString(u"Mode\\Mine", u"Extensions", String()), u"mine,my");
    std::ostringstream stream;
    saved.WordList().SaveToStream(stream, false);
    // The Word key holds the whole word stream as one hexadecimal string, compared here with a
    // stream written directly from the list.
    EXPECT_EQ(StringToUtf8(ini.ReadString(u"Mode\\Mine", u"Word", String())), Hex(stream.str()))
        << "upper-case hexadecimal of the word stream";

    TMode loaded;
    loaded.SetCaption(u"Mine");
    loaded.LoadFromIni();
    // Compares text, kind, flags and order of every word in one step, through the string form.
    EXPECT_EQ(Words(loaded.WordList()), Words(saved.WordList()));
    EXPECT_EQ(loaded.WordList().Count(), 19);
    EXPECT_EQ(loaded.Delimiters().CommentBegin1, u"```");
    EXPECT_EQ(loaded.Delimiters().CommentEnd2, u"-->");
    EXPECT_EQ(loaded.Delimiters().EscapeCharacter, u"\\");
    EXPECT_TRUE(loaded.Delimiters().QuoteSingle);
    EXPECT_FALSE(loaded.Delimiters().QuoteDouble);
    EXPECT_EQ(loaded.ScriptBegin(), u"<%");
    EXPECT_EQ(loaded.SpecialSyntax(), ssEmbed);
    // The extensions are in the file, as checked above, but LoadFromIni leaves them and DefaultExt
    // untouched, so the new object keeps its empty ones.
    EXPECT_EQ(loaded.Extensions().Count(), 0) << "extensions are read from the mode list, not from here";
    EXPECT_EQ(loaded.DefaultExt(), u"");
    EXPECT_TRUE(loaded.Loaded());

    // Erasing the section brings the built-in definition back for a new object.
    saved.SetCaption(u"HTML");
    saved.SaveToIni();
    // The section just saved under HTML says ssEmbed. Reading ssHTML below therefore shows that
    // the section is gone and the built-in definition was used.
    saved.EraseFromIni();
    TMode html;
    html.SetCaption(u"HTML");
    html.LoadFromIni();
    EXPECT_EQ(html.Delimiters().TagBegin, u"<");
    EXPECT_EQ(html.SpecialSyntax(), ssHTML);
    // After a failed write nothing more is written.
    IniWriteFailed = true;
    const std::string before = IniText();
    saved.SaveToIni();
    html.EraseFromIni();
    EXPECT_EQ(IniText(), before);
}

TEST_F(ModeTest, LegacyAndEmptyWordKeys)
{
    // The older form splits the hexadecimal text over Word0, Word1 and so on, with Count giving
    // the number of lines. Joined, 0100 and 0000 form the bytes 01 00 00 00, a word count of 1
    // with no word data behind it.
    WriteIni("[Mode\\Legacy]\nCount=2\nWord0=0100\nWord1=0000\nSpecialSyntax=258\n"
             "[Mode\\Odd]\nCount=1\nWord0=010000000100000061000000000\n"
             "[Mode\\EmptyWord]\nWord=\nTagBegin=<\n"
             "[Mode\\NoCount]\nTagBegin=<\n");
    TMode legacy;
    legacy.SetCaption(u"Legacy");
    legacy.LoadFromIni();
    ASSERT_EQ(legacy.WordList().Count(), 1) << "bytes 01 00 00 00: one word read past the end";
    EXPECT_EQ(Words(legacy.WordList()), "/0/0 ");
    // 258 is 0x0102, so its low byte is 2.
    EXPECT_EQ(legacy.SpecialSyntax(), 2) << "the integer is kept as its low byte";

    // The last digit of an odd line makes a byte of its own: one word "a", Kind 0, Flags 0.
    TMode odd;
    odd.SetCaption(u"Odd");
    odd.LoadFromIni();
    // The 27 digits make 14 bytes: count 1, length 1, the letter 61, four bytes of kind, and the
    // final single digit as the flags byte.
    EXPECT_EQ(Words(odd.WordList()), "a/0/0 ");

    for (const char16_t* caption : {u"EmptyWord", u"NoCount"}) {
        TMode m;
        m.SetCaption(caption);
        // With an empty Word key, or neither Word nor Count, the words already in the object stay,
        // while the other keys of the section are still read.
        m.WordList().Add(std::make_unique<TWord>(u"kept", 1, 1));
        m.LoadFromIni();
        EXPECT_EQ(Words(m.WordList()), "kept/1/1 ") << StringToUtf8(caption);
        EXPECT_EQ(m.Delimiters().TagBegin, u"<");
    }

    TStringList lines;
    lines.SetText(u"0aFf\n1\nzz\n$1");
    // Each line is converted by itself: 0aFf gives 0A FF and the lone 1 gives 01. The lines zz and
    // $1 are not hexadecimal and give 00 each, keeping their place in the stream.
    EXPECT_EQ(Hex(HexToStream(lines)), "0AFF010000");
}

// A word stream from a file anyone could edit: counts the bytes cannot hold give an empty list,
// and a huge legacy Count does not make that many lookups.
TEST_F(ModeTest, HostileWordStreamsGiveAnEmptyList)
{
    // One complete word in ten bytes: length 1, the letter x, four bytes of kind and one byte of
    // flags.
    const std::string word = Le32(1) + "x" + Le32(0) + std::string(1, '\0');
    // A count far beyond the bytes drops the list, as 100 does with ten bytes behind it. A
    // slightly short stream is read on with empty values, so count 2 with one word gives x and an
    // empty word. A length past the end gives an empty word too.
    const struct {
        const char* Name;
        std::string Stream;
        const char* Words;
    } cases[] = {
        {"huge count", Le32(0x7FFFFFFF) + word, ""},
        {"negative count", Le32(-1) + word, ""},
        {"count past the bytes", Le32(100) + word, ""},
        {"huge length", Le32(1) + Le32(0x7FFFFFF0) + "abc", "/0/0 "},
        {"cut short", Le32(2) + word, "x/0/0 /0/0 "},
        {"well formed", Le32(1) + word, "x/0/0 "},
    };
    for (const auto& c : cases) {
        WriteIni(("[Mode\\M]\nWord=" + Hex(c.Stream) + "\n").c_str());
        TMode m;
        m.SetCaption(u"M");
        // The old word must disappear in every case: a rejected stream leaves an empty list, not
        // the previous one.
        m.WordList().Add(std::make_unique<TWord>(u"old", 0, 0));
        m.LoadFromIni();
        EXPECT_EQ(Words(m.WordList()), c.Words) << c.Name;
    }
    WriteIni("[Mode\\M]\nCount=2147483647\nWord0=01000000\n");
    TMode m;
    m.SetCaption(u"M");
    m.LoadFromIni();
    // Word0 holds the bytes 01 00 00 00, so one empty word is read, whatever Count claims.
    EXPECT_EQ(Words(m.WordList()), "/0/0 ");
}

// Contrasts the two copies. Assign makes the target a full duplicate, while AssignTo passes on the
// definition and Loaded but keeps the target's caption, extensions and default extension.
TEST_F(ModeTest, AssignCopiesAndAssignToKeepsTheTargetsListEntry)
{
    TMode a;
    a.SetCaption(u"A");
    a.LoadBuiltIn(u"JSON");
    a.Extensions().SetCommaText(u"a1,a2");
    a.SetDefaultExt(u"a1");
    // Set by hand because LoadBuiltIn does not change it; otherwise the Loaded checks on both
    // copies would fail.
    a.SetLoaded(true);

    TMode b;
    b.Assign(a);
    EXPECT_EQ(b.Caption(), u"A");
    EXPECT_EQ(Words(b.WordList()), Words(a.WordList()));
    // Separate word objects let either mode change or drop its list without touching the other.
    EXPECT_NE(b.WordList().Items(0), a.WordList().Items(0)) << "words are copied, not shared";
    EXPECT_EQ(b.Extensions().CommaText(), u"a1,a2");
    EXPECT_TRUE(b.Loaded());

    TMode c;
    c.SetCaption(u"C");
    c.Extensions().SetCommaText(u"c");
    c.SetDefaultExt(u"c");
    a.AssignTo(c);
    EXPECT_EQ(c.Caption(), u"C");
    EXPECT_EQ(c.Extensions().CommaText(), u"c");
    EXPECT_EQ(c.DefaultExt(), u"c");
    EXPECT_EQ(Words(c.WordList()), Words(a.WordList()));
    EXPECT_EQ(c.Delimiters().EscapeCharacter, u"\\");
    EXPECT_TRUE(c.Loaded());

    TModeItems items;
    items.Add()->Mode().Assign(a);
    TModeItems copy;
    copy.Assign(items);
    EXPECT_EQ(copy.GetItem(0)->Mode().Caption(), u"A");
    EXPECT_EQ(copy.GetItem(0)->DisplayName(), u"A");
    auto e = copy.GetEnumerator();
    // The enumerator starts before the first item, so MoveNext has to succeed once before
    // GetCurrent may be called.
    EXPECT_TRUE(e->MoveNext());
    EXPECT_EQ(e->GetCurrent(), copy.GetItem(0));
    EXPECT_FALSE(e->MoveNext());
}

// Runs text through a mode's real parser and returns one class letter per character, so a test can
// lay the expected colours under the source text.
struct HighlightTest : SettingsFixture {
    // Declared before Store, which takes its address: members are built in this order and
    // destroyed in reverse, so the measurer outlives the store.
    EightPixelMeasurer Measurer;
    TNotePadStrings Store{&Measurer};
    TWordDictionary Markers;

    std::string Classes(const TNotePadMode& mode, const char* text)
    {
        Store.FLineBreak = false;
        // A wide wrap column and no line breaks keep the short test text in item 0, the one item
        // whose classes are read.
        Store.SetWrapColumn(8000);
        Store.SetText(U(text));
        auto parser = mode.CreateParser(Store, Markers);
        // The order matters: line states come first, since parsing a line depends on them, then
        // ParseLine splits the line into classes, and MatchKeywords recolours the words it finds
        // among them.
        parser->UpdateStates(0, Store.GetCount() - 1);
        parser->ParseLine(0);
        parser->MatchKeywords(0);
        std::string s;
        for (int32_t i = 0; i < Store.GetItem(0)->Length; ++i)
            s += ClassLetter(TokenBuffer[i]);
        return s;
    }
};

TEST_F(HighlightTest, CppModeHighlightsKeywordsWithTheRealParser)
{
    TModeItem* cpp = ModeItems().Find(u"C++");
    ASSERT_NE(cpp, nullptr);
    // Built-in modes start without words, so the definition has to be loaded before AssignTo hands
    // it to the editor's mode.
    cpp->Mode().LoadFromIni();
    TNotePadMode mode;
    cpp->Mode().AssignTo(mode);
    // Unlike a copy to another TMode, assigning to a TNotePadMode also passes on the name, the
    // default extension and the list of extensions.
    EXPECT_EQ(mode.Name(), u"C++");
    EXPECT_EQ(mode.DefaultExt(), u"cpp");
    EXPECT_EQ(mode.Extensions().size(), 7u);
    // The keyword int gives 111, while the word while after // stays L, because keywords are not
    // matched inside a comment.
    EXPECT_EQ(Classes(mode, "int x = 0; // while"), "111 a s ns LLLLLLLL");
    EXPECT_EQ(Classes(mode, "#include \"a\""), "444444444QQQ") << "the # entry colours the rest of the line";
    EXPECT_EQ(Classes(mode, "/* if */ return"), "//CCCCCC 111111");
    EXPECT_EQ(Classes(mode, "While whilex"), "aaaaa aaaaaa") << "whole words, matching case";
}

// Checks how words are sorted into a mode's dictionaries and that the embedded-language
// dictionaries are common to every TNotePadMode. The steps build on each other, so their order has
// to stay.
TEST_F(HighlightTest, EmbeddingModesRefillTheSharedDictionaries)
{
    TMode words;
    words.WordList().Add(std::make_unique<TWord>(u"", 0, WordFlag::WholeWord));
    words.WordList().Add(std::make_unique<TWord>(u"a+b", 0, WordFlag::RegEx));
    words.WordList().Add(std::make_unique<TWord>(u"span", 1, WordFlag::WholeWord));
    TNotePadMode mode;
    words.AssignTo(mode);
    EXPECT_EQ(mode.Words().RegexWords().Count(), 1) << "a regular expression goes to its own list";
    // Word lists are found by the upper-case first letter, so span is under S.
    ASSERT_NE(mode.Words().FindList(u'S'), nullptr);
    EXPECT_EQ(mode.Words().FindList(u'S')->Count(), 1);
    EXPECT_EQ(mode.Words().Count(), 1) << "an empty word is not added";

    // Fill the HTML dictionary from the HTML mode once.
    ModeItems().Find(u"HTML")->Mode().LoadFromIni();
    TNotePadMode html;
    ModeItems().Find(u"HTML")->Mode().AssignTo(html);
    ASSERT_NE(html.CSSWords().FindList(u'C'), nullptr) << "CSS properties for style elements";
    // Has to be checked before PHP is assigned below, which fills the HTML block for every mode,
    // this one included.
    EXPECT_EQ(html.HTMLWords().FindList(u'D'), nullptr) << "an HTML-like mode does not fill the HTML block";

    // PHP embeds in HTML: its assignment fills all four, and every mode sees them.
    TNotePadMode php;
    ModeItems().Find(u"PHP")->Mode().LoadFromIni();
    ModeItems().Find(u"PHP")->Mode().AssignTo(php);
    // This mode was assigned before PHP and not touched since, so finding HTML words through it
    // shows that the dictionary is shared.
    ASSERT_NE(mode.HTMLWords().FindList(u'D'), nullptr);
    EXPECT_EQ(php.HTMLConfig().TagBegin, u"<");
    EXPECT_EQ(php.JavaScriptConfig().LineComment1, u"//");

    // With HTML gone from the list the HTML block keeps what it had.
    TModeItems saved;
    // ModeItems is the program-wide list, so it is copied before HTML is deleted and put back at
    // the end; later tests rely on its 32 modes.
    saved.Assign(ModeItems());
    ModeItems().Delete(ModeItems().Find(u"HTML")->Index());
    TNotePadMode again;
    ModeItems().Find(u"PHP")->Mode().AssignTo(again);
    // The HTML mode can no longer supply words, so these come from the earlier PHP assignment.
    EXPECT_NE(again.HTMLWords().FindList(u'D'), nullptr);
    ModeItems().Assign(saved);
    EXPECT_EQ(ModeItems().Count(), 32);
}

} // namespace
