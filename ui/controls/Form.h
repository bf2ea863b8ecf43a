// The dark form: follows the system's dark mode and accent colour; when its window is created it
// asks for a dark or light title bar, and on WM_THEMECHANGED it gives itself and every control it
// owns the dark or light window theme and colours. Dialogs and the editor window derive from it.
#pragma once

#include "framework/Dialogs.h"
#include "framework/Form.h"
#include "framework/GdiHandle.h"

#include <cstdint>
#include <functional>
#include <map>

namespace DarkModeClasses {

class TForm : public ::TForm {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // The system accent colour changed (after the shared accent colour was refreshed).
    std::function<void(TForm& sender)> OnAccentColorChange;
    // Fired at the end of every re-theming.
    std::function<void(TForm& sender)> OnDarkModeChange;

    void WndProc(TMessage& message) override;

protected:
    void DoShow() override;

private:
    void WMCreate();
    void WMSettingChange(const wchar_t* text);
    void Retheme();
    bool CtlColor(TMessage& message);

    uint32_t FLastAccentColor = 0;
    bool FLastDarkModeActive = false;
    std::map<TColor, TBrushHandle> FBrushes; // the brushes answered for WM_CTLCOLOR*
};

} // namespace DarkModeClasses

namespace VeskClasses {

// File dialogs owned by the window of their owner control (when it is one), not by the active form.
class TOpenDialog : public ::TOpenDialog {
public:
    using ::TOpenDialog::TOpenDialog;
    bool Execute(HWND owner = nullptr) override;
};

class TSaveDialog : public ::TSaveDialog {
public:
    using ::TSaveDialog::TSaveDialog;
    bool Execute(HWND owner = nullptr) override;
};

// The owner window a dialog owned by component shows for: the window of a windowed control (made
// when it does not exist yet), else nullptr (the class library's choice, the active form).
HWND DialogOwnerWindow(TComponent* owner);

} // namespace VeskClasses
