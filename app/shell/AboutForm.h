// TAboutForm: the version box of the Help menu. Besides the program's name, version and the credits of
// the libraries this build bundles, it copies a summary of the environment for support requests, and a
// double-click on the icon opens the settings folder.
#pragma once

#include "framework/UserHandle.h"
#include "ui/controls/ScaledForm.h"

#include <windows.h>

#include <functional>
#include <span>
#include <vector>

class TButton;
class TLabel;
class TPaintBox;

// A loaded plug-in as the box asks it for its name and version.
struct TAboutPlugin {
    String FileName;
    // The plug-in's PluginProc (window, message, wParam, lParam); 0 when it does not answer.
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> Proc;
};

class TAboutForm : public TScaledForm {
public:
    TAboutForm(TComponent* owner, std::span<const TAboutPlugin> plugins);
    ~TAboutForm() override;

    TPaintBox* PaintBox;
    // Label1 .. Label14 in their order: name, version, notice, home page, then a credit and its
    // library's home page for each bundled library. The link labels are Links.
    std::vector<TLabel*> Labels;
    std::vector<TLabel*> Links;
    TButton* CopyButton;
    TButton* OKButton;

    // What the copy button puts on the clipboard: the program, the engine in use, the fixed libraries,
    // every plug-in and the system, one per line.
    String CopyText();
    HICON Icon() const noexcept { return FIcon.Get(); }
    void WndProc(TMessage& message) override;

protected:
    void DoShow() override;

private:
    void PaintBoxPaint();
    void PaintBoxDblClick();
    void CopyButtonClick();
    void AccentColorChange();

    TIconHandle FIcon;
    int FIconSize = 0;
    std::vector<TAboutPlugin> FPlugins;
};

// Shows the box modally over owner and frees it; true when it closed with OK.
bool ShowAboutForm(::TForm* owner, std::span<const TAboutPlugin> plugins = {});
