// The editor object's file members from real macros in a real window: find and replace in files over a
// small folder (the call returns with the search done; unsaved text is never replaced by results),
// opening files with and without the new-window flag and the save question, reading the settings, and
// the version.
#include "ObjectRunFixture.h"

#include "app/common/FileHelpers.h"
#include "app/document/EditorForm.h"
#include "app/shell/MainInterface.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "engine/language/tests/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#undef FindText
#undef ReplaceText

namespace {


// Binary mode keeps the CR LF pairs as they are on disk, so callers compare against literals with
// "\r\n". A file that can't be opened gives an empty string, which shows up as a failed comparison
// rather than an exception.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A JScript string literal for a path.
String Literal(const String& text)
{
    // Backslashes and quotes get a backslash in front, so C:\temp\a.txt becomes "C:\\temp\\a.txt"
    // in the script. Without that JScript would read the \t of the path as a tab and the macro
    // would look for another file.
    String out = u"\"";
    for (char16_t c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    return out + u"\"";
}

// The main form's part the editor object calls: new documents open in the test's windows, the rest is
// recorded.
class RecordingMain final : public IMain {
public:
    explicit RecordingMain(TEditorWindows& windows) : FWindows(windows) {}
    void ReadSettings(uint8_t group, const String& importPath) override { Reads.emplace_back(group, importPath); }
    void WriteSettings(uint8_t) override {}
    // Records what was asked and opens nothing, so a test can tell a file handed to the
    // command-line route from one opened through OpenFile below. The null result means no document
    // came of it.
    TEditorForm* ProcessCommandLineArg(TChildForm*, const String& token, TFileEncoding encoding, int, int) override
    {
        Arguments.emplace_back(token, encoding);
        return nullptr;
    }
    void AddRecentFont(const String&, int) override {}
    void AddRecentFile(const String&) override {}
    void AddRecentClosedFile(const String&) override {}
    // Passes all arguments on to the windows of the fixture, so a file opened from a macro becomes
    // a real document there and the macro can read its text afterwards.
    TEditorForm* OpenFile(TChildForm* window, const String& fileName, TFileEncoding encoding, int line, int column,
                          bool readOnly, const String& macroText, TDateTime fileDate, const String& textFile,
                          const String& undoFile, bool activate) override
    {
        return FWindows.Open(window, fileName, encoding, line, column, readOnly, macroText, fileDate, textFile,
                             undoFile, activate);
    }
    TChildForm* GetFocusedChildForm() override { return nullptr; }
    TChildForm* GetCurrentChildForm() override { return nullptr; }
    TEditorForm* GetFocusedEditor() override { return nullptr; }
    TEditorForm* GetCurrentEditor() override { return nullptr; }
    void ReplaceRegExEngine() override {}
    bool ExecuteColorDialog(uint32_t&, TWinControl*) override { return false; }

    std::vector<std::pair<uint8_t, String>> Reads;
    std::vector<std::pair<String, TFileEncoding>> Arguments;

private:
    TEditorWindows& FWindows;
};

// Adds to the object fixture a main form that records, a temporary folder and a second list of
// messages. FormBoxes holds what the document code showed through its own hook; Boxes, from the
// base fixture, is where the save question of OpenFile is found.
class EditorObjectTest : public ObjectRunFixture {
protected:
    void SetUp() override
    {
        ObjectRunFixture::SetUp();
        Main = std::make_unique<RecordingMain>(*Windows);
        // The base SetUp must run first, because the recording main keeps a reference to its
        // Windows. ShellMain is a plain pointer to the object Main owns, so it has to be cleared
        // before Main is.
        ShellMain = Main.get();
        // The replaced box answers No at once and notes the text, so no case waits on a modal
        // window. Cases that expect no question check that FormBoxes stayed empty.
        DocumentUi().MessageBox = [this](const String& text, unsigned) {
            FormBoxes.push_back(text);
            return IDNO;
        };
        State.Settings.MaxThreads = 2;
    }
    void TearDown() override
    {
        // The handler captures this fixture and must not outlive it. ShellMain goes null before
        // the base tears down, and the object itself is released last, so the global never points
        // at a destroyed main form.
        DocumentUi().MessageBox = nullptr;
        ShellMain = nullptr;
        ObjectRunFixture::TearDown();
        Main.reset();
    }
    // The folder every in-files case searches.
    void MakeFiles()
    {
        Files.Write("a.txt", "a cat\r\nno\r\ncat cat\r\n");
        Files.Write("sub/b.txt", "dog\r\ncat\r\n");
        Files.Write("c.log", "cat\r\n");
    }
    // The folder to search travels inside the mask argument, so the mask is joined to the full
    // test path before it is quoted and escaped for the script.
    String Mask(const char* mask) const { return Literal(PathText(Files.Path() / mask)); }

    TestFolder Files;
    std::unique_ptr<RecordingMain> Main;
    std::vector<String> FormBoxes;
};

} // namespace

TEST_F(EditorObjectTest, FindInFilesReturnsWithTheResultsInTheDocument)
{
    MakeFiles();
    const String a = PathText(Files.Path() / "a.txt"), b = PathText(Files.Path() / "sub" / "b.txt");
    struct Case {
        const char16_t* Flags;
        String Expected;
    };
    const Case cases[] = {
        {u"veFindRecursive", a + u"(1): a cat\n" + a + u"(3): cat cat\n" + b + u"(2): cat\n"},
        {u"0", a + u"(1): a cat\n" + a + u"(3): cat cat\n"},
        // Positions only: whole words leave out no line here.
        {u"veFindRecursive | veFindReplaceOnlyWord | veFindFileNamesOnly", a + u"(1): \n" + a + u"(3): \n" + b + u"(2): \n"},
    };
    for (const Case& c : cases) {
        // The script reads the document right after the call: the search has ended by then.
        const TMacroRunResult result = Run(u"editor.FindInFiles(\"cat\", " + Mask("*.txt") + u", " + c.Flags +
                                           u"); Status = document.Text.replace(/\\r/g, \"\");");
        EXPECT_FALSE(result.HasError) << Describe(result);
        EXPECT_EQ(Status(), c.Expected) << StringToUtf8(c.Flags);
        // The document stays marked as a search result and unmodified, so the next case may write
        // into it again. Its exact comparison also shows that new results replace the earlier ones
        // instead of being appended.
        EXPECT_TRUE(Doc->GrepResult());
        EXPECT_FALSE(Pad->Modified());
    }
    EXPECT_EQ(State.Settings.Search.FindText, u"cat") << "the search settings keep what the script asked for";
    EXPECT_TRUE(FormBoxes.empty());
}

TEST_F(EditorObjectTest, FindInFilesLeavesUnsavedTextAloneAndKeepOptionsRestoresTheSettings)
{
    MakeFiles();
    // Both settings start different from what the call asks for, "dog" and recursive, so finding
    // them unchanged at the end proves they were put back.
    State.Settings.Search.FindText = u"before";
    State.Settings.Search.FindRecursive = false;
    Pad->SetText(u"my notes");
    ASSERT_TRUE(Pad->Modified());
    const int documents = EditorForms->Count();
    // The results are read through editor.ActiveDocument because they land in a new document that
    // becomes active. The macro's own document still holds the notes.
    const TMacroRunResult result =
        Run(u"editor.FindInFiles(\"dog\", " + Mask("*.txt") + u", veFindRecursive | veFindKeepOptions);"
            u" Status = editor.ActiveDocument.Text.replace(/\\r/g, \"\") + \"|\" + editor.Documents.Count;");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), PathText(Files.Path() / "sub" / "b.txt") + u"(1): dog\n|" + Utf8ToString(std::to_string(documents + 1)))
        << "the results went to a new document";
    EXPECT_EQ(Pad->GetTextLF(), u"my notes");
    EXPECT_TRUE(Pad->Modified());
    EXPECT_FALSE(Doc->GrepResult());
    EXPECT_TRUE(FormBoxes.empty()) << "nobody was asked to give the text up";
    EXPECT_EQ(State.Settings.Search.FindText, u"before");
    EXPECT_FALSE(State.Settings.Search.FindRecursive);
}

TEST_F(EditorObjectTest, ReplaceInFilesRewritesTheFilesWithBackupsAndLeavesTheDocument)
{
    MakeFiles();
    Pad->SetText(u"my notes");
    const TMacroRunResult result = Run(u"editor.ReplaceInFiles(\"cat\", \"dog\", " + Mask("*.txt") +
                                       u", veFindRecursive | veReplaceBackup); Status = document.Text;");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"my notes");
    EXPECT_EQ(ReadFile(Files.Path() / "a.txt"), "a dog\r\nno\r\ndog dog\r\n") << "replaced before the call returned";
    EXPECT_EQ(ReadFile(Files.Path() / "sub" / "b.txt"), "dog\r\ndog\r\n");
    EXPECT_EQ(ReadFile(Files.Path() / "c.log"), "cat\r\n") << "outside the mask";
    // The backup sits beside the file under its full name plus ".~1~" and holds the bytes from
    // before the replacement.
    EXPECT_EQ(ReadFile(Files.Path() / "a.txt.~1~"), "a cat\r\nno\r\ncat cat\r\n");
    EXPECT_EQ(State.Settings.Search.ReplaceText, u"dog");
    EXPECT_TRUE(FormBoxes.empty());
}

TEST_F(EditorObjectTest, OpenFileFollowsItsFlagsAndAsksBeforeReplacingAModifiedDocument)
{
    const auto file = Files.Write("open.txt", "opened\r\n");
    const String name = PathText(file);
    // A missing file: nothing happens.
    TMacroRunResult result = Run(u"editor.OpenFile(" + Literal(PathText(Files.Path() / "missing.txt")) + u");");
    EXPECT_FALSE(result.HasError) << Describe(result);
    // The document is still untitled, so a missing file neither opens nor leaves its name behind.
    EXPECT_TRUE(Doc->FileName().empty());

    // Modified text: Cancel keeps it, No gives it up and opens the file in the same document.
    Pad->SetText(u"unsaved");
    BoxAnswer = IDCANCEL;
    result = Run(u"editor.OpenFile(" + Literal(name) + u");");
    // The question comes through the box of the run, which is why Boxes is checked here and not
    // FormBoxes. BoxAnswer is set before each run and decides the outcome.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], Doc->GetUntitledName() + u" への変更を保存しますか?");
    EXPECT_EQ(Pad->GetTextLF(), u"unsaved");
    BoxAnswer = IDNO;
    // The script passes code page 65001 and reads back 650010, the value of the constant
    // veEncodingUTF8WithoutSignature, since the file was written without a signature.
    result = Run(u"editor.OpenFile(" + Literal(name) + u", 65001); Status = document.Text + \"|\" + document.Encoding;");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"opened\n|650010") << "the text with LF line breaks";
    EXPECT_EQ(Doc->FileName(), name);
    // The count includes the cancelled question above: one box for Cancel and one for No.
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_TRUE(Main->Arguments.empty());

    // With the new-window flag a document that holds a file is kept: the file goes to the program's
    // own opening of command-line files.
    Boxes.clear();
    const auto other = Files.Write("other.txt", "other\r\n");
    result = Run(u"editor.OpenFile(" + Literal(PathText(other)) + u", 932, veOpenAllowNewWindow);");
    EXPECT_FALSE(result.HasError) << Describe(result);
    ASSERT_EQ(Main->Arguments.size(), 1u);
    EXPECT_EQ(Main->Arguments[0].first, PathText(other));
    // The code page number 932 from the script has become the editor's own encoding value by the
    // time the main form gets it.
    EXPECT_EQ(Main->Arguments[0].second, feShiftJIS);
    EXPECT_EQ(Doc->FileName(), name);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(EditorObjectTest, ReadSettingsReadsTheGivenFileBesideTheProgramAndVersionIsTheProgramsOwn)
{
    const TMacroRunResult result =
        Run(u"editor.ReadSettings(); editor.ReadSettings(\"other.ini\"); Status = editor.Version;");
    EXPECT_FALSE(result.HasError) << Describe(result);
    ASSERT_EQ(Main->Reads.size(), 2u);
    // Called without a name, ReadSettings passes an empty import path. The settings group is 6
    // with or without a name.
    EXPECT_EQ(Main->Reads[0], (std::pair<uint8_t, String>{6, u""}));
    EXPECT_EQ(Main->Reads[1].first, 6);
    // A bare file name is resolved against the program's folder, not the current directory or the
    // folder of the macro.
    EXPECT_EQ(Main->Reads[1].second, IncludeTrailingPathDelimiter(ProgramFolder()) + u"other.ini");
    const String version = Status();
    EXPECT_EQ(version, GetProgramVersion());
}
