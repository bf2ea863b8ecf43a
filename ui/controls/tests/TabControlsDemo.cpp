// Shows the document tabs, or with "controls" the dark-capable simple controls, for a look at them
// (not a test): "dark" forces dark mode through the recording system services, "highlight"
// highlights the active tab; the window stays up for the given milliseconds.
#include "FakeSystemApi.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/Form.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ColorBox.h"
#include "ui/controls/ComboBoxFx.h"
#include "ui/controls/PageControlEx.h"
#include "framework/Application.h"

#include <cstdlib>
#include <cwchar>

// Puts one form on screen in one of two scenes and pumps messages until the hold time has run out.
// The arguments are read first, then the fake system services and dark mode are set up, and only
// then are the form and its controls made. The controls scene has its own loop and returns early;
// otherwise four tab sheets are built on a page control that fills the form. Nothing is checked,
// and the exit code is 0 either way.
int wmain(int argc, wchar_t** argv)
{
    bool dark = false, highlight = false, controls = false;
    int hold = 3000;
    // The words may come in any order, and an argument that is none of them is read as the hold
    // time, the last one winning. wcstol gives 0 for text without digits, so a misspelt word makes
    // the window close at once.
    for (int i = 1; i < argc; ++i) {
        if (!std::wcscmp(argv[i], L"dark"))
            dark = true;
        else if (!std::wcscmp(argv[i], L"controls"))
            controls = true;
        else if (!std::wcscmp(argv[i], L"highlight"))
            highlight = true;
        else
            hold = std::wcstol(argv[i], nullptr, 10);
    }
    FakeSystemApi api;
    api.RealParentBackground = true;
    api.PartColor = 0xE0E0E0;
    api.Metrics[SM_CXVSCROLL] = 17;
    if (dark) {
        InitDarkMode();
        FakeSystemApi::SystemDark = true;
        ForceAppDarkMode(true);
    }
    SetHighlightActiveTab(highlight);
    // Colours are 0xBBGGRR: 0x2080FF is red 255, green 128, blue 32, an orange, and 0xFF8000 is
    // red 0, green 128, blue 255, a blue.
    SetActiveTabColor(highlight ? 0x2080FF : 0xFF8000);
    // Declared after api, so it is destroyed first, while the fake services are still there.
    TComponent root(nullptr);
    auto* form = root.Make<DarkModeClasses::TForm>();
    form->SetBounds(0, 0, 720, 200);
    if (controls) {
        api.PartSize = {13, 13};
        TWinControl* parent = form;
        // parent is captured by reference, so assigning it below redirects the later calls. The
        // control comes back with its own type, which lets the caller go on with that type's
        // setters.
        auto add = [&parent](auto* control, int left, int top, int width, int height) {
            control->SetBounds(left, top, width, height);
            control->SetParent(parent);
            return control;
        };
        auto* group = add(form->Make<DarkModeClasses::TGroupBox>(), 10, 10, 330, 170);
        group->SetCaption(u"検索オプション");
        // From here the controls go into the group box, until parent is set back to the form.
        parent = group;
        add(form->Make<DarkModeClasses::TCheckBox>(), 20, 35, 150, 20)->SetCaption(u"大文字と小文字を区別");
        auto* checked = add(form->Make<DarkModeClasses::TCheckBox>(), 20, 60, 150, 20);
        checked->SetCaption(u"単語単位");
        checked->SetChecked(true);
        auto* radio = add(form->Make<DarkModeClasses::TRadioButton>(), 180, 35, 150, 20);
        radio->SetCaption(u"上へ");
        radio->SetChecked(true);
        auto* disabledRadio = add(form->Make<DarkModeClasses::TRadioButton>(), 180, 60, 150, 20);
        disabledRadio->SetCaption(u"下へ (無効)");
        disabledRadio->SetEnabled(false);
        auto* label = add(form->Make<DarkModeClasses::TLabel>(), 20, 90, 300, 18);
        label->SetCaption(u"無効なラベル");
        label->SetEnabled(false);
        auto* edit = add(form->Make<DarkModeClasses::TEdit>(), 20, 115, 140, 22);
        edit->SetText(u"edit");
        auto* disabledEdit = add(form->Make<DarkModeClasses::TEdit>(), 180, 115, 140, 22);
        disabledEdit->SetText(u"disabled");
        disabledEdit->SetEnabled(false);
        auto* bevel = add(form->Make<DarkModeClasses::TBevel>(), 20, 150, 300, 2);
        bevel->SetShape(DarkModeClasses::TBevelShape::bsTopLine);
        parent = form;
        auto* colors = add(form->Make<DarkModeClasses::TColorBox>(), 360, 20, 160, 24);
        colors->AddColor(u"自動", 0xFFFFFF);
        colors->AddColor(u"1", 0x3080FF);
        colors->SetItemIndex(1);
        auto* history = add(form->Make<TComboBoxFx>(), 360, 60, 300, 24);
        history->Items().Add(u"previous");
        history->SetText(u"first line\nsecond line");
        history->SetButtonLeft(665);
        history->SetMultiline(true);
        history->SetMemoHeight(60);
        form->Show();
        if (dark)
            ::SendMessageW(form->Handle(), WM_THEMECHANGED, 0, 0);
        const DWORD begin = ::GetTickCount();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it is 32. The short sleep keeps the loop from using a whole processor core.
        while (::GetTickCount() - begin < static_cast<DWORD>(hold)) {
            Application().ProcessMessages();
            ::Sleep(10);
        }
        return 0;
    }
    auto* tabs = form->Make<TPageControlEx>();
    tabs->SetParent(form);
    tabs->SetAlign(TAlign::alClient);
    const char16_t* captions[] = {u"readme.md", u"長いファイル名のテキスト.txt", u"notes.txt", u"main.cpp"};
    TTabSheetEx* sheets[4] = {};
    for (int i = 0; i < 4; ++i) {
        sheets[i] = form->Make<TTabSheetEx>();
        sheets[i]->SetCaption(captions[i]);
        sheets[i]->SetPageControl(tabs);
    }
    // One modified and one read-only sheet, next to two plain ones, show the different tab states
    // side by side.
    sheets[1]->SetModified(true);
    sheets[2]->SetReadOnly(true);
    form->Show();
    tabs->SetActivePage(sheets[0]);
    tabs->SetDirtyIndicator(true);
    tabs->SetCloseButtonPosition(TCloseButtonPosition::cbpOnEachTab);
    // Called once the close-button position is set, so that the buttons are updated for the new
    // setting; the repaint asked for next is handled in the loop below.
    tabs->UpdateTabButtons();
    tabs->Invalidate();
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < static_cast<DWORD>(hold)) {
        Application().ProcessMessages();
        ::Sleep(10);
    }
    return 0;
}
