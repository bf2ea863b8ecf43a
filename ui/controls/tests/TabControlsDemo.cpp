// Shows the document tabs for a look at them (not a test): "dark" forces dark mode through the
// recording system services, "highlight" highlights the active tab; the window stays up for the
// given milliseconds.
#include "FakeSystemApi.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/Form.h"
#include "ui/controls/PageControlEx.h"
#include "ui/framework/Application.h"

#include <cstdlib>
#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    bool dark = false, highlight = false;
    int hold = 3000;
    for (int i = 1; i < argc; ++i) {
        if (!std::wcscmp(argv[i], L"dark"))
            dark = true;
        else if (!std::wcscmp(argv[i], L"highlight"))
            highlight = true;
        else
            hold = std::wcstol(argv[i], nullptr, 10);
    }
    FakeSystemApi api;
    api.RealParentBackground = true;
    if (dark) {
        InitDarkMode();
        FakeSystemApi::SystemDark = true;
        ForceAppDarkMode(true);
    }
    SetHighlightActiveTab(highlight);
    SetActiveTabColor(highlight ? 0x2080FF : 0xFF8000);
    TComponent root(nullptr);
    auto* form = root.Make<DarkModeClasses::TForm>();
    form->SetBounds(0, 0, 720, 200);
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
    sheets[1]->SetModified(true);
    sheets[2]->SetReadOnly(true);
    form->Show();
    tabs->SetActivePage(sheets[0]);
    tabs->SetDirtyIndicator(true);
    tabs->SetCloseButtonPosition(TCloseButtonPosition::cbpOnEachTab);
    tabs->UpdateTabButtons();
    tabs->Invalidate();
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < static_cast<DWORD>(hold)) {
        Application().ProcessMessages();
        ::Sleep(10);
    }
    return 0;
}
