// The preview window's keys: the actions of the host's pane commands with the host's shortcuts, and
// the dialog font, both read from the host's settings file; the keys are matched while the page has
// the focus, before the host's message loop sees them.
#include "plugins/preview/MainForm.Keys.h"

#include "base/QuotedList.h"

#include "framework/ActnList.h"
#include "framework/GdiHandle.h"
#include "framework/Graphics.h"
#include "plugins/preview/HostSettings.h"
#include "ui/controls/ScaledForm.h"

#include <algorithm>
#include <array>

namespace vistel {

namespace {

// Windows 8 (6.2) or later: the dialog font then defaults to the system's icon-title font.
bool Windows8OrLater()
{
    using RtlGetVersionProc = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    const auto get = reinterpret_cast<RtlGetVersionProc>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    if (!get || get(&version) != 0)
        return false;
    return version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 2);
}

void UseIconTitleFont(TFont& font)
{
    LOGFONTW title{};
    if (!::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof title, &title, 0))
        return;
    int dpi = 96;
    if (const ScopedWindowDC screen(nullptr); screen.Get())
        dpi = ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
    font.SetName(FromWStr(title.lfFaceName));
    font.SetSize(::MulDiv(title.lfHeight < 0 ? -title.lfHeight : title.lfHeight, 72, dpi > 0 ? dpi : 96));
}

} // namespace

TMainForm::TKeys::TKeys(TMainForm& form) : FForm(form), FOwner(nullptr), FActionList(FOwner.Make<TActionList>())
{
    const std::array<std::pair<const char16_t*, int32_t>, 3> panes = {
        std::pair{u"次のペイン(&E)", CommandNextPane}, std::pair{u"前のペイン(&I)", CommandPrevPane},
        std::pair{u"アクティブなペイン(&P)", CommandActivePane}};
    for (size_t i = 0; i < panes.size(); ++i) {
        TAction* action = FActionList->NewAction(PaneActionNames[i], panes[i].first);
        action->Category = u"Window";
        const int32_t command = panes[i].second;
        action->OnExecute = [this, command](TAction&) { FForm.FCore->Host().ExecCommand(command); };
    }
    ReadHostSettings();
    Forms().push_back(this);
    if (!Hook())
        Hook() = ::SetWindowsHookExW(WH_GETMESSAGE, &KeyHook, nullptr, ::GetCurrentThreadId());
}

TMainForm::TKeys::~TKeys()
{
    auto& forms = Forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (forms.empty() && Hook()) {
        ::UnhookWindowsHookEx(Hook());
        Hook() = nullptr;
    }
}

void TMainForm::TKeys::ReadHostSettings()
{
    const THostSettings host = ReadHostSettingsFile(DialogFont().Size());
    if (host.FontName) {
        DialogFont().SetName(*host.FontName);
        DialogFont().SetSize(host.FontSize);
    } else if (Windows8OrLater()) {
        UseIconTitleFont(DialogFont());
    }
    if (!host.PaneKeys)
        return;
    for (size_t i = 0; i < PaneActionNames.size(); ++i) {
        TAction* action = FActionList->FindAction(PaneActionNames[i]);
        const std::vector<String> keys = SplitQuotedList((*host.PaneKeys)[i], u',');
        action->SecondaryShortCuts.Clear();
        action->SetShortCut(keys.empty() ? 0 : TextToShortCut(keys[0]));
        for (size_t k = 1; k < keys.size(); ++k)
            action->SecondaryShortCuts.Add(keys[k]);
    }
}

// A key pressed in the window or in the browser inside it runs the window's action for it; the
// message is then dropped, so neither the page nor the host sees it. Any other key-down for the page
// goes to the page at once: the host's message loop would otherwise match it against the editor's
// shortcuts first (Ctrl+C would copy the editor's line, not the page's selection), which a browser
// in a process of its own never lets happen. System keys (Alt) stay with the host for its menus.
LRESULT CALLBACK TMainForm::TKeys::KeyHook(int code, WPARAM wParam, LPARAM lParam)
{
    try {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && msg &&
            (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)) {
            const std::vector<TKeys*> forms = Forms();
            for (TKeys* keys : forms) {
                const HWND window = keys->FForm.FHandle;
                if (!window || (msg->hwnd != window && !::IsChild(window, msg->hwnd)))
                    continue;
                if (keys->FActionList->IsShortCut(*msg)) {
                    msg->message = WM_NULL;
                } else if (msg->message == WM_KEYDOWN && msg->hwnd != window) {
                    MSG page = *msg;
                    msg->message = WM_NULL;
                    ::TranslateMessage(&page);
                    ::DispatchMessageW(&page);
                }
                break;
            }
        }
    } catch (...) {
        // A failing command leaves the key to its window.
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

std::vector<TMainForm::TKeys*>& TMainForm::TKeys::Forms()
{
    static std::vector<TKeys*> forms; // the live windows of this thread
    return forms;
}

HHOOK& TMainForm::TKeys::Hook()
{
    static HHOOK hook = nullptr;
    return hook;
}

TActionList& TMainForm::ActionList() noexcept { return FKeys->ActionList(); }

} // namespace vistel
