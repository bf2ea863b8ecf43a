// The frames of the editor windows and the exports' bodies.
#include "plugins/preview/VistelFrame.h"

#include "app/extensions/PluginInterface.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "base/TextHelpers.h"
#include "plugins/preview/HostEditor.h"
#include "plugins/preview/MainForm.h"
#include "plugins/preview/PreviewEnvironment.h"
#include "plugins/preview/PreviewHelpers.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/VistelTexts.h"

#include <shellapi.h>

namespace vistel {

using namespace PluginApi;

// Ties each editor window of the host to its preview. HE_CREATE makes the frame list,
// HE_CREATEFRAME and HE_CLOSEFRAME add and remove a window's frame, and HE_CLOSE frees the list;
// other events, commands and messages find their frame by window handle. Within a frame, changes
// to the text or the document mark the preview as pending, and Idle turns the mark into one
// update. FPreview is null while no preview exists, and DestroyPreview clears FBarID along with
// it.
std::unique_ptr<TFrameList> Frames;

namespace {

// The handle is captured by value, so the THost does not depend on this call's variables.
// SendMessageW returns only once the window has answered.
THost HostOf(HWND window)
{
    return THost([window](uint32_t message, UParam wParam, Param lParam) {
        return static_cast<Param>(::SendMessageW(window, message, wParam, lParam));
    });
}

bool WindowsAtLeast7()
{
    using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // RtlGetVersion is looked up at run time and reports the real version, whereas GetVersionEx
    // may report an older one to a program without a matching manifest.
    auto get = reinterpret_cast<TRtlGetVersion>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    // When the version cannot be read, the system is taken to be new enough rather than refusing
    // to open.
    if (!get || get(&info) != 0)
        return true;
    // Windows 7 is version 6.1: 6.0 fails, 6.1 passes by its minor number and 10.0 by its major
    // number alone.
    return info.dwMajorVersion > 6 || (info.dwMajorVersion == 6 && info.dwMinorVersion >= 1);
}

// Handles what is queued and returns as soon as the queue is empty; it does not wait for new
// messages.
void ProcessMessages()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

} // namespace

// Defined here because unique_ptr needs the complete TMainForm to delete it, and the header only
// declares that class.
TVistelFrame::~TVistelFrame() { DestroyPreview(); }

void TVistelFrame::OnCommand(HWND)
{
    if (FPreview)
        Close();
    else
        Open();
}

BOOL TVistelFrame::QueryStatus(HWND, BOOL* checked)
{
    // The caller may pass null when it does not want the check mark. The result is nonzero with or
    // without a preview, so the command stays available to close or open one.
    if (checked)
        *checked = FPreview ? -1 : 0;
    return -1;
}

LRESULT TVistelFrame::PluginProc(HWND, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case PP_HASPROPERTIES: return 1;
    case PP_SHOWPROPERTIES: return ShowProperties() ? 1 : 0;
    default: return 0;
    }
}

bool TVistelFrame::ShowProperties()
{
    if (FPreview)
        return FPreview->ShowOptions();
    // Without an open preview the dialog still needs a form to work on, so one is made for this
    // call and freed at its end. The bar position is handed over and back by hand because form and
    // frame each hold a copy.
    TMainForm temporary(FWindow);
    temporary.FBarPos = FBarPos;
    temporary.ThemeChanged();
    const bool confirmed = temporary.ShowOptions();
    if (confirmed)
        FBarPos = temporary.FBarPos;
    return confirmed;
}

void TVistelFrame::ReadSettings()
{
    TFrameSettings settings;
    // The present values go in first, so a field the reader leaves alone keeps them.
    settings.OpenStartup = FOpenStartup;
    settings.BarPos = FBarPos;
    ReadFrameSettingsFile(settings);
    FOpenStartup = settings.OpenStartup;
    FBarPos = settings.BarPos;
}

void TVistelFrame::WriteSettings() { WriteOpenStartupFile(FOpenStartup); }

bool TVistelFrame::ModeListed(const String& mode) const { return ModeList.IndexOf(mode) >= 0; }

void TVistelFrame::ClearOpenStartup()
{
    // The file is written only when the flag really changes.
    if (FOpenStartup) {
        FOpenStartup = false;
        WriteSettings();
    }
}

void TVistelFrame::OnEvents(HWND, UINT event, LPARAM lParam)
{
    const THost host = HostOf(FWindow);
    // The events are bits and one call may carry several, hence separate tests instead of a
    // switch. Any of the steps can open or destroy the preview, so later ones test FPreview again.
    if (event & HE_CREATEFRAME) {
        ReadSettings();
        FModeName = host.GetMode();
        // With automatic display on, the mode list alone decides and FOpenStartup is ignored.
        // OnCommand toggles, which means opening here, as a new frame has no preview.
        if (AutoDisplay ? ModeListed(FModeName) : FOpenStartup)
            OnCommand(FWindow);
    }
    if (event & HE_CLOSEFRAME)
        Close();
    if (event & (HE_MODECHANGED | HE_DOCSELCHANGED)) {
        if (AutoDisplay) {
            const String mode = host.GetMode();
            // Only a change of mode opens or closes the bar, so a bar the user closed stays closed
            // while moving between documents of the same mode.
            if (!SameAsciiText(mode, FModeName)) {
                if (ModeListed(mode))
                    Open();
                else
                    Close();
                FModeName = mode;
            }
        }
        if (FPreview) {
            FPreview->Core().FReload = true;
            FPreview->Core().FUpdatePending = true;
            if (event & HE_MODECHANGED)
                FPreview->UpdateDarkMode();
            // Another document on view shows at once: while the host asks its close questions, tab by
            // tab in a message box, no idle event comes, and the page would show the tab left.
            if (event & HE_DOCSELCHANGED)
                Idle();
        }
    }
    if ((event & HE_CUSTOMBARCLOSING) && lParam) {
        const auto* info = reinterpret_cast<const TCustomBarCloseInfo*>(lParam);
        // The process is ended only when no second frame is listed, since another frame's preview
        // could still be using the browser.
        if (info->nBarID == FBarID && FPreview && Frames && Frames->Count() < 2)
            FPreview->CloseBrowserProcess();
    }
    if ((event & HE_CUSTOMBARCLOSED) && lParam) {
        const auto* info = reinterpret_cast<const TCustomBarCloseInfo*>(lParam);
        // Events for other bars are passed over. The test must come before DestroyPreview, which
        // sets FBarID to 0.
        if (info->nBarID == FBarID) {
            DestroyPreview();
            // Bit 0 of the reason decides whether the preview opens at the next start: reasons 1
            // and 3 set the flag, 2 clears it.
            FOpenStartup = (info->nReason & 1) != 0;
            WriteSettings();
        }
    }
    if ((event & HE_CHANGED) && FPreview) {
        FPreview->Core().FChangeCount++;
        FPreview->Core().FUpdatePending = true;
    }
    if ((event & (HE_CARETMOVED | HE_SCROLL)) && FPreview) {
        TPreviewCore& core = FPreview->Core();
        if (core.IsDocument()) {
            Point scroll{};
            host.GetScrollPos(scroll);
            if (scroll.x != core.FScrollPos.x || scroll.y != core.FScrollPos.y) {
                // Only vertical movement is passed on: going from (0, 40) to (8, 40) stores the
                // new position without calling EditorScrolled.
                if (scroll.y != core.FScrollPos.y)
                    FPreview->EditorScrolled();
                core.FScrollPos = scroll;
            }
        } else {
            // The preview is not showing the document, so moving in the editor drops the linked
            // file and asks for a reload.
            core.FReload = true;
            core.FLinkedFile.clear();
            core.FUpdatePending = true;
        }
    }
    if (event & HE_IDLE)
        Idle();
    if ((event & HE_DPICHANGED) && FPreview)
        FPreview->ChangeDpi(static_cast<int>(lParam));
    if ((event & HE_DARKMODECHANGED) && FPreview)
        FPreview->ThemeChanged();
}

void TVistelFrame::Open()
{
    if (FPreview)
        return;
    if (!WindowsAtLeast7()) {
        // Clearing the stored flag keeps a failed start from bringing up the same message at every
        // launch.
        ClearOpenStartup();
        ::MessageBoxW(FWindow, NeedsWindows7Text, DisplayName, MB_OK | MB_ICONERROR);
        return;
    }
    const String loader = ExtractFilePath(PreviewEnvironment().HostProgramFile()) + u"WebView2Loader.dll";
    if (!FileExistsSafe(loader)) {
        ClearOpenStartup();
        ::MessageBoxW(FWindow, LoaderMissingText, DisplayName, MB_OK | MB_ICONERROR);
        return;
    }
    FPreview = std::make_unique<TMainForm>(FWindow);
    FPreview->FBarPos = FBarPos;
    if (FPreview->FAvailable) {
        ::SetWindowPos(FPreview->Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(FPreview->Handle(), SW_SHOWNA);
        TCustomBarInfo info{};
        info.cbSize = 40;
        info.hwndClient = FPreview->Handle();
        info.pszTitle = DisplayName;
        info.iPos = FBarPos;
        // An id of 0 means the host opened no bar, and the preview is then destroyed again.
        FBarID = static_cast<int32_t>(::SendMessageW(FWindow, HM_OPENCUSTOMBAR, 0, reinterpret_cast<LPARAM>(&info)));
        if (FBarID == 0)
            DestroyPreview();
        return;
    }
    // Destroyed before the message box, which dispatches messages while it is open: events
    // arriving then must find no half-opened preview.
    DestroyPreview();
    ClearOpenStartup();
    if (::MessageBoxW(FWindow, InstallRuntimeText, HostCaption, MB_OKCANCEL | MB_ICONWARNING) == IDOK)
        ::ShellExecuteW(FWindow, L"OPEN", RuntimeDownloadAddress, nullptr, nullptr, SW_SHOWNORMAL);
}

void TVistelFrame::Close()
{
    // While FCanCloseBar is false nothing happens, so callers cannot count on the preview being
    // gone afterwards.
    if (FPreview && FPreview->FCanCloseBar) {
        ::SendMessageW(FWindow, HM_CLOSECUSTOMBAR, static_cast<WPARAM>(FBarID), 0);
        // If the host reported HE_CUSTOMBARCLOSED during the call above, the preview is already
        // gone and this only resets the id.
        DestroyPreview();
    }
}

void TVistelFrame::DestroyPreview()
{
    if (FPreview) {
        // A form still being created is not freed; messages are dispatched between pauses of 100
        // ms so that its creation can go on.
        while (FPreview->FCreating) {
            ProcessMessages();
            ::Sleep(100);
        }
        if (FPreview->Busy()) {
            // pandoc runs inside one of the window's commands: it is cancelled, and the window ends
            // itself once that command has returned.
            FPreview->OrphanWhileBusy();
            (void)FPreview.release();
        }
        // After the release above the pointer is null and this does nothing.
        FPreview.reset();
    }
    FBarID = 0;
}

void TVistelFrame::Idle()
{
    if (!FPreview || !FPreview->Core().FUpdatePending)
        return;
    // The form's position differs once the options have changed it. The bar gets its position only
    // when it is opened, so it is closed and reopened; the frame's copy is set first because Open
    // reads it.
    if (FPreview->FBarPos != FBarPos) {
        FBarPos = FPreview->FBarPos;
        Close();
        Open();
        return;
    }
    FPreview->UpdatePreview();
    // UpdatePreview may have led to the preview being destroyed, so the pointer is tested again.
    if (FPreview)
        FPreview->Core().FUpdatePending = false;
}

TVistelFrame* TFrameList::Find(HWND window) const
{
    for (const auto& frame : FFrames) {
        if (frame->FWindow == window)
            return frame.get();
    }
    return nullptr;
}

void TFrameList::Remove(TVistelFrame* frame)
{
    for (auto it = FFrames.begin(); it != FFrames.end(); ++it) {
        if (it->get() == frame) {
            FFrames.erase(it);
            // Erasing frees the frame and invalidates the iterator, so the loop must end here.
            return;
        }
    }
}

void TFrameList::Clear()
{
    while (!FFrames.empty())
        FFrames.pop_back();
}

void VistelOnCommand(HWND window)
{
    if (TVistelFrame* frame = Frames ? Frames->Find(window) : nullptr)
        frame->OnCommand(window);
}

BOOL VistelQueryStatus(HWND window, BOOL* checked)
{
    TVistelFrame* frame = Frames ? Frames->Find(window) : nullptr;
    return frame ? frame->QueryStatus(window, checked) : 0;
}

void VistelOnEvents(HWND window, UINT event, LPARAM lParam)
{
    if (event & HE_CREATE) {
        Frames = std::make_unique<TFrameList>();
        SettleBrowserDataFolder();
        // A preview that will show with the first window gets its browser started now, while the host
        // is still starting (the browser takes seconds to answer). Automatic display depends on the
        // first document's mode, unknown yet: a browser started for nothing would be ended at once,
        // which holds up the start.
        TFrameSettings settings;
        ReadFrameSettingsFile(settings);
        // An unsuitable system is passed over silently here; Open shows the message later.
        if (settings.OpenStartup && !AutoDisplay && WindowsAtLeast7())
            StartBrowserAhead();
        return;
    }
    if (!Frames)
        return;
    if (event & HE_CREATEFRAME) {
        // A major number of 0 means the version has not been read yet, so the host is asked only
        // until it is known.
        if (HostVersion.Major == 0)
            HostVersion = ParseHostVersion(HostOf(window).GetVersionString());
        auto frame = std::make_unique<TVistelFrame>(window);
        // The frame handles its creation before it joins the list, so Find does not return it
        // while its preview is opening.
        frame->OnEvents(window, event, lParam);
        // The list can vanish if HE_CLOSE arrives while the preview opens; the frame is then freed
        // at the end of this block.
        if (Frames)
            Frames->Add(std::move(frame));
        // The frame's preview, if it opened, has joined the browser started ahead.
        ReleaseBrowserAhead(false);
        return;
    }
    if (event & HE_CLOSEFRAME) {
        if (TVistelFrame* frame = Frames->Find(window)) {
            frame->OnEvents(window, event, lParam);
            Frames->Remove(frame);
        }
        return;
    }
    if (event & HE_CLOSE) {
        // The frames go first, because their previews must end before the browser is released and
        // its data folder removed.
        Frames.reset();
        ReleaseBrowserAhead(true);
        RemoveSettledBrowserDataFolder(); // the browsers have ended with their windows
        return;
    }
    if (TVistelFrame* frame = Frames->Find(window))
        frame->OnEvents(window, event, lParam);
}

LRESULT VistelPluginProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PP_GETNAME || message == PP_GETVERSION) {
        const wchar_t* text = message == PP_GETNAME ? DisplayName : VersionText;
        // The copy is cut to wParam characters including the terminator, while the full length is
        // returned: with wParam 4, "Vistel" is copied as "Vis" and 6 is returned. A caller can
        // thus ask for the length with a null buffer.
        if (lParam && wParam > 0)
            ::lstrcpynW(reinterpret_cast<wchar_t*>(lParam), text, static_cast<int>(wParam));
        return static_cast<LRESULT>(::lstrlenW(text));
    }
    if (!Frames)
        return 0;
    TVistelFrame* frame = Frames->Find(window);
    // The message may be addressed to a direct child of the editor window, so the parent is tried
    // once.
    if (!frame) {
        window = ::GetParent(window);
        frame = Frames->Find(window);
    }
    return frame ? frame->PluginProc(window, message, wParam, lParam) : 0;
}

} // namespace vistel
