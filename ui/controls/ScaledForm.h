// The per-monitor-DPI base forms: TCustomScaledForm rescales itself when its window moves to a
// monitor of another DPI and scales its non-client area where the system needs to be asked;
// TScaledForm (every dialog) also shows the program's dialog font at its own DPI.
#pragma once

#include "Form.h"

class TFont;

class TCustomScaledForm : public DarkModeClasses::TForm {
public:
    using DarkModeClasses::TForm::TForm;

    // A system metric at the form's DPI (Windows 10 build 14393 on), else the system's value.
    int GetScaledSystemMetrics(int index);

    // OnBeforeMonitorDpiChanged and OnAfterMonitorDpiChanged (old DPI, new DPI) are the class
    // library's events: before the form rescales and after.
    void WndProc(TMessage& message) override;

private:
    void WMDpiChanged(TMessage& message);
};

class TScaledForm : public TCustomScaledForm {
public:
    using TCustomScaledForm::TCustomScaledForm;

protected:
    void DoShow() override;
};

// The program-wide dialog font that every TScaledForm shows, its height meant for the screen's DPI.
TFont& DialogFont();
