// The stand-ins of the editor window and the main form.
#include "DocumentStandIns.h"

#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "base/Path.h"
#include "ui/controls/PageControlEx.h"
#include "framework/Form.h"
#include "framework/PageControl.h"
#include "framework/RepaintBatch.h"
#include "framework/StatusBar.h"

#include <windows.h>

#include <commctrl.h>

// Builds a real form with a page control, a status bar and named actions, so that a document can
// run against live windows while its calls are recorded. The constructor wires these up and hooks
// the status bar to log panel 0's texts. The active editor is the document whose tab sheet is the
// page control's active page, and a page change feeds it into the activation order. Opening a file
// logs the name and then creates the document in the given window.
FakeWindow::FakeWindow(TComponent* root)
{
    Window = CreateForm<::TForm>(root);
    Window->SetBounds(0, 0, 801, 601);
    Pages = Window->Make<TPageControlEx>();
    Pages->SetParent(Window);
    Pages->SetAlign(TAlign::alClient);
    Status = Window->Make<TStatusBar>();
    Status->SetParent(Window);
    Status->SetAlign(TAlign::alBottom);
    for (int i = 0; i < 8; ++i)
        Status->Panels().Add();
    // Panel 0's texts as the window receives them.
    Status->WindowProc = [this, previous = Status->WindowProc](TMessage& message) {
        // The part index is the low byte of WParam and the drawing style sits above it, so 0x0100
        // still means panel 0. A null text is passed on unrecorded, as no string can be built from
        // it.
        if (message.Msg == SB_SETTEXTW && LOBYTE(LOWORD(message.WParam)) == 0 && message.LParam)
            Panel0Texts.push_back(reinterpret_cast<const char16_t*>(message.LParam));
        // Without this call the status bar would never get its messages.
        previous(message);
    };
    FActions = Window->Make<TActionList>();
    for (const char16_t* name :
         {u"ViewWrapNoneAction", u"ViewWrapByCharAction", u"ViewWrapByWindowAction", u"FileRecentClosedFileAction",
          u"FileOpenRecentClosedFileAction", u"ViewIncFontSizeAction", u"ViewDecFontSizeAction"}) {
        TAction* action = Window->Make<TAction>(FActions);
        action->Name = name;
        Actions[name] = action;
    }
    Window->Show();
}

FakeWindow::~FakeWindow() = default;

TAction* FakeWindow::FindAction(StringView name)
{
    const auto it = Actions.find(String(name));
    return it == Actions.end() ? nullptr : it->second;
}

void FakeWindow::PageControlChange()
{
    // The end of the list is the most recently activated document: bringing a and then c forward
    // leaves it ending in a, c.
    if (TEditorForm* doc = GetActiveEditor(); doc && EditorFormsByActivation)
        EditorFormsByActivation->MoveToEnd(doc);
    if (RepaintsOnPageChange && Window->HandleAllocated()) {
        TTabSheet* page = Pages->ActivePage();
        RepaintNow(Window->Handle(), page && page->HandleAllocated() ? page->Handle() : nullptr);
    }
}

// The name alone: the tests of the document look at what it names its tab.
TChildFormServices::TTabCaption FakeWindow::TabCaption(TEditorForm* document)
{
    // The parentheses make the suffix follow either name: "a.txt" with " (2)" gives "a.txt (2)".
    return {(document->FileName().empty() ? document->GetUntitledName() : ExtractFileName(document->FileName())) +
                CaptionSuffix,
            document->NotePad->Modified(), document->NotePad->ReadOnly()};
}

TEditorForm* FakeWindow::GetActiveEditor()
{
    // Null also when the document list does not exist or no page is active.
    if (!EditorForms || !Pages->ActivePage())
        return nullptr;
    for (TEditorForm* doc : *EditorForms)
        if (doc->TabSheet() == Pages->ActivePage())
            return doc;
    return nullptr;
}

TEditorForm* FakeMain::OpenFile(TChildFormServices* window, const String& fileName, TFileEncoding encoding,
                                int32_t line, int32_t column, bool readOnly, const String& modeName, double fileDate,
                                const String& textFile, const String& undoFile, bool)
{
    // Logged before the creation, so the name is kept whatever Create returns.
    Opened.push_back(fileName);
    return TEditorForm::Create(FRoot, window, fileName, encoding, line, column, readOnly, modeName, fileDate,
                               textFile, undoFile);
}

