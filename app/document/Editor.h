// TEditor: the base of the document form: a form with the lock and the four counters that the
// find-in-files workers update from their threads.
#pragma once

#include "editor/view/NotePadViewTypes.h"
#include "framework/Form.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class TChildFormServices;

class TEditor : public ::TForm, public IEditorHost {
public:
    explicit TEditor(TComponent* owner);
    ~TEditor() override;

    // Matches or replacements, files processed and files handed out by the workers.
    std::atomic<int32_t> FoundCount{0};
    std::atomic<int32_t> FileCount{0};
    int32_t FileTotal = 0;
    // Tick count (milliseconds) of the last progress report; compared by unsigned difference. The
    // workers read it without the lock to decide whether a report is due.
    std::atomic<uint32_t> LastTick{0};

    virtual void FormCreate();
    virtual void FormDestroy();
    // The editor window that shows the document (none for the base).
    virtual TChildFormServices* GetChildForm() const { return nullptr; }
    // Moves the document to another window (nothing for the base).
    virtual void SetChildForm(TChildFormServices* window) { (void)window; }
    // The editor controls the form owns take their DPI and fonts from this window.
    TForm* HostWindow() const override;

    // Each takes the lock for its one write.
    void SetLastTick(uint32_t tick);
    void IncFoundCount();
    void IncFileCount();

    // The lock itself; null outside FormCreate..FormDestroy.
    std::mutex* Lock() const noexcept { return FLock.get(); }

private:
    std::unique_ptr<std::mutex> FLock;
};
