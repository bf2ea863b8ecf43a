// The stand-ins of the editor window and the main form for the document form's tests.
#include "DocumentFormFixture.h"

#include "app/document/DocumentRules.h"
#include "base/TextServices.h"
#include "ui/framework/Form.h"

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <thread>

FakeWindow::FakeWindow(TComponent* root)
{
    Window = CreateForm<::TForm>(root);
    Window->SetBounds(0, 0, 801, 601);
    Pages = Window->Make<TPageControl>();
    Pages->SetParent(Window);
    Pages->SetAlign(TAlign::alClient);
    Status = Window->Make<TStatusBar>();
    Status->SetParent(Window);
    Status->SetAlign(TAlign::alBottom);
    for (int i = 0; i < 8; ++i)
        Status->Panels().Add();
    // Panel 0's texts as the window receives them.
    Status->WindowProc = [this, previous = Status->WindowProc](TMessage& message) {
        if (message.Msg == SB_SETTEXTW && LOBYTE(LOWORD(message.WParam)) == 0 && message.LParam)
            Panel0Texts.push_back(reinterpret_cast<const char16_t*>(message.LParam));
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
    if (TEditorForm* doc = GetActiveEditor(); doc && EditorFormsByActivation)
        EditorFormsByActivation->MoveToEnd(doc);
}

TEditorForm* FakeWindow::GetActiveEditor()
{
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
    Opened.push_back(fileName);
    return TEditorForm::Create(FRoot, window, fileName, encoding, line, column, readOnly, modeName, fileDate,
                               textFile, undoFile);
}

void DocumentFormTest::SetUp()
{
    ResetUntitledNumbersForTest();
    Main_ = std::make_unique<FakeMain>(&Root);
    SetProgramDefaults(Main_->Program, false, false, u"IPAGothic", -13);
    Main = Main_.get();
    Forms = std::make_unique<TEditorFormList>();
    FormsByActivation = std::make_unique<TEditorFormList>();
    EditorForms = Forms.get();
    EditorFormsByActivation = FormsByActivation.get();
    Window = std::make_unique<FakeWindow>(&Root);
    TDocumentUi& ui = DocumentUi();
    ui.MessageBox = [this](const String& text, unsigned) {
        Questions.push_back(text);
        if (Answers.empty())
            return IDCANCEL;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    };
    ui.ShowError = [this](const String& message) { Errors.push_back(message); };
    ui.SaveAsDialog = [this](TEditorForm& form, TSaveAsChoice& choice) {
        ++SaveAsDialogs;
        if (SaveAsAnswers.empty())
            return false;
        auto answer = std::move(SaveAsAnswers.front());
        SaveAsAnswers.pop_front();
        return answer(form, choice);
    };
    ui.TickCount = [this] { return Clock; };
    ui.Sleep = [this](uint32_t ms) { Sleeps.push_back(ms); };
}

void DocumentFormTest::TearDown()
{
    // Documents go before the lists and the stand-ins they use.
    while (EditorForms && EditorForms->Count() > 0) {
        TEditorForm* doc = EditorForms->Get(EditorForms->Count() - 1);
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
    }
    Pump();
    Window.reset();
    EditorForms = nullptr;
    EditorFormsByActivation = nullptr;
    Forms.reset();
    FormsByActivation.reset();
    Main = nullptr;
}

TEditorForm* DocumentFormTest::Open(const String& fileName, TFileEncoding encoding)
{
    return Main_->OpenFile(Window.get(), fileName, encoding, -1, -1, false, {}, 0, {}, {}, true);
}

void DocumentFormTest::Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

bool DocumentFormTest::PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Pump();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

String DocumentFormTest::File(const std::filesystem::path& relative, std::string_view bytes) const
{
    const std::filesystem::path path = Folder.Write(relative, bytes);
    return path.u16string();
}
