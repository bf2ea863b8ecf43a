// The document form's test fixture.
#include "DocumentFormFixture.h"

#include "app/document/DocumentRules.h"
#include "base/TextServices.h"
#include "framework/Form.h"

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <thread>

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
    SavedUi_ = ui;
    ui.MessageBox = [this](const String& text, unsigned flags) {
        Questions.push_back(text);
        QuestionFlags.push_back(flags);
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
        // The answer is moved out before the pop, which destroys the queue's element, and is
        // called afterwards.
        auto answer = std::move(SaveAsAnswers.front());
        SaveAsAnswers.pop_front();
        return answer(form, choice);
    };
    // Time stands still unless a test changes Clock; the Sleep hook notes the wait without waiting
    // or moving the clock.
    ui.TickCount = [this] { return Clock; };
    ui.Sleep = [this](uint32_t ms) { Sleeps.push_back(ms); };
}

void DocumentFormTest::TearDown()
{
    // Documents go before the lists and the stand-ins they use.
    while (EditorForms && EditorForms->Count() > 0) {
        // The loop relies on each freed document leaving the list, as the count is read again
        // every round.
        TEditorForm* doc = EditorForms->Get(EditorForms->Count() - 1);
        doc->BeforeDestruction();
        Root.FreeComponent(doc);
    }
    // Messages still queued after the documents are gone are handled here, while the window and
    // the main form exist.
    Pump();
    Window.reset();
    EditorForms = nullptr;
    EditorFormsByActivation = nullptr;
    Forms.reset();
    FormsByActivation.reset();
    Main = nullptr;
    DocumentUi() = SavedUi_;
}

TEditorForm* DocumentFormTest::Open(const String& fileName, TFileEncoding encoding)
{
    return Main_->OpenFile(Window.get(), fileName, encoding, -1, -1, false, {}, 0, {}, {}, true);
}

TEditorForm* DocumentFormTest::OpenAsAnotherInstance(const String& fileName)
{
    TEditorFormList* forms = EditorForms;
    // With no list in place the new document cannot be entered in it either, so it is added by
    // hand below.
    EditorForms = nullptr;
    TEditorForm* document = Open(fileName);
    EditorForms = forms;
    Forms->Add(document);
    return document;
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
    // The condition is tested before the deadline in each round. The wait ends after 10 ms even
    // without a message, so a change made by another thread is noticed too.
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
