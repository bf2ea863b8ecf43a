// The hand-off: target window, blocks sent, blocks received and the main window's private messages.
#include "HandOff.h"

#include "ShellMessages.h"
#include "framework/RepaintBatch.h"

#include <shobjidl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <iterator>
#include <vector>

namespace {

// Created on first use on Windows 10 and later, kept for the life of the process.
IVirtualDesktopManager* DesktopManager()
{
    // The initializer runs once, so a failed creation is remembered as well: the null stays and
    // later calls do not try again.
    static IVirtualDesktopManager* manager = [] {
        IVirtualDesktopManager* created = nullptr;
        if (IsWindows10OrLater() &&
            FAILED(::CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                      IID_IVirtualDesktopManager, reinterpret_cast<void**>(&created))))
            created = nullptr;
        return created;
    }();
    return manager;
}

} // namespace

bool IsWindows10OrLater() noexcept
{
    using Function = LONG(WINAPI*)(OSVERSIONINFOW*);
    // RtlGetVersion reports the real version whatever the program's manifest declares. It returns
    // an NTSTATUS, where 0 is success, and needs the structure's size set beforehand.
    const auto getVersion = reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    return getVersion && getVersion(&info) == 0 && info.dwMajorVersion >= 10;
}

bool TVirtualDesktop::IsWindowOnCurrentDesktop(HWND window)
{
    // The override comes first, so with it set the COM object is not even created.
    if (Override)
        return Override(window);
    IVirtualDesktopManager* manager = DesktopManager();
    BOOL onCurrent = TRUE;
    // Without an answer the window counts as present. Before Windows 10, where there is no
    // manager, SelectTargetWindowOnCurrentDesktop therefore takes the first window handle it gets.
    if (!manager || FAILED(manager->IsWindowOnCurrentVirtualDesktop(window, &onCurrent)))
        return true;
    return onCurrent != FALSE;
}

// Every step is a SendMessageW, so the receiver has stored the target by the time this returns. In
// VM_SETOPENTARGET, wParam 0 goes with a window in lParam, and wParam 1 means that none was found.
bool SelectTargetWindowOnCurrentDesktop(HWND mainWindow)
{
    const auto count = static_cast<int>(::SendMessageW(mainWindow, VM_GETWINDOWCOUNT, 0, 0));
    // A count of 3 asks for indexes 2, 1 and 0; a count of 0 skips the loop and reports that no
    // window was found. A null handle is passed over.
    for (int i = count - 1; i >= 0; --i) {
        const auto window = reinterpret_cast<HWND>(::SendMessageW(mainWindow, VM_GETWINDOW, static_cast<WPARAM>(i), 0));
        if (window && TVirtualDesktop::IsWindowOnCurrentDesktop(window)) {
            ::SendMessageW(mainWindow, VM_SETOPENTARGET, 0, reinterpret_cast<LPARAM>(window));
            return true;
        }
    }
    ::SendMessageW(mainWindow, VM_SETOPENTARGET, 1, 0);
    return false;
}

// WM_COPYDATA has to be sent, not posted: the data is valid for the receiver only during the call,
// and both buffers here end with the loop's turn.
void SendHandOffBlocks(HWND mainWindow, HWND sender, const std::vector<THandOffBlock>& blocks)
{
    for (const THandOffBlock& block : blocks) {
        // A block without data leaves cbData 0 and lpData null, which ReadCopyDataBlock reads as a
        // kind without text.
        COPYDATASTRUCT data{};
        data.dwData = block.Kind;
        wchar_t buffer[HandOffBlockBytes / sizeof(wchar_t)] = {};
        std::vector<wchar_t> larger;
        // The comparison is in characters and includes equality, because a text that fills the
        // buffer exactly would leave no room for the terminating zero. One character less still
        // fits.
        if (block.HasData && block.Text.size() >= std::size(buffer)) {
            larger.assign(block.Text.size() + 1, L'\0');
            std::memcpy(larger.data(), block.Text.data(), block.Text.size() * sizeof(wchar_t));
            // The size is in bytes and includes the zero: a text of 1000 characters sent this way
            // makes 1001 * 2 = 2002 bytes.
            data.cbData = static_cast<DWORD>(larger.size() * sizeof(wchar_t));
            data.lpData = larger.data();
        } else if (block.HasData) {
            std::memcpy(buffer, block.Text.data(), block.Text.size() * sizeof(wchar_t));
            data.cbData = HandOffBlockBytes;
            data.lpData = buffer;
        }
        ::SendMessageW(mainWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&data));
    }
}

std::optional<TReceivedBlock> ReadCopyDataBlock(const COPYDATASTRUCT* data)
{
    if (!data)
        return std::nullopt;
    TReceivedBlock block;
    block.Kind = static_cast<uint32_t>(data->dwData);
    // Tested before the text is read, so that a block with no data is accepted with Text unset
    // instead of being refused like a malformed one.
    if (data->cbData == 0)
        return block;
    block.Text = ReadHandOffText(data->lpData, data->cbData);
    if (!block.Text)
        return std::nullopt;
    return block;
}

// Dispatches the messages that the functions above send. True means handled, with result as the
// reply; for other messages it returns false with result 0, leaving them to the caller.
bool THandOffReceiver::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (msg) {
    case WM_COPYDATA:
        // A refused block is dropped without notice: the message still counts as handled and the
        // sender gets 0.
        if (const auto block = ReadCopyDataBlock(reinterpret_cast<const COPYDATASTRUCT*>(lParam))) {
            // The opening is posted, not done here, so the sender's SendMessageW returns without
            // waiting for files to load. The text pointer refers to the local block and is valid
            // only during ReceiveBlock.
            if (FProcessor.ReceiveBlock(block->Kind, block->Text ? &*block->Text : nullptr))
                ::PostMessageW(FMainWindow, VM_OPENQUEUEDFILES, 0, 0);
        }
        return true;
    case VM_GETWINDOW:
        result = static_cast<LRESULT>(FHost.WindowHandleByActivation(static_cast<int>(wParam)));
        return true;
    case VM_GETWINDOWCOUNT:
        result = FHost.WindowCount();
        return true;
    case VM_ACTIVATELASTWINDOW:
        if (TChildForm* window = FHost.LastActivatedWindow())
            FHost.ActivateWindow(window);
        return true;
    case VM_SETOPENTARGET:
        // Counterpart of SelectTargetWindowOnCurrentDesktop: a nonzero wParam says no window was
        // found, and lParam carries the handle otherwise.
        FProcessor.SetOpenTarget(wParam != 0, static_cast<uintptr_t>(lParam));
        return true;
    case VM_OPENQUEUEDFILES: {
        // Many files handed over paint as one batch; a single file paints at once, as any open does.
        std::optional<TRepaintBatch> batch;
        // The queue is counted before OpenQueuedFiles works on it. The batch is declared outside
        // this test so that it lasts until the files are open and ends on return.
        if (FProcessor.FileOpenQueue().size() > 1)
            batch.emplace();
        FProcessor.OpenQueuedFiles();
        return true;
    }
    default:
        return false;
    }
}
