// TChildForm: the window's private messages, the close-command grouping, the title-icon clicks and
// what minimising and restoring the window tell it.
#include "app/window/ChildForm.h"
#include "app/window/WindowRooms.h"

#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/document/TextFreeWait.h"
#include "app/settings/ProgramSettings.h"
#include "app/window/ChildFormHost.h"
#include "app/window/PluginHooks.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowPopups.h"
#include "framework/ActnList.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/DragDrop.h"
#include "ui/controls/PageControlEx.h"
#include "ui/controls/TabHighlight.h"
#include "framework/Application.h"
#include "framework/Edit.h"

namespace {

// A click on the title icon shows the system menu after the double-click time (so that a double click
// can be told apart and swallowed).
bool SysIconClickPending = false;
POINT SysIconClickPoint{};
constexpr UINT_PTR SysMenuTimerId = 101;

void CALLBACK SysMenuPopupTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(window, id);
    ::PostMessageW(window, 0x313 /* WM_POPUPSYSTEMMENU */, 0, MAKELPARAM(SysIconClickPoint.x, SysIconClickPoint.y));
}

} // namespace

void TChildForm::WndProc(TMessage& message)
{
    if (CommitsCompositionFirst(message.Msg))
        CompleteInlineComposition();
    if (message.Msg >= PluginMessageFirst && message.Msg <= PluginMessageLast)
        if (IWindowPlugins* plugins = WindowServices().Plugins; plugins && plugins->WindowMessage(*this, message))
            return;
    switch (message.Msg) {
    case VM_RUNEVENTMACROS:
        // A long run's progress reports serve the window's messages: a macro run from there would edit
        // or save a text that stands half changed. It waits for the run's end.
        if (AnyTextHeld()) {
            FEventMacrosAfterRun.emplace_back(message.WParam, message.LParam);
            EventMacrosAfterRunWait->Start();
            message.Result = 0;
            return;
        }
        // lParam names the document whose event it is; one closed meanwhile is no longer found, and
        // the macros then run without an event document.
        RunEventMacros(static_cast<int32_t>(message.WParam),
                       EditorForms ? EditorForms->FindByHandle(reinterpret_cast<HWND>(message.LParam)) : nullptr);
        message.Result = 0;
        return;
    case VM_NOTIFYPLUGINS:
        NotifyPlugins(static_cast<uint32_t>(message.WParam), message.LParam);
        message.Result = 0;
        return;
    case VM_CLOSEALL:
        if (TAction* action = Action(u"FileCloseAllAction"))
            action->Execute();
        message.Result = 0;
        return;
    case VM_REPAINTEDITOR:
        RepaintPending = false;
        if (TEditorForm* document = GetActiveEditor(); document && WindowDocuments)
            WindowDocuments->ApplyEditorOptions(document, false);
        message.Result = 0;
        return;
    case VM_RELEASECAPTURE:
        if (::GetCapture())
            ::ReleaseCapture();
        message.Result = 0;
        return;
    case VM_POPUPITEMCOMMAND:
        PopupItemCommand(message.WParam);
        message.Result = 0;
        return;
    case VM_POPUPEDITORMENU:
        FRooms->Popups->PopupEditorMenuAgain();
        message.Result = 0;
        return;
    case WM_SYSCOMMAND:
        if (WMSysCommand(message))
            return;
        break;
    case WM_THEMECHANGED:
        // The output bar has no border of its own in dark mode.
        Memo->SetBorderStyle(DarkModeActive() ? TBorderStyle::bsNone : TBorderStyle::bsSingle);
        TCustomScaledForm::WndProc(message);
        UpdateColors();
        return;
    case WM_SETTINGCHANGE: {
        TCustomScaledForm::WndProc(message);
        // An accent-coloured active tab takes the system's new accent (the form has just read it).
        if (const TProgramSettings* settings = Settings()) {
            SetActiveTabColor(settings->Options.ActiveTabColor);
            PageControlControl->Invalidate();
        }
        const auto* text = reinterpret_cast<const wchar_t*>(message.LParam);
        if (DarkModeAvailable() && IsColorSchemeChangeMessage(text))
            NotifyPlugins(WindowEvent::HE_DARKMODECHANGED, 0);
        return;
    }
    case WM_NCLBUTTONDBLCLK:
        if (message.WParam == HTSYSMENU) {
            // A double click on the icon neither closes nor maximises the window.
            ::KillTimer(Handle(), SysMenuTimerId);
            message.Result = 0;
            return;
        }
        break;
    case WM_NCLBUTTONDOWN:
        if (message.WParam == HTSYSMENU) {
            TEditorForm* document = GetActiveEditor();
            if (document && WindowDocuments && !WindowDocuments->FileName(document).empty()) {
                SysIconClickPending = true;
                ::SetCapture(Handle());
                message.Result = 0;
                return;
            }
        }
        break;
    case WM_LBUTTONUP:
        if (SysIconClickPending) {
            SysIconClickPending = false;
            ::ReleaseCapture();
            POINT p{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
            ::ClientToScreen(Handle(), &p);
            SysIconClickPoint = p;
            ::SetTimer(Handle(), SysMenuTimerId, ::GetDoubleClickTime(), SysMenuPopupTimerProc);
            message.Result = 0;
            return;
        }
        break;
    case WM_MOUSEMOVE:
        if (SysIconClickPending) {
            POINT p{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
            ::ClientToScreen(Handle(), &p);
            if (::SendMessageW(Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) != HTSYSMENU) {
                // Out of the icon with the button held: the file is dragged into another program.
                SysIconClickPending = false;
                ::ReleaseCapture();
                if (TEditorForm* document = GetActiveEditor(); document && WindowDocuments)
                    if (const String fileName = WindowDocuments->FileName(document); !fileName.empty())
                        DragDropSource->Execute(fileName);
            }
            message.Result = 0;
            return;
        }
        break;
    default: break;
    }
    TCustomScaledForm::WndProc(message);
}

bool TChildForm::WMSysCommand(TMessage& message)
{
    if ((message.WParam & 0xFFF0) != SC_CLOSE)
        return false;
    // Close commands that arrive while one is being handled (a group of windows closed at once from
    // the task bar) are counted; the first window then closes them all through Close All.
    if (CloseCommandCount > 0) {
        ++CloseCommandCount;
        message.Result = 0;
        return true;
    }
    CloseCommandCount = 1;
    Application().ProcessMessages();
    const bool alone = CloseCommandCount == 1;
    CloseCommandCount = 0;
    if (alone)
        return false; // the inherited handling closes this window
    ::PostMessageW(Handle(), VM_CLOSEALL, 0, 0);
    message.Result = 0;
    return true;
}

void TChildForm::PopupItemCommand(uintptr_t command)
{
    const auto execute = [this](const char16_t* name) {
        if (TAction* action = Action(name))
            action->Execute();
    };
    switch (PopupItemCommandOf(command)) {
    case TPopupItemCommand::MacrosCustomize: execute(u"MacrosCustomizeAction"); break;
    case TPopupItemCommand::PluginsCustomize: execute(u"ToolsPluginCustomizeAction"); break;
    case TPopupItemCommand::ToolsCustomize: execute(u"ToolsToolCustomizeAction"); break;
    case TPopupItemCommand::MarkerDeleteAll: execute(u"ViewMarkerDeleteAllAction"); break;
    case TPopupItemCommand::MarkerCustomize: execute(u"ViewMarkerCustomizeAction"); break;
    default: FRooms->Popups->RunItemCommand(PopupItemCommandOf(command)); break;
    }
}

void TChildForm::FormEventMinimized()
{
    // The caption takes the short file name while the window is minimised.
    if (GetActiveEditor())
        UpdateWindowCaption();
}

void TChildForm::FormEventRestoring()
{
    TEditorForm* document = GetActiveEditor();
    if (!document)
        return;
    NotifyPlugins(WindowEvent::HE_SETFOCUS, 0);
    PostEventMacros(WindowEvent::HE_SETFOCUS, 0);
    if (WindowDocuments)
        WindowDocuments->Post(document, VM_FILECHANGED);
}
