// The file dialogs with encoding, line-ending and read-only choices, over the item dialogs.
#include "FileDialogsEx.h"

#include "CaptionFit.h"
#include "ControlsTexts.h"
#include "framework/Application.h"
#include "framework/ComObject.h"
#include "framework/SystemMemory.h"

#include <commctrl.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <algorithm>
#include <initializer_list>

using Microsoft::WRL::ComPtr;

// Control ids of the item dialogs' customisation.
namespace {
// Shows file dialogs with extra choice boxes in two ways and stores the user's picks back in the
// component. For the item dialogs, Execute builds the COM dialog, lets Customize add the boxes and
// shows it; FileDialogEvents calls ReadBack on OK, before Execute collects the paths. For the
// classic dialogs, Prepare hangs a memory template and StripHook on the OPENFILENAMEW; the hook
// finds its component through the window's user data, fills the boxes in ShowStrip and reads them
// in CloseStrip. A list index doubles as the item's id or position in a box, and -1 stands for no
// choice.
constexpr DWORD EncodingGroup = 0, EncodingBox = 1, ReadOnlyCheck = 2, LineEndingGroup = 2, LineEndingBox = 3;

const wchar_t* W(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

void AddChoiceBox(IFileDialogCustomize& c, DWORD group, const char16_t* label, DWORD box, const TStringList& items,
                  int selected)
{
    c.StartVisualGroup(group, W(label));
    c.AddComboBox(box);
    for (int i = 0; i < items.Count(); ++i)
        c.AddControlItem(box, static_cast<DWORD>(i), WStr(items[i]));
    // An index of -1 becomes 0xFFFFFFFF here, an id that no item carries.
    c.SetSelectedControlItem(box, static_cast<DWORD>(selected));
    c.EndVisualGroup();
}

// Item ids were given out as list indices, so the id read is the index. When the dialog reports no
// selection the call fails and the caller's current index stays.
int SelectedItem(IFileDialogCustomize& c, DWORD box, int current)
{
    DWORD item = 0;
    return SUCCEEDED(c.GetSelectedControlItem(box, &item)) ? static_cast<int>(item) : current;
}

} // namespace

int TEncodingChoices::Checked(int index, const TStringList& list) noexcept
{
    return index < 0 || index >= list.Count() ? -1 : index;
}

void TEncodingChoices::SetEncodingList(const TStringList& list)
{
    // Clearing the list first would empty the source when a caller passes the component's own list
    // back.
    if (&list == &FEncodingList)
        return;
    FEncodingList.Clear();
    FEncodingList.AddStrings(list);
}

// The check runs against the list held now, so the list has to be set before the index: with an
// empty list, index 2 is stored as -1.
void TEncodingChoices::SetEncodingIndex(int index) noexcept { FEncodingIndex = Checked(index, FEncodingList); }

void TLineEndingChoices::SetLineEndingList(const TStringList& list)
{
    if (&list == &FLineEndingList)
        return;
    FLineEndingList.Clear();
    FLineEndingList.AddStrings(list);
}

void TLineEndingChoices::SetLineEndingIndex(int index) noexcept
{
    FLineEndingIndex = index < 0 || index >= FLineEndingList.Count() ? -1 : index;
}

// Walks the text pair by pair. For "Text|*.txt|All|*.*" the first bar is at 4 and the next at 10,
// giving "Text" and "*.txt"; begin moves to 11, and the last mask ends at the text's size, 18. A
// name with no bar after it adds no pair, and FileTypeIndex is left as it was.
void TFileDialogEx::SetFilter(const String& text)
{
    FileTypes.clear();
    size_t bar = text.find(u'|');
    size_t begin = 0;
    while (bar != String::npos) {
        const String name = text.substr(begin, bar - begin);
        size_t end = text.find(u'|', bar + 1);
        if (end == String::npos)
            end = text.size();
        FileTypes.emplace_back(name, text.substr(bar + 1, end - bar - 1));
        begin = end + 1;
        // After the last mask begin is one past the size (19 in a text of 18), so it is tested
        // before the search goes on.
        bar = begin < text.size() ? text.find(u'|', begin) : String::npos;
    }
}

namespace {

// The system lays the choice groups out in one row and may start one inside the one before (Wine
// does): each moves to the right of the one before it.
void SpreadChoiceGroups(HWND dialog)
{
    std::vector<HWND> rows;
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) {
            wchar_t name[32] = {}, parentName[32] = {};
            ::GetClassNameW(child, name, 32);
            ::GetClassNameW(::GetParent(child), parentName, 32);
            auto& found = *reinterpret_cast<std::vector<HWND>*>(data);
            // Only the outermost FloatNotifySink windows count, those whose parent is of another
            // class. Their parent is the row, and it is listed once however many groups it holds,
            // so SpreadRow runs once for a row.
            if (wcscmp(name, L"FloatNotifySink") == 0 && wcscmp(parentName, L"FloatNotifySink") != 0 &&
                std::find(found.begin(), found.end(), ::GetParent(child)) == found.end())
                found.push_back(::GetParent(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&rows));
    for (HWND row : rows)
        SpreadRow(row);
}

LRESULT CALLBACK RelayoutSubclass(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    // The system's own handling comes first: it lays the groups out anew, and a spread done before
    // it would be overwritten.
    const LRESULT result = ::DefSubclassProc(window, msg, wParam, lParam);
    if (msg == WM_SIZE || msg == WM_SHOWWINDOW || msg == WM_WINDOWPOSCHANGED)
        SpreadChoiceGroups(window);
    else if (msg == WM_NCDESTROY)
        ::RemoveWindowSubclass(window, RelayoutSubclass, id);
    return result;
}

} // namespace

// Reads the extra controls back when the user presses OK (the dialog may then close). It lives on the
// stack of Execute, which outlives every reference the dialog takes.
class FileDialogEvents final : public TComUncounted<IFileDialogEvents> {
public:
    FileDialogEvents(TFileDialogEx& dialog, IFileDialogCustomize* customize) : FDialog(dialog), FCustomize(customize) {}

    HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog*) override
    {
        // ReadBack runs inside a COM callback, and a C++ exception must not pass through the
        // dialog's code. It is reported here instead, and the S_OK below still lets the dialog
        // close.
        try {
            if (FCustomize)
                FDialog.ReadBack(*FCustomize);
        } catch (...) {
            Application().HandleException(std::current_exception());
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog* dialog) override
    {
        // The first change comes as the dialog opens, its lists filled: they open wide enough.
        if (FFitted || !dialog)
            return S_OK;
        ComPtr<IOleWindow> window;
        HWND handle = nullptr;
        if (SUCCEEDED(dialog->QueryInterface(IID_PPV_ARGS(&window))) && SUCCEEDED(window->GetWindow(&handle)) && handle) {
            FitDropDownWidths(handle);
            SpreadChoiceGroups(handle);
            // The system lays the dialog out again whenever its size changes.
            ::SetWindowSubclass(handle, RelayoutSubclass, 1, 0);
            // Set only once the window was reached, so a failed attempt is repeated at the next
            // folder change, while a successful one keeps the subclass from being installed again.
            FFitted = true;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override { return S_OK; }

private:
    TFileDialogEx& FDialog;
    IFileDialogCustomize* FCustomize; // not owned
    bool FFitted = false;
};

bool TFileDialogEx::Execute(HWND owner)
{
    // A thread that already has a matching apartment yields S_FALSE, which counts as success and
    // still needs its CoUninitialize. A thread in another mode yields a failure, which must not be
    // balanced. The scope is declared before the COM pointers below, so they are released before
    // it ends COM.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    struct ComScope {
        bool Started;
        ~ComScope()
        {
            if (Started)
                ::CoUninitialize();
        }
    } scope{SUCCEEDED(com)};

    ComPtr<IFileDialog> dialog;
    if (FAILED(::CoCreateInstance(Save() ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                                  CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))))
        return false;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // Added to the options the dialog starts with, not put in their place. FOS_FORCEFILESYSTEM
    // limits the choice to items that have a path, which the path reading after Show relies on.
    options |= FOS_FORCEFILESYSTEM | (Save() ? FOS_OVERWRITEPROMPT : FOS_FILEMUSTEXIST);
    if (MultiSelect && !Save())
        options |= FOS_ALLOWMULTISELECT;
    dialog->SetOptions(options);
    std::vector<COMDLG_FILTERSPEC> specs;
    // The specs hold bare pointers into the strings of FileTypes, so the pairs are bound by
    // reference; pointers into copies would dangle after each turn of the loop.
    for (const auto& [name, mask] : FileTypes)
        specs.push_back({WStr(name), WStr(mask)});
    if (!specs.empty()) {
        dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
        dialog->SetFileTypeIndex(static_cast<UINT>(FileTypeIndex));
    }
    if (!Title.empty())
        dialog->SetTitle(WStr(Title));
    if (!OkButtonLabel.empty())
        dialog->SetOkButtonLabel(WStr(OkButtonLabel));
    // The dialog takes the extension without its dot: ".txt" is passed as "txt". The temporary
    // string lives until the call has returned.
    if (!DefaultExtension.empty())
        dialog->SetDefaultExtension(WStr(DefaultExtension[0] == u'.' ? DefaultExtension.substr(1) : DefaultExtension));
    if (!FileName.empty()) {
        // Only the name part goes into the edit field: "C:\docs\a.txt" gives "a.txt". The folder
        // part is not used; the starting folder comes from DefaultFolder alone.
        const size_t slash = FileName.find_last_of(u"\\/");
        dialog->SetFileName(WStr(slash == String::npos ? FileName : FileName.substr(slash + 1)));
    }
    if (!DefaultFolder.empty()) {
        ComPtr<IShellItem> folder;
        // A folder that cannot be parsed, such as one deleted since, is skipped and the dialog
        // opens where it would by itself.
        if (SUCCEEDED(::SHCreateItemFromParsingName(WStr(DefaultFolder), nullptr, IID_PPV_ARGS(&folder))))
            dialog->SetFolder(folder.Get());
    }
    ComPtr<IFileDialogCustomize> customize;
    if (SUCCEEDED(dialog.As(&customize)))
        Customize(*customize.Get());
    // Made after Customize, as it keeps the bare customize pointer. That pointer stays valid
    // because the ComPtr above outlives the events object.
    FileDialogEvents events(*this, customize.Get());
    DWORD cookie = 0;
    const bool advised = SUCCEEDED(dialog->Advise(&events, &cookie));

    // The owner is looked for in three steps: the argument, the window of the component's owner,
    // then the active form.
    if (!owner)
        owner = VeskClasses::DialogOwnerWindow(Owner());
    if (!owner)
        owner = Application().ActiveFormHandle();
    // ModalStarted and ModalFinished have to stay paired around Show, so no return may be put
    // between them.
    Application().ModalStarted();
    const HRESULT shown = dialog->Show(owner);
    Application().ModalFinished();
    if (advised)
        dialog->Unadvise(cookie);
    // Cancel also arrives as a failed result. Files, FileName and FileTypeIndex are then still
    // what they were before the call.
    if (FAILED(shown))
        return false;
    Files.clear();
    const auto take = [this](IShellItem* item) {
        TCoTaskMem<PWSTR> path;
        // An item without a file system path is left out, so Files can end up shorter than the
        // selection.
        if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, path.Put())))
            return;
        Files.push_back(FromWStr(path.Get()));
    };
    ComPtr<IFileOpenDialog> openDialog;
    ComPtr<IShellItemArray> results;
    // Open dialogs give an array even for a single file. A save dialog, or an open dialog whose
    // array cannot be had, goes to the single GetResult below.
    if (!Save() && SUCCEEDED(dialog.As(&openDialog)) && SUCCEEDED(openDialog->GetResults(&results))) {
        DWORD count = 0;
        results->GetCount(&count);
        for (DWORD i = 0; i < count; ++i) {
            ComPtr<IShellItem> item;
            if (SUCCEEDED(results->GetItemAt(i, &item)))
                take(item.Get());
        }
    } else if (ComPtr<IShellItem> result; SUCCEEDED(dialog->GetResult(&result))) {
        take(result.Get());
    }
    // Here Files has already been emptied, but FileName still has its old value.
    if (Files.empty())
        return false;
    FileName = Files.front();
    UINT type = 0;
    if (SUCCEEDED(dialog->GetFileTypeIndex(&type)))
        FileTypeIndex = static_cast<int>(type);
    return true;
}

void TFileOpenDialogEx::Customize(IFileDialogCustomize& c)
{
    AddChoiceBox(c, EncodingGroup, ControlsText::EncodingLabel, EncodingBox, FEncodingList, FEncodingIndex);
    c.MakeProminent(EncodingGroup);
    // The check button starts unchecked, whatever ReadOnly was.
    if (ReadOnlyVisible)
        c.AddCheckButton(ReadOnlyCheck, W(ControlsText::ReadOnlyLabel), FALSE);
}

void TFileOpenDialogEx::ReadBack(IFileDialogCustomize& c)
{
    // The id can be stored without a range check because AddChoiceBox made the ids from this same
    // list; the list must not change while the dialog is open.
    FEncodingIndex = SelectedItem(c, EncodingBox, FEncodingIndex);
    // Without the check button there is no state to ask for, and ReadOnly keeps the value it had.
    if (ReadOnlyVisible) {
        BOOL checked = FALSE;
        if (SUCCEEDED(c.GetCheckButtonState(ReadOnlyCheck, &checked)))
            ReadOnly = checked != FALSE;
    }
}

void TFileSaveDialogEx::Customize(IFileDialogCustomize& c)
{
    AddChoiceBox(c, EncodingGroup, ControlsText::EncodingLabel, EncodingBox, FEncodingList, FEncodingIndex);
    c.MakeProminent(EncodingGroup);
    // LineEndingGroup has the same id as ReadOnlyCheck. That works because the check button is
    // added by open dialogs only; a dialog with both would need distinct ids.
    AddChoiceBox(c, LineEndingGroup, ControlsText::LineEndingLabel, LineEndingBox, FLineEndingList, FLineEndingIndex);
}

void TFileSaveDialogEx::ReadBack(IFileDialogCustomize& c)
{
    FEncodingIndex = SelectedItem(c, EncodingBox, FEncodingIndex);
    FLineEndingIndex = SelectedItem(c, LineEndingBox, FLineEndingIndex);
}

// The classic dialogs: a template strip below the standard controls, made in memory, and a hook
// that puts the boxes on it, fills them when the dialog shows and reads them when it goes.
namespace {

constexpr int EncodingComboId = 0x4001, LineEndingComboId = 0x4002, ReadOnlyCheckId = 0x4003,
              EncodingLabelId = 0x4004, LineEndingLabelId = 0x4005;
constexpr WORD StandardControlsId = 1119; // stc32: stands for the standard controls

// The strip's template in the classic DLGTEMPLATE layout (dialog units): 20 x 52, one item, the
// placeholder of the standard controls.
const DLGTEMPLATE* StripTemplate()
{
    // Built once and kept for the whole run, since the dialog gets a bare pointer into these words
    // and the vector must neither move nor die.
    static const std::vector<WORD> words = [] {
        std::vector<WORD> w;
        const auto dword = [&w](DWORD v) {
            w.push_back(LOWORD(v));
            w.push_back(HIWORD(v));
        };
        const auto text = [&w](const wchar_t* s) {
            for (; *s; ++s)
                w.push_back(static_cast<WORD>(*s));
            w.push_back(0);
        };
        dword(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_CONTROL | DS_SETFONT | DS_3DLOOK);
        dword(0);           // extended style
        w.push_back(1);     // items
        for (WORD v : std::initializer_list<WORD>{0, 0, 20, 52})
            w.push_back(v); // x, y, cx, cy
        w.push_back(0);     // no menu
        w.push_back(0);     // default class
        w.push_back(0);     // empty title
        w.push_back(8);     // font size
        text(L"MS Sans Serif");
        // The header takes 13 words and the font name 14 with its null, 27 in all, so one word of
        // padding puts the item at word 28, byte 56. Another font name may change the parity,
        // which this test covers.
        if (w.size() % 2)
            w.push_back(0); // items start on a DWORD boundary
        dword(WS_CHILD | WS_GROUP);
        dword(0);
        for (WORD v : std::initializer_list<WORD>{0, 0, 20, 20})
            w.push_back(v);
        w.push_back(StandardControlsId);
        // 0xFFFF announces that the next word is a predefined class atom instead of a class name.
        w.push_back(0xFFFF);
        w.push_back(0x0082); // static
        w.push_back(0);      // empty title
        w.push_back(0);      // no creation data
        return w;
    }();
    return reinterpret_cast<const DLGTEMPLATE*>(words.data());
}

struct Targets {
    TEncodingChoices* Encoding = nullptr;
    TLineEndingChoices* LineEnding = nullptr; // save dialogs
    TOpenDialogEx* Open = nullptr;            // open dialogs
};

Targets TargetsOf(HWND strip)
{
    // The pointer must be read back as the same type PrepareStrip stored, ::TOpenDialog, because
    // the Ex classes have several bases and their addresses can differ. Before WM_INITDIALOG it is
    // null; both casts then fail and the targets stay empty.
    auto* dialog = reinterpret_cast<::TOpenDialog*>(::GetWindowLongPtrW(strip, DWLP_USER));
    Targets t;
    if (auto* open = dynamic_cast<TOpenDialogEx*>(dialog)) {
        t.Encoding = open;
        t.Open = open;
    } else if (auto* save = dynamic_cast<TSaveDialogEx*>(dialog)) {
        t.Encoding = save;
        t.LineEnding = save;
    }
    return t;
}

// The font is taken from the strip's parent, the file dialog itself, so the added controls match
// the standard ones.
HWND AddChild(HWND strip, const wchar_t* className, const char16_t* text, DWORD style, int id, RECT r)
{
    HWND child = ::CreateWindowExW(0, className, reinterpret_cast<const wchar_t*>(text), WS_CHILD | WS_VISIBLE | style,
                                   r.left, r.top, r.right - r.left, r.bottom - r.top, strip,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    ::SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(::SendMessageW(::GetParent(strip), WM_GETFONT, 0, 0)), FALSE);
    return child;
}

// Emptying the box first lets it be filled again without doubling the items. The boxes are made
// without CBS_SORT, so positions equal list indices, and a selection of -1 leaves the box blank.
void FillBox(HWND box, const TStringList& items, int selected)
{
    ::SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < items.Count(); ++i)
        ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WStr(items[i])));
    ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Nothing chosen comes back as CB_ERR, which is -1, the same value the index setters store for no
// choice.
int BoxIndex(HWND strip, int id)
{
    return static_cast<int>(::SendDlgItemMessageW(strip, id, CB_GETCURSEL, 0, 0));
}

// Places the boxes below the standard controls and fills them.
void ShowStrip(HWND strip)
{
    const Targets t = TargetsOf(strip);
    if (!t.Encoding)
        return;
    // The placeholder's rectangle comes in screen coordinates and is mapped to the strip's. With
    // its left at 0 and its bottom at 300, the encoding box below gets the rectangle 228, 300,
    // 428, 700; the height of a drop-down box includes its open list.
    RECT standard{};
    ::GetWindowRect(::GetDlgItem(strip, StandardControlsId), &standard);
    ::MapWindowPoints(nullptr, strip, reinterpret_cast<POINT*>(&standard), 2);
    const int x = standard.left, y = standard.bottom;
    const auto at = [x, y](int left, int top, int width, int height) {
        return RECT{x + left, y + top, x + left + width, y + top + height};
    };
    // The controls are created once for a strip; a repeated call only fills them again.
    if (!::GetDlgItem(strip, EncodingComboId)) {
        AddChild(strip, L"STATIC", ControlsText::EncodingLabel, 0, EncodingLabelId, at(117, 3, 108, 20));
        AddChild(strip, L"COMBOBOX", u"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, EncodingComboId, at(228, 0, 200, 400));
        if (t.Open)
            AddChild(strip, L"BUTTON", ControlsText::ReadOnlyLabel, BS_AUTOCHECKBOX | WS_TABSTOP, ReadOnlyCheckId,
                     at(228, 26, 200, 20));
        else {
            AddChild(strip, L"STATIC", ControlsText::LineEndingLabel, 0, LineEndingLabelId, at(117, 29, 108, 20));
            AddChild(strip, L"COMBOBOX", u"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, LineEndingComboId,
                     at(228, 26, 200, 200));
        }
    }
    FillBox(::GetDlgItem(strip, EncodingComboId), t.Encoding->EncodingList(), t.Encoding->EncodingIndex());
    if (t.Open) {
        ::CheckDlgButton(strip, ReadOnlyCheckId, t.Open->ReadOnly ? BST_CHECKED : BST_UNCHECKED);
        ::ShowWindow(::GetDlgItem(strip, ReadOnlyCheckId), t.Open->ReadOnlyVisible ? SW_SHOW : SW_HIDE);
    }
    if (t.LineEnding)
        FillBox(::GetDlgItem(strip, LineEndingComboId), t.LineEnding->LineEndingList(), t.LineEnding->LineEndingIndex());
}

// Every close, whatever button ended the dialog.
void CloseStrip(HWND strip)
{
    const Targets t = TargetsOf(strip);
    // If the strip is destroyed before ShowStrip made the boxes, there is nothing to read: a
    // message to a missing box returns 0, which would be stored as the first entry.
    if (!t.Encoding || !::GetDlgItem(strip, EncodingComboId))
        return;
    // A hidden check box is read too. ShowStrip set it from ReadOnly, so the value comes back
    // unchanged.
    if (t.Open)
        t.Open->ReadOnly = ::IsDlgButtonChecked(strip, ReadOnlyCheckId) == BST_CHECKED;
    t.Encoding->SetEncodingIndex(BoxIndex(strip, EncodingComboId));
    if (t.LineEnding)
        t.LineEnding->SetLineEndingIndex(BoxIndex(strip, LineEndingComboId));
}

UINT_PTR CALLBACK StripHook(HWND strip, UINT msg, WPARAM, LPARAM lParam)
{
    // The system calls this hook, so exceptions are caught here and must not run through its
    // window code.
    try {
        switch (msg) {
        case WM_INITDIALOG:
            ::SetWindowLongPtrW(strip, DWLP_USER, reinterpret_cast<const OPENFILENAMEW*>(lParam)->lCustData);
            return TRUE;
        case WM_NOTIFY:
            // CDN_INITDONE comes when the system has finished arranging the dialog, so the
            // placeholder's rectangle that ShowStrip measures is final.
            if (reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE)
                ShowStrip(strip);
            return 0;
        // The parent gets WM_DESTROY while its children still exist, so the boxes can still be
        // read.
        case WM_DESTROY: CloseStrip(strip); return 0;
        default: return 0;
        }
    } catch (...) {
        Application().HandleException(std::current_exception());
        return 0;
    }
}

// With OFN_ENABLETEMPLATEHANDLE the hInstance field carries the template's memory instead of a
// module. The dialog's address travels in lCustData to WM_INITDIALOG, so the component has to
// outlive the showing. An old-style dialog leaves the structure as it came, without hook or boxes.
void PrepareStrip(OPENFILENAMEW& ofn, ::TOpenDialog& dialog, bool oldStyle)
{
    if (oldStyle)
        return;
    ofn.Flags |= OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE;
    ofn.hInstance = reinterpret_cast<HINSTANCE>(const_cast<DLGTEMPLATE*>(StripTemplate()));
    ofn.lpfnHook = StripHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&dialog);
}

} // namespace

void TOpenDialogEx::Prepare(OPENFILENAMEW& ofn) { PrepareStrip(ofn, *this, OldStyleDialog); }

void TSaveDialogEx::Prepare(OPENFILENAMEW& ofn) { PrepareStrip(ofn, *this, OldStyleDialog); }
