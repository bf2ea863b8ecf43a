// The host form of the editor control's tests and of the paint benchmark (no test framework).
#pragma once

#include "editor/view/NotePadView.h"
#include "framework/Form.h"

// A borderless host shown without activation (Wine without a window manager waits two seconds when
// an active or captioned top-level window goes away). It answers as a document form would.
struct THostForm : TForm, IEditorHost {
    using TForm::TForm;
    TForm* HostWindow() const override { return const_cast<THostForm*>(this); }
    void CreateParams(TCreateParams& params) override
    {
        TForm::CreateParams(params);
        params.Style = (params.Style & ~(WS_VISIBLE | WS_OVERLAPPEDWINDOW)) | WS_POPUP;
        params.WinClassName = u"VeskTestHost";
    }
    void CreateHandle() override
    {
        TForm::CreateHandle();
        if (Visible())
            ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    }
};
