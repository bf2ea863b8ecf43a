// TEditor: the lock and counters shared with the find-in-files workers.
#include "app/document/Editor.h"

#include "app/document/ChildFormServices.h"

TEditor::TEditor(TComponent* owner) : ::TForm(owner) {}

TEditor::~TEditor() = default;

void TEditor::FormCreate() { FLock = std::make_unique<std::mutex>(); }

void TEditor::FormDestroy() { FLock.reset(); }

void TEditor::SetLastTick(uint32_t tick)
{
    if (!FLock) {
        LastTick = tick;
        return;
    }
    std::lock_guard guard(*FLock);
    LastTick = tick;
}

void TEditor::IncFoundCount()
{
    if (!FLock) {
        ++FoundCount;
        return;
    }
    std::lock_guard guard(*FLock);
    ++FoundCount;
}

void TEditor::IncFileCount()
{
    if (!FLock) {
        ++FileCount;
        return;
    }
    std::lock_guard guard(*FLock);
    ++FileCount;
}

TForm* TEditor::HostWindow() const
{
    TChildFormServices* window = GetChildForm();
    return window ? window->WindowForm() : nullptr;
}
