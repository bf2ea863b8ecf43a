// The document and editor objects from real macros in real windows: encodings both ways, lines with and
// without a final line end, saving under a relative name and a failed save, closing from the macro, enumerating
// documents and windows, command ids, settings written by one run and read by the next, nested
// macros from their folders up to the depth limit.
#include "ObjectRunFixture.h"

#include "app/common/FileHelpers.h"
#include "app/document/DocumentTexts.h"
#include "app/document/EditorForm.h"
#include "app/scripting/MacroFiles.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Format.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"

#include <fstream>
#include <memory>

#undef FindText

namespace {


// Runs short macros against documents in editor windows, then compares what the script saw with
// what the document, the window or the file holds. A test prepares the document, passes the
// macro's text to Run and reads the macro's answer from Status(), where the macro left it as one
// joined string. Questions from the document's form go to the hook set here, which records them in
// FormBoxes and answers with FormAnswer; Boxes holds the messages of the macro runs themselves.
class DocumentObjectTest : public ObjectRunFixture {
protected:
    void SetUp() override
    {
        ObjectRunFixture::SetUp();
        // The hook is shared by the whole process and captures this fixture, so TearDown must
        // clear it before the fixture is destroyed.
        DocumentUi().MessageBox = [this](const String& text, unsigned) {
            FormBoxes.push_back(text);
            return FormAnswer;
        };
    }
    void TearDown() override
    {
        DocumentUi().MessageBox = nullptr;
        ObjectRunFixture::TearDown();
    }
    std::vector<String> FormBoxes;
    // A question that a test did not prepare for is answered No.
    int FormAnswer = IDNO;
};

} // namespace

TEST_F(DocumentObjectTest, EncodingsMapBothWaysAndUnknownValuesTakeTheDefault)
{
    // The default differs from the encoding each row starts with, so a fall back to the default
    // can be told from a value that was ignored.
    State.Settings.Options.DefaultEncoding = static_cast<uint8_t>(feShiftJIS);
    // What is read back can differ from what was put: 65001 sets feUTF8NoBOM, which reads as
    // 650010. In the UTF rows the value read ends in 0 without a byte order mark and in 1 with
    // one.
    struct Case {
        int32_t Put;
        TFileEncoding Expected;
        int32_t Read;
    };
    const Case cases[] = {
        {65001, feUTF8NoBOM, 650010},   {650011, feUTF8BOM, 650011},       {65537, feUTF16LENoBOM, 655370},
        {655381, feUTF16BEBOM, 655381}, {932, feShiftJIS, 932},            {51932, feEUC, 51932},
        {12345, feShiftJIS, 932},       {0, feShiftJIS, 932},
    };
    for (const Case& c : cases) {
        // Each row starts from the same encoding. Otherwise the Shift JIS left by the row for
        // 12345 would let the row for 0 pass without any change.
        Doc->SetEncoding(feUTF8BOM);
        const TMacroRunResult result = Run(u"document.Encoding = " + Utf8ToString(std::to_string(c.Put)) +
                                           u"; Status = document.Encoding;");
        EXPECT_FALSE(result.HasError) << Describe(result);
        EXPECT_EQ(Doc->Encoding(), c.Expected) << c.Put;
        EXPECT_EQ(Status(), Utf8ToString(std::to_string(c.Read))) << c.Put;
    }
    // feUTF8 is a value apart from feUTF8NoBOM. It reads as 65001, but writing 65001 back would
    // set feUTF8NoBOM, so this value does not survive a round trip.
    Doc->SetEncoding(feUTF8);
    Run(u"Status = document.Encoding;");
    EXPECT_EQ(Status(), u"65001") << "the plain encoding reports the plain value";
}

TEST_F(DocumentObjectTest, LinesWithAndWithoutWrapAndAFinalLineEnd)
{
    Window->Show();
    struct Case {
        const char16_t* Text;
        bool Wrap;
        // GetLines(), GetLines(view), GetLine(1), GetLine(2), GetLine(0), GetLine(past the end), the last line
        // with its line end, then view lines 1 and 2
        const char16_t* Expected;
    };
    const Case cases[] = {
        {u"one", false, u"1|1|one||||one\n|one|"},
        {u"one\ntwo\n", false, u"3|3|one|two|||\n|one|two"},
        // Wrapped at ten columns; digits are as wide as a column in any font.
        {u"012345678901234\nxyz", true, u"2|3|012345678901234|xyz|||xyz\n|0123456789|01234"},
        {u"012345678901234", true, u"1|2|012345678901234||||012345678901234\n|0123456789|01234"},
    };
    for (const Case& c : cases) {
        Pad->LoadText(c.Text);
        Pad->SetWrapMode(c.Wrap ? TWrapMode::Columns : TWrapMode::None);
        if (c.Wrap) {
            // The width is set before the wrap is recomputed, so the macro counts view lines of
            // ten columns.
            Pad->SetMaxLineLength(10);
            Pad->UpdateWordWrap();
        }
        const TMacroRunResult result = Run(
            u"var d = document; Status = [d.GetLines(), d.GetLines(veGetLineView), d.GetLine(1), d.GetLine(2), d.GetLine(0),"
            u" d.GetLine(d.GetLines() + 1), d.GetLine(d.GetLines(), veGetLineWithNewLines), d.GetLine(1, veGetLineView),"
            u" d.GetLine(2, veGetLineView)].join(\"|\");");
        EXPECT_FALSE(result.HasError) << Describe(result);
        EXPECT_EQ(Status(), c.Expected) << StringToUtf8(c.Text);
    }
}

TEST_F(DocumentObjectTest, TextBreaksEveryLineWithALineFeedWhateverTheDocumentsLineEnding)
{
    for (const TLineEnding ending : {leCRLF, leCR, leLF}) {
        Pad->LoadText(u"one\ntwo\n");
        Pad->SetLineEnding(ending);
        // escape makes line ends visible: a carriage return would show as %0D, so the expected
        // text proves that only line feeds reach the script.
        const TMacroRunResult result = Run(u"Status = escape(document.Text);");
        EXPECT_FALSE(result.HasError) << Describe(result);
        EXPECT_EQ(Status(), u"one%0Atwo%0A") << int(ending);
    }
}

TEST_F(DocumentObjectTest, SaveWithARelativeNameSavesAndAFailedSaveIsTheScriptsError)
{
    TestFolder folder;
    // The relative name is resolved against the current directory, which belongs to the whole
    // process, so it is put back at the end. An ASSERT that failed in between would return before
    // that and leave later tests in this folder.
    wchar_t saved[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, saved);
    ::SetCurrentDirectoryW(folder.Path().wstring().c_str());
    Pad->SetText(u"saved text");
    TMacroRunResult result = Run(u"document.Save(\"x.txt\"); Status = document.Saved;");
    EXPECT_FALSE(result.HasError) << Describe(result);
    // The boolean is stored in Status directly and turned into text outside the script, hence the
    // capital letter. The macro below joins it to a string itself and gets "false".
    EXPECT_EQ(Status(), u"True");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "x.txt"));

    // A folder where the file should go: the form tells the user, the script gets an error, and the
    // document stays modified.
    std::filesystem::create_directories(folder.Path() / "taken");
    Pad->SetText(u"changed");
    result = Run(u"try { document.Save(\"taken\"); Status = \"saved\"; } catch (e) { Status = \"error:\" + document.Saved; }");
    EXPECT_EQ(Status(), u"error:false");
    EXPECT_TRUE(Pad->Modified());
    ::SetCurrentDirectoryW(saved);
}

// A macro's save to the document's own file asks, as the menu's save does, before it writes over a
// change made on disk by another program or a save of another instance going on at that moment; No
// writes nothing and the script gets an error.
TEST_F(DocumentObjectTest, SaveToTheOwnFileAsksAboutAChangeOnDiskAsTheMenusSaveDoes)
{
    // The question at activation is the reload's; this is about the save's own.
    State.Settings.Options.CheckFileChanged = 0;
    TestFolder folder;
    struct Case {
        const char* Name;
        bool OtherSaveGoingOn; // else another program wrote the file
    };
    // Each case has its own file name, so the second does not open the file the first one changed.
    for (const Case& c : {Case{"changed by another program", false}, Case{"another save going on", true}}) {
        SCOPED_TRACE(c.Name);
        const std::filesystem::path path = folder.Path() / (c.OtherSaveGoingOn ? "busy.txt" : "changed.txt");
        { std::ofstream(path, std::ios::binary) << "on disk"; }
        TEditorForm* doc = Windows->Open(nullptr, path.u16string(), feNone, 0, 0, false, u"", 0, u"", u"", true);
        ASSERT_NE(doc, nullptr);
        TChildForm* window = Windows->WindowOfDocument(doc);
        // The macro must not start in a window that is still initializing, so messages are pumped
        // until it is done.
        ASSERT_TRUE(PumpUntil([window] { return !window->IsInitializing(); }));
        // The edit leaves the document modified, so the refused save can be seen to keep it that
        // way.
        doc->NotePad->SetText(u"the macro's text");
        // Lives outside the branch so that the turn is held during the macro's save.
        std::unique_ptr<TFileSaveTurn> otherSave;
        if (c.OtherSaveGoingOn) {
            // With a wait of zero the turn must be free at once; the ASSERT stops the test if it
            // is not, since the macro would then meet another situation than the one meant.
            otherSave = std::make_unique<TFileSaveTurn>(path.u16string(), std::chrono::milliseconds(0));
            ASSERT_TRUE(otherSave->Held());
        } else {
            TDateTime age = 0;
            ASSERT_TRUE(FileAge(path.u16string(), age));
            ASSERT_TRUE(ReplaceFileContents(path.u16string(), std::string_view("another program's text")));
            // A TDateTime counts days, so 3.0 / 86400 is three seconds. Without the shift, a
            // rewrite right after opening could carry a time too close to the first to count as a
            // change.
            ASSERT_TRUE(FileSetDate(path.u16string(), age + 3.0 / 86400));
        }
        // Read after the other program's write, so in that case it is the other program's text
        // that a No must leave in place.
        const std::string before = ReadAll(path);
        String escaped;
        for (const char16_t ch : path.u16string()) {
            // The path goes into a string literal of the macro, where a backslash starts an
            // escape, so each one is doubled: C:\a becomes C:\\a.
            if (ch == u'\\')
                escaped += u'\\';
            escaped += ch;
        }
        FormBoxes.clear();
        FormAnswer = IDNO;
        const TMacroRunResult result =
            Run(u"try { document.Save(\"" + escaped + u"\"); Status = \"saved\"; } catch (e) { Status = \"error:\" + document.Saved; }",
                ecJScript, window);
        // Released before the second save, which would otherwise meet the same held turn again.
        otherSave.reset();
        EXPECT_EQ(Status(window), u"error:false") << Describe(result);
        EXPECT_EQ(FormBoxes.size(), 1u) << "written over unasked";
        if (!FormBoxes.empty()) {
            EXPECT_EQ(FormBoxes[0], Format(DocumentTexts::OverwriteChanged, {doc->FileName()}));
        }
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_TRUE(doc->NotePad->Modified());

        // Asked again once the change is there to see, Yes writes.
        FormAnswer = IDYES;
        // The held turn left the file itself as it was, so this case gets its change on disk now.
        // In the other case the earlier change is still there, since No wrote nothing.
        if (c.OtherSaveGoingOn) {
            TDateTime age = 0;
            ASSERT_TRUE(FileAge(path.u16string(), age));
            ASSERT_TRUE(ReplaceFileContents(path.u16string(), std::string_view("the other save's text")));
            ASSERT_TRUE(FileSetDate(path.u16string(), age + 3.0 / 86400));
        }
        Run(u"try { document.Save(\"" + escaped + u"\"); Status = \"saved\"; } catch (e) { Status = \"error\"; }",
            ecJScript, window);
        EXPECT_EQ(Status(window), u"saved");
        EXPECT_EQ(ReadAll(path), "the macro's text");
        EXPECT_FALSE(doc->NotePad->Modified());
    }
}

TEST_F(DocumentObjectTest, AClosedDocumentExpectsAnObjectAndGoesAfterTheRun)
{
    // A second document keeps the window in use when the macro closes one, and it is the one that
    // editor.Documents.Count still finds.
    TEditorForm* second = Windows->Open(Window, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
    ASSERT_NE(second, nullptr);
    const int documents = EditorForms->Count();
    // The script keeps its reference d after Close, and each use of it must fail with an error it
    // can catch. JScript's error numbers are negative as signed values; >>> 0 makes them unsigned,
    // so the text is 800a138f, the "Object expected" error.
    const TMacroRunResult result = Run(
        u"var d = document, out = []; d.Close();\n"
        u"try { d.Text; out.push(\"text\"); } catch (e) { out.push((e.number >>> 0).toString(16)); }\n"
        u"try { d.Selection.Count; out.push(\"sel\"); } catch (e) { out.push((e.number >>> 0).toString(16)); }\n"
        u"out.push(editor.Documents.Count); Status = out.join(\",\");");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"800a138f,800a138f,1");
    // The script's list already shows one document while the macro runs, but the form itself goes
    // later, so messages are pumped until the count has dropped by one.
    EXPECT_TRUE(PumpUntil([&] { return EditorForms->Count() == documents - 1; })) << "freed once the run ended";
}

TEST_F(DocumentObjectTest, DocumentsAndEditorsAreEnumeratedOnceEach)
{
    // This gives the first window two documents and the next call adds a second window. The answer
    // "2,2" therefore also shows that editor.Documents leaves out the other window's document.
    Windows->Open(Window, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
    NewDocumentWindow();
    // VBScript's For Each and JScript's Enumerator are both tried, as each language walks a
    // collection by its own means.
    TMacroRunResult result = Run(u"n = 0\r\nFor Each d In editor.Documents\r\nn = n + 1\r\nNext\r\n"
                                 u"m = 0\r\nFor Each e In Editors\r\nm = m + 1\r\nNext\r\nStatus = n & \",\" & m\r\n",
                                 ecVBScript);
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"2,2");
    // Item counts from 0, so the index equal to Count is the first one past the end and gives null
    // instead of an error.
    result = Run(u"var n = 0; for (var e = new Enumerator(editor.Documents); !e.atEnd(); e.moveNext()) n++;"
                 u" var docs = editor.Documents; Status = n + \",\" + (docs.Item(docs.Count) === null) + \",\" +"
                 u" (editor.ActiveDocument === docs.Item(0) || editor.ActiveDocument === docs.Item(1));");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"2,true,true");
}

TEST_F(DocumentObjectTest, CommandIdsReportTheirStates)
{
    TAction* statusBar = Window->Action(u"ViewStatusBarAction");
    ASSERT_NE(statusBar, nullptr);
    // The action's HelpContext serves as its command id.
    const String id = Utf8ToString(std::to_string(statusBar->HelpContext));
    // Checked on purpose, so that the state has a bit beyond the enabled one.
    statusBar->SetChecked(true);
    const TMacroRunResult result =
        Run(u"Status = editor.QueryStatusByID(" + id + u") + \",\" + editor.QueryStatusByID(99999);"
            u" editor.ExecuteCommandByID(99999);");
    EXPECT_FALSE(result.HasError) << Describe(result);
    // Bit 1 stands for enabled and bit 2 for checked: an enabled, checked action reports 3, a
    // disabled one 2. The unknown id 99999 reports 0, and executing it raises no error.
    EXPECT_EQ(Status(), Utf8ToString(std::to_string((statusBar->Enabled() ? 1 : 0) | 2)) + u",0");
}

TEST_F(DocumentObjectTest, SettingsWrittenByOneRunAreReadByTheNextAndAFailedWriteKeepsTheFile)
{
    TestFolder folder;
    // The section that is there beforehand shows that the macro's writes keep what they do not
    // touch; its Key is read back as 1 below.
    const auto ini = folder.Write("Vesk.ini", "[Old]\r\nKey=1\r\n");
    SetSettingsFilePath(PathText(ini));
    TMacroRunResult result = Run(u"editor.WriteSettingString(\"Script\", \"Name\", \"value\");"
                                 u" editor.WriteSettingInteger(\"Script\", \"Count\", 7);");
    EXPECT_FALSE(result.HasError) << Describe(result);
    // A separate run reads the values, so none of them can come from the first script's own
    // variables. The missing name returns the default passed with the call.
    result = Run(u"Status = editor.ReadSettingString(\"Script\", \"Name\", \"none\") + \",\" +"
                 u" editor.ReadSettingInteger(\"Script\", \"Count\", 0) + \",\" + editor.ReadSettingInteger(\"Old\", \"Key\", 0) +"
                 u" \",\" + editor.ReadSettingString(\"Script\", \"Missing\", \"dflt\");");
    EXPECT_EQ(Status(), u"value,7,1,dflt");

    // The file cannot be replaced: the script hears of it and the file stays whole.
    const std::string before = ReadAll(ini);
    const TReplaceFileCall system = ReplaceFileCall;
    // Stands in for the system's file replacement and fails as it would while another program
    // holds the file: it returns 0 and sets the last error.
    ReplaceFileCall = [](const wchar_t*, const wchar_t*) {
        ::SetLastError(ERROR_SHARING_VIOLATION);
        return 0;
    };
    result = Run(u"try { editor.WriteSettingString(\"Script\", \"Name\", \"lost\"); Status = \"written\"; }"
                 u" catch (e) { Status = \"error\"; }");
    ReplaceFileCall = system;
    EXPECT_EQ(Status(), u"error");
    EXPECT_EQ(ReadAll(ini), before);
    // This flag and the settings path outlive the test, so both are reset for the ones that
    // follow.
    IniWriteFailed = false;
    SetSettingsFilePath(u"");
}

TEST_F(DocumentObjectTest, NestedMacrosComeFromTheirFoldersAndStopAtTheDepthLimit)
{
    // local.js exists only beside the calling macro and global.js only in the macros folder, so
    // each name can be found in one place; nowhere.js is in neither.
    TestFolder callers, macros;
    const String savedMacros = GetMacrosFolder();
    SetMacrosFolder(PathText(macros.Path()));
    callers.Write("local.js", "Status = Status + \"+local\";\n");
    macros.Write("global.js", "Status = Status + \"+global\";\n");
    const auto main = callers.Write("main.js", "Status = \"main\"; editor.ExecuteMacro(\"local.js\");"
                                               " editor.ExecuteMacro(\"global.js\");\n"
                                               "try { editor.ExecuteMacro(\"nowhere.js\"); } catch (e) { Status = Status + \"+missing\"; }\n");
    TMacroRunRequest request;
    // Run as a file, the macro has a folder of its own, which is where the names it passes to
    // ExecuteMacro are looked for.
    request.IsFile = true;
    request.FileName = PathText(main);
    request.ShowError = false;
    TMacroRunResult result = RunWindowMacro(*Window, request);
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"main+local+global+missing");
    // ShowError is off, yet the missing file still raises its box; the error the script catches
    // comes on top of that.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find(PathText(callers.Path() / "nowhere.js")), String::npos) << "named in the caller's folder";

    // One level below the limit a nested run still starts; the one it tries next is refused.
    Boxes.clear();
    TMacroRunRequest deep;
    // veRunText makes the first argument the macro's text, not a file name. The innermost macro
    // would set Status to 0 and wipe out the rest, so the expected text also proves that it never
    // ran.
    deep.Text = u"Status = \"deep\"; editor.ExecuteMacro(\"Status = Status + '+nested'; "
                u"try { editor.ExecuteMacro('Status = 0;', veRunText); } catch (e) { Status = Status + '+refused'; }\", veRunText);";
    deep.EngineCode = ecJScript;
    // The outer macro starts at level 256 and its nested macro runs; the macro which that one
    // tries to start is refused with an error it catches.
    deep.NestLevel = 256;
    deep.ShowError = false;
    result = RunWindowMacro(*Window, deep);
    EXPECT_EQ(Status(), u"deep+nested+refused");
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], u"処理中に再帰が発生しました。");
    SetMacrosFolder(savedMacros);
}
