// What the three mode dialogs share: a fixed dialog over its owner with controls placed at 96 DPI,
// its message boxes and file dialogs through the test seams, and the selection of a virtual list.
#pragma once

#include "ModeDialogs.h"

#include "app/shell/ControlHelpers.h"

#include "framework/CheckBox.h"
#include "ui/controls/ListViewEx.h"
#include "ui/controls/ScaledForm.h"
#include "ui/controls/SimpleControls.h"
#include "framework/PlaceControl.h"

#include <vector>

using ModeButton = DarkModeClasses::TButton;
using ModeEdit = DarkModeClasses::TEdit;
using ModeLabel = DarkModeClasses::TLabel;

class TModeDialog : public TScaledForm {
public:
    TModeDialog(::TForm* owner, const String& caption, int clientWidth, int clientHeight);

    template <class T> T* Place(int left, int top, int width, int height, TWinControl* parent = nullptr)
    {
        return ::Place<T>(parent ? *parent : *this, *this, left, top, width, height);
    }
    ModeButton* Button(const char16_t* caption, int left, int top, int width = 75, TWinControl* parent = nullptr);
    ModeLabel* Label(const char16_t* caption, int left, int top, int width, TWinControl* parent = nullptr);
    // A report-style virtual list with one column.
    TListViewEx* List(const char16_t* column, int columnWidth, int left, int top, int width, int height,
                      TWinControl* parent = nullptr);

    // Sizes the window for its client area and shows it modally.
    TModalResult Run();
    int Ask(const String& text, UINT flags);
    bool ChooseFile(bool save, const String& filter, const String& defaultExt, int& filterIndex, String& fileName);

    std::function<void()> OnShown;

protected:
    void CreateParams(TCreateParams& params) override;
    void DoShow() override;

private:
    int FClientW, FClientH;
};

// Selects exactly these rows; the first becomes the focused one, scrolled into view.
void SelectRows(TListView& list, const std::vector<int>& rows);
// The first row from start whose text begins with typed (a-z compared without case), or -1.
int FindRowByPrefix(int count, int start, const String& typed, const std::function<String(int)>& textOf);
