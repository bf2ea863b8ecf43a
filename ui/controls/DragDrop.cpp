// The drag-and-drop target and source components.
#include "DragDrop.h"

#include "DropData.h"
#include "base/CodePage.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "base/Stream.h"
#include "base/StringList.h"
#include "base/TextServices.h"
#include "framework/DragDropClasses.h"
#include "framework/DropFiles.h"
#include "framework/Application.h"
#include "framework/ComObj.h"
#include "framework/SystemMemory.h"
#include "framework/WinControl.h"

#include <shlobj.h>

namespace {

// OLE for the UI thread and the formats of the unit, set up once.
struct TDragDropFormats {
    // OLE is initialised for the calling thread, which must be the UI thread. Plain COM
    // initialisation would not do, since RegisterDragDrop and DoDragDrop need OLE itself.
    HRESULT Initialized = ::OleInitialize(nullptr);
    CLIPFORMAT Url = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"UniformResourceLocator"));
    // Browsers offer the URL in UTF-16 too; read as ANSI a non-ASCII URL would come out garbled.
    CLIPFORMAT UrlW = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"UniformResourceLocatorW"));
    CLIPFORMAT FileContents = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"FileContents"));
    ~TDragDropFormats()
    {
        // A repeated OleInitialize on a thread answers S_FALSE, which also has to be balanced.
        // SUCCEEDED covers it, and a failed start is left alone.
        if (SUCCEEDED(Initialized))
            ::OleUninitialize();
    }
};

// The first call starts OLE and registers the formats; the static object lives until the process
// ends. A target calls this in its constructor and a source in Execute, so both have OLE running
// before they use it.
TDragDropFormats& Formats()
{
    static TDragDropFormats formats;
    return formats;
}

// Index -1 asks for the whole data, as fits formats with a single content. File contents are
// numbered per file, so DropFormat passes 0 there.
FORMATETC FormatOf(CLIPFORMAT format, LONG index = -1, DWORD tymed = TYMED_HGLOBAL) noexcept
{
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, index, tymed};
}

// Asks whether the format can be had as global memory without having it rendered. The test is for
// S_OK exactly, because S_FALSE would pass SUCCEEDED.
bool Offers(IDataObject& data, CLIPFORMAT format)
{
    FORMATETC f = FormatOf(format);
    return data.QueryGetData(&f) == S_OK;
}

// The bytes of a global memory block, locked for the life of the object.
class TLockedBlock {
public:
    // The initialisers run in the order the fields are declared, so FData must stay before FSize,
    // which tests it. A null block or a failed lock gives an empty view.
    explicit TLockedBlock(HGLOBAL block) noexcept
        : FBlock(block), FData(block ? ::GlobalLock(block) : nullptr), FSize(FData ? ::GlobalSize(block) : 0)
    {
    }
    ~TLockedBlock()
    {
        if (FData)
            ::GlobalUnlock(FBlock);
    }
    // A copy would unlock the same block a second time.
    TLockedBlock(const TLockedBlock&) = delete;
    TLockedBlock& operator=(const TLockedBlock&) = delete;
    // GlobalSize may answer more than was asked for at allocation, so the view can run past the
    // end of the real data. It is valid only while this object lives.
    std::string_view Bytes() const noexcept { return {static_cast<const char*>(FData), FData ? FSize : 0}; }
    bool Locked() const noexcept { return FData != nullptr; }

private:
    HGLOBAL FBlock;
    void* FData;
    size_t FSize;
};

// Releases a medium on scope exit, also when a handler raises.
struct TMediumGuard {
    STGMEDIUM& Medium;
    ~TMediumGuard() { ::ReleaseStgMedium(&Medium); }
};

// The system's text for an error code.
String SystemErrorText(HRESULT code)
{
    wchar_t buffer[512] = {};
    // Inserts are ignored because no arguments are passed for them. When the system has no text
    // for the code, length is 0 and the result is empty.
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                          static_cast<DWORD>(code), 0, buffer, 512, nullptr);
    String text(reinterpret_cast<const char16_t*>(buffer), length);
    // System messages end in a line break, which would show in the exception's text.
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
        text.pop_back();
    return text;
}

// Copies a dragged stream into memory, 4096 bytes at a time. A failed read discards what was
// already copied and answers null, which DropFormat hands on to the event.
std::unique_ptr<TMemoryStream> ReadStream(IStream& stream)
{
    auto contents = std::make_unique<TMemoryStream>();
    char buffer[4096];
    for (;;) {
        ULONG read = 0;
        const HRESULT result = stream.Read(buffer, sizeof(buffer), &read);
        if (FAILED(result))
            return nullptr;
        if (result == S_OK && read > 0)
            contents->Write(buffer, read);
        if (result != S_OK || read < sizeof(buffer))
            break;
    }
    // Writing left the position at the end; the handler expects to read from the start.
    contents->Seek(0, TSeekOrigin::soBeginning);
    return contents;
}

} // namespace

// ---- Target

TCustomDragDropTarget::TCustomDragDropTarget(TComponent* owner) : TComponent(owner) { Formats(); }

// OLE holds a pointer to this object until the window is revoked, and its references do not keep
// an uncounted object alive, so the registration must end here.
TCustomDragDropTarget::~TCustomDragDropTarget() { SetTarget(nullptr); }

// Lets go of the old control completely before taking the new one. Setting the same control again
// does nothing, and null only detaches.
void TCustomDragDropTarget::SetTarget(TWinControl* value)
{
    if (value == FTarget)
        return;
    if (FTarget) {
        FTarget->RemoveFreeNotification(this);
        RemoveFreeNotification(FTarget);
        if (FTargetWindow)
            ::RevokeDragDrop(FTargetWindow);
    }
    FTarget = value;
    FTargetWindow = nullptr;
    if (!value)
        return;
    HWND wnd = value->Handle();
    const HRESULT result = ::RegisterDragDrop(wnd, this);
    if (FAILED(result)) {
        // Without this reset, a second attempt with the same control would return at the equality
        // test above and never register.
        FTarget = nullptr;
        throw EOleException(SystemErrorText(result), result);
    }
    // The registered handle is kept because revoking has to name that same window. The free
    // notification is asked for only after success, so a failure leaves nothing to undo.
    FTargetWindow = wnd;
    value->FreeNotification(this);
}

void TCustomDragDropTarget::Notification(TComponent* component)
{
    TComponent::Notification(component);
    if (component == FTarget) {
        // The control goes: its window is revoked (or gone), no notification is left to drop.
        if (FTargetWindow)
            ::RevokeDragDrop(FTargetWindow);
        // Cleared directly, not through SetTarget, which would call into the control being
        // destroyed. The destructor's SetTarget(nullptr) then finds nothing to do.
        FTarget = nullptr;
        FTargetWindow = nullptr;
    }
}

// OLE gives points in screen pixels, the events take client pixels. With the client area's corner
// at (100, 200), the point (130, 250) becomes (30, 50).
POINT TCustomDragDropTarget::ClientPoint(POINTL point) const
{
    POINT pt{point.x, point.y};
    if (FTargetWindow)
        ::ScreenToClient(FTargetWindow, &pt);
    return pt;
}

HRESULT TCustomDragDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    // The offer is examined once per drag. DragOver, called again and again while the mouse moves,
    // only reuses the effect stored here.
    FOffersFiles = data && Offers(*data, CF_HDROP);
    FDropEffect = data ? ChooseDropEffect(Offers(*data, CF_HDROP), Offers(*data, CF_UNICODETEXT), Offers(*data, CF_TEXT))
                       : DropEffectLink;
    *effect = FDropEffect;
    return S_OK;
}

HRESULT TCustomDragDropTarget::DragOver(DWORD, POINTL point, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    // Without a handler every position is accepted.
    bool accept = true;
    try {
        if (OnDragDropOver && FTarget) {
            const POINT pt = ClientPoint(point);
            OnDragDropOver(*FTarget, pt.x, pt.y, accept);
        }
    } catch (...) {
        // An exception must not pass through OLE's calling code, so it is reported here and the
        // position is refused. DragLeave and Drop hold to the same rule.
        Application().HandleException(std::current_exception());
        accept = false;
    }
    *effect = accept ? FDropEffect : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT TCustomDragDropTarget::DragLeave()
{
    try {
        if (OnDragDropLeave && FTarget)
            OnDragDropLeave(*FTarget);
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
    return S_OK;
}

// Tries the formats in order of preference and stops at the first one delivered, so a drop raises
// at most one event even when the source offers the same data in several forms.
HRESULT TCustomDragDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD*)
{
    if (!data || !FTarget)
        return S_OK;
    const POINT pt = ClientPoint(point);
    try {
        for (const TDropFormat format : DropFormatOrder(static_cast<bool>(OnDragDropFileContents)))
            if (DropFormat(*data, static_cast<int>(format), pt.x, pt.y))
                break;
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
    return S_OK;
}

// The format is a TDropFormat passed as int, since the header does not declare that enum. True
// means the drop is used up, even if no event was raised; false lets Drop try the next format.
bool TCustomDragDropTarget::DropFormat(IDataObject& data, int format, int x, int y)
{
    const TDragDropFormats& formats = Formats();
    const auto kind = static_cast<TDropFormat>(format);
    FORMATETC request{};
    switch (kind) {
    // Index 0 takes the first file's contents only, as a memory block or as a stream, whichever
    // the source prefers.
    case TDropFormat::FileContents: request = FormatOf(formats.FileContents, 0, TYMED_HGLOBAL | TYMED_ISTREAM); break;
    case TDropFormat::Files: request = FormatOf(CF_HDROP); break;
    case TDropFormat::UnicodeText: request = FormatOf(CF_UNICODETEXT); break;
    case TDropFormat::AnsiText: request = FormatOf(CF_TEXT); break;
    case TDropFormat::UnicodeUrl: request = FormatOf(formats.UrlW); break;
    case TDropFormat::AnsiUrl: request = FormatOf(formats.Url); break;
    }
    STGMEDIUM medium{};
    if (data.GetData(&request, &medium) != S_OK)
        return false;
    // Declared before any TLockedBlock, so the block is unlocked first and the medium released
    // after it.
    const TMediumGuard guard{medium};
    // Drop has already made sure that FTarget is set.
    TWinControl& target = *FTarget;

    if (kind == TDropFormat::FileContents) {
        if (medium.tymed == TYMED_HGLOBAL) {
            const TLockedBlock block(medium.hGlobal);
            // An unusable block ends the drop without the event.
            if (!block.Locked() || block.Bytes().empty())
                return true;
            // The bytes are copied because the medium is released on return, while the handler
            // keeps the stream. This event is called without a test, so the format may be
            // requested only when its handler is set.
            auto contents = std::make_unique<TMemoryStream>();
            contents->Write(block.Bytes().data(), static_cast<int64_t>(block.Bytes().size()));
            contents->Seek(0, TSeekOrigin::soBeginning);
            OnDragDropFileContents(target, x, y, std::move(contents));
        } else if (medium.tymed == TYMED_ISTREAM && medium.pstm) {
            OnDragDropFileContents(target, x, y, ReadStream(*medium.pstm));
        }
        return true;
    }
    if (medium.tymed != TYMED_HGLOBAL)
        return true;
    const TLockedBlock block(medium.hGlobal);
    const std::string_view bytes = block.Bytes();
    switch (kind) {
    case TDropFormat::Files: {
        TStringList files;
        for (const String& name : ReadDropFiles(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                static_cast<int>(::GetACP())))
            files.Add(name);
        if (files.Count() == 0)
            return true;
        String url;
        String ext = ExtractFileExt(files[0]);
        // Makes "LINK.URL" match the comparison below.
        for (char16_t& c : ext)
            c = CharToLower(c);
        // Only the first file decides. It is opened only if a text handler exists and the
        // extension fits; a shortcut without a readable URL falls through and is reported as a
        // file.
        if (OnDragDropText && ext == u".url" && GetInternetShortcutUrl(files[0], url))
            OnDragDropText(target, x, y, url);
        else if (OnDragDropFiles)
            OnDragDropFiles(target, x, y, files);
        return true;
    }
    case TDropFormat::UnicodeText:
    case TDropFormat::UnicodeUrl:
        if (OnDragDropText)
            OnDragDropText(target, x, y, ReadDroppedUnicodeText(bytes));
        return true;
    // The two ANSI formats arrive here and are converted with the system's ANSI code page.
    default:
        if (OnDragDropText)
            OnDragDropText(target, x, y, CodePageToString(static_cast<int>(::GetACP()), ReadDroppedAnsiText(bytes)));
        return true;
    }
}

// ---- Source

// OLE waits for the first drag: every window has a source, and starting OLE makes a window of its own.
TDragDropSource::TDragDropSource(TComponent* owner) : TComponent(owner) {}

void TDragDropSource::Execute(const String& fileName)
{
    Formats();
    IDataObject* data = GetFileDataObject(fileName);
    if (!data)
        return;
    // Takes over the reference that GetFileDataObject handed out. DoDragDrop returns only when the
    // drag has ended, so the object lives long enough.
    const TComRef<IDataObject> ref = TComRef<IDataObject>::Attach(data);
    DWORD effect = DROPEFFECT_NONE;
    ::DoDragDrop(data, this, DROPEFFECT_COPY, &effect);
}

// Escape is tested first and so wins over a button released at the same moment. The drop happens
// once neither the left nor the right button is down.
HRESULT TDragDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    if (!(keyState & (MK_LBUTTON | MK_RBUTTON)))
        return DRAGDROP_S_DROP;
    return S_OK;
}

// Leaves the cursors to OLE, which picks them by the effect the target answered.
HRESULT TDragDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// ---- Routines

bool GetInternetShortcutUrl(const String& fileName, String& url)
{
    // Only the first two lines count: the head of the file is read, never a dropped file of any size
    // whole.
    constexpr size_t ShortcutHeadBytes = 64 * 1024;
    // Sharing is wide open so that a file another program still holds can be read.
    const auto file = InputFile::Open(fileName, InputFile::Sharing::All);
    if (!file)
        return false;
    std::string head(ShortcutHeadBytes, '\0');
    size_t got = 0;
    // One read may bring less than asked for, so reading goes on until the buffer is full or a
    // read brings nothing or fails.
    while (got < head.size()) {
        const int64_t n = file->Read(head.data() + got, head.size() - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    // Cuts off the unused zero bytes, which would otherwise be parsed as text.
    head.resize(got);
    TStringList lines;
    try {
        lines.SetTextBytes(head);
    } catch (...) {
        // Text that cannot be decoded counts as a file without a URL, so the drop goes on as a
        // file drop.
        return false;
    }
    return InternetShortcutUrl(lines, url);
}

// Walks the shell from the desktop to the folder to the file, because a data object comes from the
// folder that holds the item. "C:\Docs\a.txt" is split into "C:\Docs\" and "a.txt", each parsed by
// its own parent. Every early return releases what was obtained so far.
IDataObject* GetFileDataObject(const String& fileName)
{
    if (fileName.empty() || !FileExistsSafe(fileName))
        return nullptr;
    IShellFolder* desktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&desktop)) || !desktop)
        return nullptr;
    const TComRef<IShellFolder> desktopRef = TComRef<IShellFolder>::Attach(desktop);
    // Local copies, since ParseDisplayName takes a writable string.
    String folderPath = ExtractFilePath(fileName);
    String name = ExtractFileName(fileName);
    TCoTaskMem<LPITEMIDLIST> folderId;
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, reinterpret_cast<LPWSTR>(folderPath.data()), nullptr,
                                         folderId.Put(), nullptr)))
        return nullptr;
    IShellFolder* folder = nullptr;
    const HRESULT bound =
        desktop->BindToObject(folderId.Get(), nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder));
    folderId.Reset();
    if (FAILED(bound) || !folder)
        return nullptr;
    const TComRef<IShellFolder> folderRef = TComRef<IShellFolder>::Attach(folder);
    TCoTaskMem<LPITEMIDLIST> itemId;
    if (FAILED(folder->ParseDisplayName(nullptr, nullptr, reinterpret_cast<LPWSTR>(name.data()), nullptr,
                                        itemId.Put(), nullptr)))
        return nullptr;
    IDataObject* data = nullptr;
    // The item's ID is relative to the folder, so it is valid only with the folder that parsed it.
    LPCITEMIDLIST items[] = {itemId.Get()};
    const HRESULT got =
        folder->GetUIObjectOf(nullptr, 1, items, IID_IDataObject, nullptr, reinterpret_cast<void**>(&data));
    return SUCCEEDED(got) ? data : nullptr;
}
