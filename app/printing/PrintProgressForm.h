// TPrintProgressForm: the small modeless window the drawing pass shows while it renders pages, with a
// cancel button; it lets pending messages run once per display line. While it is up the other windows
// of the program are disabled, so nothing closes or changes the document under the pass.
#pragma once

#include "ui/controls/ScaledForm.h"

#include <memory>
#include <vector>

class TButton;
class TLabel;
class TNotePadPrinter;
class TProgressBar;

class TPrintProgressForm : public TScaledForm {
public:
    TPrintProgressForm(TComponent* owner, TNotePadPrinter& printer);
    ~TPrintProgressForm() override;

    TLabel* ProgressLabel = nullptr;
    TProgressBar* ProgressBar = nullptr;
    TButton* CancelButton = nullptr;
    // Set by the button and by any close of the window.
    bool Cancelled = false;

    // The label shows caption, the bar Round(index / max x 100) (100 when max is 0); both repaint at
    // once, then pending messages run.
    void UpdateProgress(const String& caption, int32_t index, int32_t max);
    // Shows the window without waiting and disables the program's other windows.
    void Begin(const String& caption);
    int32_t Position() const noexcept { return FPosition; }

protected:
    void CreateParams(TCreateParams& params) override;
    void DoClose(TCloseAction& action) override;

private:
    void EnableOthers();
    ::TForm* FDialog; // the print dialog (the printer's owner); not owned
    std::vector<HWND> FDisabled;
    int32_t FPosition = 0;
};

// Creates the window over the printer's owner, shows it and returns it.
std::unique_ptr<TPrintProgressForm> ShowPrintProgress(TNotePadPrinter& printer, const String& caption);
