// TEditor: the base of the document form: a form that is the owner of its find-in-files workers, with
// the lock and the counters they update from their threads (TGrepOwner) and their way onto the UI thread.
#pragma once

#include "editor/view/NotePadViewTypes.h"
#include "engine/language/GrepOwner.h"
#include "framework/Form.h"

#include <cstdint>

class TChildFormServices;

class TEditor : public ::TForm, public IEditorHost, public TGrepOwner {
public:
    explicit TEditor(TComponent* owner);
    ~TEditor() override;

    virtual void FormCreate();
    virtual void FormDestroy();
    // The editor window that shows the document (none for the base).
    virtual TChildFormServices* GetChildForm() const { return nullptr; }
    // Moves the document to another window (nothing for the base).
    virtual void SetChildForm(TChildFormServices* window) { (void)window; }
    // The editor controls the form owns take their DPI and fonts from this window.
    TForm* HostWindow() const override;

    // A worker's call on the UI thread (TThread::Synchronize: the UI thread runs it from its message loop
    // and while it waits for a worker).
    void Synchronize(const std::function<void()>& call) override;
    void Queue(std::function<void()> call) override;
};
