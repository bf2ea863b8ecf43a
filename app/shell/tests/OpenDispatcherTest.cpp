// The open dispatcher's rules against a recording host: an open document is found again whatever the
// letter case and never silently loses its edits, new windows when tabs are off or a dialog is up, the
// error box; and the caret placement of an open document on a real editor view.
#include "app/shell/OpenDispatcher.h"

#include "app/common/ShellTexts.h"
#include "base/Exception.h"
#include "base/TextServices.h"
#include "engine/text/NotePadStrings.h"
#include "editor/view/tests/NotePadFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Windows and documents are the host's own: plain records the dispatcher hands back to it.
struct FakeWindow {
    // False stands for a window disabled under an open dialog.
    bool Enabled = true;
};
struct FakeDocument {
    String FileName;
    // Refers to a window the host owns; the document does not free it.
    FakeWindow* Window = nullptr;
    bool Modified = false;
};
using TFakeOpenArgs = TOpenRequest<FakeWindow>;

// Writes the dispatcher's actions to Log, so a test can check the order of the steps as one list.
// Answers and failures are set through the public fields; by default tabs are on, questions get a
// yes and creation succeeds.
class RecordingHost final : public TOpenFileHost<FakeWindow, FakeDocument> {
public:
    // The vectors hold pointers, not the records themselves, because the dispatcher and the tests
    // keep raw addresses that must stay valid while the vectors grow.
    std::vector<std::unique_ptr<FakeWindow>> Windows;
    std::vector<std::unique_ptr<FakeDocument>> Documents;
    bool Tabs = true;
    bool AddRows = false;
    bool Answer = true;
    // Creation then fails with a standard exception, which the dispatcher reports as
    // CannotOpenMoreWindows; an error from FailMessage is shown in its own words instead. When
    // both are set, FailMessage wins.
    bool FailCreation = false;
    String FailMessage; // non-empty: creation fails with the program's own error of that message
    std::vector<String> Log;
    std::vector<String> Questions, Warnings;

    // Adds a window without a log line, so a test can prepare the given window; "new window" in
    // the log then means that the dispatcher asked for one.
    FakeWindow* AddWindow()
    {
        Windows.push_back(std::make_unique<FakeWindow>());
        return Windows.back().get();
    }

    // Ignores case, so a request for c:\temp\a.TXT finds C:\Temp\A.txt. Untitled documents have an
    // empty name and are passed over, or the second request for one would return the first.
    FakeDocument* FindOpenDocument(const String& fileName) override
    {
        for (auto& d : Documents)
            if (!d->FileName.empty() && d->FileName.size() == fileName.size() && SameText(d->FileName, fileName))
                return d.get();
        return nullptr;
    }
    bool IsModified(FakeDocument* document) override { return document->Modified; }
    String FileNameOf(FakeDocument* document) override { return document->FileName; }
    void DiscardEdits(FakeDocument* document) override
    {
        Log.push_back(u"discard " + document->FileName);
        document->Modified = false;
    }
    TNotePadView* Editor(FakeDocument*) override { return nullptr; }
    // The document keeps the name it was opened with, whatever spelling the request used. Clearing
    // Modified stands for the re-read and decides whether a later step has to ask again.
    void ReopenDocument(FakeDocument* document, const String& fileName, TFileEncoding) override
    {
        Log.push_back(u"reopen " + fileName);
        document->Modified = false;
    }
    void ReloadReadOnly(FakeDocument* document) override
    {
        Log.push_back(u"read-only " + document->FileName);
        document->Modified = false;
    }
    void RunMacroText(FakeDocument* document, const TFakeOpenArgs& args) override
    {
        Log.push_back(u"macro " + document->FileName + u" " + args.MacroText);
    }
    void ActivateDocument(FakeDocument* document) override { Log.push_back(u"activate " + document->FileName); }
    bool TabsEnabled() override { return Tabs; }
    bool WindowEnabled(FakeWindow* window) override { return window->Enabled; }
    FakeWindow* NewWindow() override
    {
        Log.push_back(u"new window");
        return AddWindow();
    }
    // A failure is raised before the document is stored or logged, so a refused creation leaves no
    // record behind.
    FakeDocument* CreateDocument(FakeWindow* window, const TFakeOpenArgs& args) override
    {
        if (!FailMessage.empty())
            throw Exception(FailMessage);
        if (FailCreation)
            throw std::runtime_error("out of windows");
        Documents.push_back(std::make_unique<FakeDocument>(FakeDocument{args.FileName, window}));
        Log.push_back(u"document " + args.FileName);
        return Documents.back().get();
    }
    void PutIntoClientArea(FakeWindow*, FakeDocument*) override { Log.push_back(u"client area"); }
    void ShowAndActivate(FakeWindow*) override { Log.push_back(u"show"); }
    bool TabAddRows() override { return AddRows; }
    void ReselectActiveTab(FakeWindow*) override { Log.push_back(u"reselect"); }
    bool AskYesNo(const String& text) override
    {
        Questions.push_back(text);
        return Answer;
    }
    void ShowWarning(const String& text) override { Warnings.push_back(text); }
};

// The other fields keep their defaults; the tests count on Activate being on and ReadOnly off.
TFakeOpenArgs Args(FakeWindow* window, const char16_t* fileName)
{
    TFakeOpenArgs args;
    args.Window = window;
    args.FileName = fileName;
    return args;
}

TEST(OpenDispatcherTest, AnOpenFileIsFoundAgainWhateverItsLetterCase)
{
    RecordingHost host;
    FakeWindow* window = host.AddWindow();
    FakeDocument* first = DispatchOpenFile(host, Args(window, u"C:\\Temp\\A.txt"));
    ASSERT_NE(first, nullptr);
    host.Log.clear();
    TFakeOpenArgs again = Args(nullptr, u"c:\\temp\\a.TXT");
    again.MacroText = String(u"m");
    EXPECT_EQ(DispatchOpenFile(host, again), first) << "no second copy";
    EXPECT_EQ(host.Documents.size(), 1u);
    // The re-read uses the spelling of the request, the later steps the document's own name.
    EXPECT_EQ(host.Log, (std::vector<String>{u"reopen c:\\temp\\a.TXT", u"activate C:\\Temp\\A.txt",
                                             u"macro C:\\Temp\\A.txt m"}))
        << "re-read and brought forward, no new window, and the macro text runs in it";
}

TEST(OpenDispatcherTest, UnsavedEditsAreNeverReplacedWithoutAsking)
{
    RecordingHost host;
    FakeDocument* document = DispatchOpenFile(host, Args(nullptr, u"C:\\a.txt"));
    document->Modified = true;
    host.Log.clear();

    host.Answer = false;
    // Declining is no failure: the caller still gets the open document, and it still comes to the
    // front.
    EXPECT_EQ(DispatchOpenFile(host, Args(nullptr, u"C:\\A.TXT")), document);
    // The question leads, the document it is about follows by its own name (it used to name none).
    EXPECT_EQ(host.Questions, (std::vector<String>{u"変更を破棄して続行しますか?\r\n\r\nC:\\a.txt"}));
    EXPECT_EQ(host.Log, (std::vector<String>{u"activate C:\\a.txt"})) << "declined: the edits stay";
    EXPECT_TRUE(document->Modified);

    // A read-only request on a modified document asks once more when the re-read was declined.
    host.Questions.clear();
    host.Log.clear();
    TFakeOpenArgs readOnly = Args(nullptr, u"C:\\a.txt");
    readOnly.ReadOnly = true;
    // Without activation, a log line could come only from a step that touches the document, so the
    // empty log below shows that nothing was done to it.
    readOnly.Activate = false;
    EXPECT_EQ(DispatchOpenFile(host, readOnly), document);
    EXPECT_EQ(host.Questions, (std::vector<String>(2, u"変更を破棄して続行しますか?\r\n\r\nC:\\a.txt")));
    EXPECT_TRUE(host.Log.empty()) << "declined twice: still as it was, and still the result";

    host.Questions.clear();
    host.Answer = true;
    // The accepted question discards the edits and re-reads the file, which leaves Modified false.
    // The read-only step therefore finds nothing unsaved and asks nothing.
    EXPECT_EQ(DispatchOpenFile(host, readOnly), document);
    EXPECT_EQ(host.Questions.size(), 1u) << "after the re-read nothing is left to lose";
    EXPECT_EQ(host.Log, (std::vector<String>{u"discard C:\\a.txt", u"reopen C:\\a.txt", u"read-only C:\\a.txt"}));
}

TEST(OpenDispatcherTest, WhichWindowTakesANewDocument)
{
    struct Case {
        const char* Name;
        bool GiveWindow;
        bool Tabs;
        bool WindowEnabled;
        bool Activate;
        bool AddRows;
        std::vector<String> Log;
        bool InGivenWindow;
    };
    // The given window is used only while tabs are on and it is enabled. With tabs off, the
    // document is put into the client area of its new window before that is shown. In the last row
    // Activate is false and AddRows true, and neither show nor reselect follows.
    const Case cases[] = {
        {"a tab in the given window", true, true, true, true, false, {u"document x", u"show", u"reselect"}, true},
        {"no window: a new one", false, true, true, true, false, {u"new window", u"document x", u"show", u"reselect"}, false},
        {"tabs off: a window of its own even when one is given", true, false, true, true, false,
         {u"new window", u"document x", u"client area", u"show", u"reselect"}, false},
        {"a dialog is up in the window: a new one", true, true, false, true, false,
         {u"new window", u"document x", u"show", u"reselect"}, false},
        {"not activated, tab rows grow", true, true, true, false, true, {u"document x"}, true},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        host.Tabs = c.Tabs;
        host.AddRows = c.AddRows;
        // Made in every case, given or not, so that the last check has a window to compare with.
        FakeWindow* window = host.AddWindow();
        window->Enabled = c.WindowEnabled;
        TFakeOpenArgs args = Args(c.GiveWindow ? window : nullptr, u"x");
        args.Activate = c.Activate;
        FakeDocument* document = DispatchOpenFile(host, args);
        ASSERT_NE(document, nullptr) << c.Name;
        EXPECT_EQ(host.Log, c.Log) << c.Name;
        EXPECT_EQ(document->Window == window, c.InGivenWindow) << c.Name;
    }
}

// The command line's "/m" text reaches the document it was given for, whichever way the open went.
TEST(OpenDispatcherTest, TheMacroTextRunsOnceInTheDocumentOpenedOrFound)
{
    struct Case {
        const char* Name;
        const char16_t* FileName;
        bool OpenFirst;     // the file is open already
        bool Modified;      // ... with unsaved edits
        bool Answer;        // the answer to "discard the edits?"
        bool ReadOnly;
        bool FailCreation;
        std::vector<String> Macros; // the macro runs logged
    };
    // The host logs "macro ", the name, a blank and the text, so the untitled document with its
    // empty name gives two blanks in a row. A re-read that is accepted or declined still leads to
    // one run; only the case without a document expects none.
    const Case cases[] = {
        {"a new document of a file", u"C:\\a.txt", false, false, true, false, false, {u"macro C:\\a.txt js:M"}},
        {"a new untitled document", u"", false, false, true, false, false, {u"macro  js:M"}},
        {"a file open already", u"C:\\a.txt", true, false, true, false, false, {u"macro C:\\a.txt js:M"}},
        {"a read-only request on an open file", u"C:\\a.txt", true, false, true, true, false,
         {u"macro C:\\a.txt js:M"}},
        {"edits kept when the user declines the re-read", u"C:\\a.txt", true, true, false, false, false,
         {u"macro C:\\a.txt js:M"}},
        {"no document: nothing runs", u"C:\\b.txt", false, false, true, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordingHost host;
        // The first open runs with the default answers, before Answer and FailCreation are set,
        // and its log is cleared. Only the second request carries the macro text.
        if (c.OpenFirst) {
            FakeDocument* open = DispatchOpenFile(host, Args(nullptr, c.FileName));
            ASSERT_NE(open, nullptr);
            open->Modified = c.Modified;
        }
        host.Answer = c.Answer;
        host.FailCreation = c.FailCreation;
        host.Log.clear();
        TFakeOpenArgs args = Args(nullptr, c.FileName);
        args.MacroText = String(u"js:M");
        args.ReadOnly = c.ReadOnly;
        (void)DispatchOpenFile(host, args);
        std::vector<String> macros;
        for (const String& line : host.Log)
            if (line.rfind(u"macro ", 0) == 0)
                macros.push_back(line);
        EXPECT_EQ(macros, c.Macros);
        // The last case expects no macro, and back() on an empty vector is undefined, so the check
        // runs only where both lists hold something.
        if (!host.Log.empty() && !c.Macros.empty()) {
            EXPECT_EQ(host.Log.back(), c.Macros.back()) << "the macro runs once the document is there";
        }
    }
    // Without a macro text nothing is run.
    RecordingHost host;
    (void)DispatchOpenFile(host, Args(nullptr, u"C:\\a.txt"));
    for (const String& line : host.Log)
        EXPECT_NE(line.rfind(u"macro", 0), 0u) << StringToUtf8(line);
}

TEST(OpenDispatcherTest, UntitledDocumentsAreNeverFoundAndFailuresAreReported)
{
    RecordingHost host;
    FakeDocument* first = DispatchOpenFile(host, Args(nullptr, u""));
    FakeDocument* second = DispatchOpenFile(host, Args(nullptr, u""));
    EXPECT_NE(first, second) << "each empty name makes a new untitled document";

    host.FailCreation = true;
    // The exception does not reach the caller: it gets nullptr, and the user gets one warning.
    EXPECT_EQ(DispatchOpenFile(host, Args(nullptr, u"y")), nullptr);
    EXPECT_EQ(host.Warnings, (std::vector<String>{ShellTexts::CannotOpenMoreWindows}));

    // A document that cannot be made for a reason of its own says so, not that windows ran out.
    host.FailCreation = false;
    host.FailMessage = u"z: the file is too large";
    EXPECT_EQ(DispatchOpenFile(host, Args(nullptr, u"z")), nullptr);
    // Warnings is not cleared in between, so both texts are expected, in the order they came.
    EXPECT_EQ(host.Warnings, (std::vector<String>{ShellTexts::CannotOpenMoreWindows, u"z: the file is too large"}));
}

class CaretPlacementTest : public TNotePadFixture<TNotePadView> {};

TEST_F(CaretPlacementTest, LineAndColumnOfAnOpenDocument)
{
    Apply();
    struct Case {
        const char* Name;
        int Line, Column;
        TPoint Expected; // column, row
    };
    // The text has four lines, so the largest int is cut to row 3, and the caret goes behind the
    // six letters of "fourth": {6, 3}. Any other line given without a column puts the caret at its
    // start.
    const Case cases[] = {
        {"line 3", 3, -1, {0, 2}},
        {"line and column", 2, 3, {2, 1}},
        {"a column without a line applies to the first line", -1, 4, {3, 0}},
        {"the last line (the caret goes to its end)", 2147483647, -1, {6, 3}},
        {"nothing given leaves the caret", -1, -1, {1, 1}},
    };
    for (const Case& c : cases) {
        View->SetText(u"first\nsecond\nthird\nfourth");
        // No case that moves the caret ends at {1, 1}, so a call that does nothing can be told
        // from one that goes to the start or to the wanted place.
        View->Strings().SetCaretPoint({1, 1});
        // Starts each case without a selection; the length of 0 at the end then shows that moving
        // the caret did not create one.
        View->Strings().CollapseToCaret(true);
        MoveCaretTo(*View, c.Line, c.Column);
        const TPoint caret = View->Strings().GetCaretPoint();
        EXPECT_EQ(caret.X, c.Expected.X) << c.Name;
        EXPECT_EQ(caret.Y, c.Expected.Y) << c.Name;
        EXPECT_EQ(View->Strings().GetSelLength(), 0) << c.Name;
    }
}

} // namespace
