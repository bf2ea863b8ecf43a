// TEditor: the find-in-files workers' owner.
#include "app/document/Editor.h"

#include "app/document/ChildFormServices.h"
#include "framework/Thread.h"

TEditor::TEditor(TComponent* owner) : ::TForm(owner) {}

TEditor::~TEditor() = default;

void TEditor::FormCreate() {}

void TEditor::FormDestroy() {}

void TEditor::Synchronize(const std::function<void()>& call) { TThread::Synchronize(nullptr, call); }

void TEditor::Queue(std::function<void()> call) { TThread::Queue(nullptr, std::move(call)); }

TForm* TEditor::HostWindow() const
{
    // GetChildForm is virtual, so a derived form supplies its window here. The base, or a form
    // that has no window at the moment, gives null, which is passed on to the caller.
    TChildFormServices* window = GetChildForm();
    return window ? window->WindowForm() : nullptr;
}
